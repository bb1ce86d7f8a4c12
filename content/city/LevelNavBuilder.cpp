#include "content/city/LevelNavBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"

namespace content {

void LevelNavBuilder::start() {
    if (m_built) return;
    engine::NavMesh& nav = engine::Engine::get().service<engine::NavMesh>();
    if (nav.builtFrom(engine::NavMesh::gatherSources(gameObject().scene()))) {
        m_built = true;
        m_fromCache = nav.stats().fromCache;
        return;
    }
    if (!m_prepared) {
        build(CacheName);
        return;
    }
    // Something changed the sources between the build and now: the live ones win. Their cache has
    // a name of its own, so the prepared mesh's cache is not overwritten on every load.
    engine::logWarn("nav",
                    "the navigation sources of scene '{}' differ from those its mesh was prepared from; "
                    "building the mesh again",
                    gameObject().scene().name());
    build(CacheName.empty() ? CacheName : CacheName + "-live");
}

bool LevelNavBuilder::rebuild() { return build(CacheName); }

bool LevelNavBuilder::build(const std::string& cacheName) {
    engine::NavMesh& nav = engine::Engine::get().service<engine::NavMesh>();
    m_built = nav.buildFromScene(gameObject().scene(), {}, {}, cacheName);
    m_fromCache = m_built && nav.stats().fromCache;
    if (!m_built) engine::logWarn("level", "navigation mesh of scene could not be built; agents stay put");
    return m_built;
}

void LevelNavBuilder::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("built", m_built);
    v.field("CacheName", CacheName);
    v.field("fromCache", m_fromCache);
    v.operation("rebuild", [this] { rebuild(); });
}

}  // namespace content
