#include "content/city/LevelNavBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"

namespace content {

void LevelNavBuilder::start() {
    if (!m_built) rebuild();
}

bool LevelNavBuilder::rebuild() {
    m_built = engine::Engine::get().service<engine::NavMesh>().buildFromScene(gameObject().scene());
    if (!m_built) engine::logWarn("level", "navigation mesh of scene could not be built; agents stay put");
    return m_built;
}

void LevelNavBuilder::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("built", m_built);
    v.operation("rebuild", [this] { rebuild(); });
}

}  // namespace content
