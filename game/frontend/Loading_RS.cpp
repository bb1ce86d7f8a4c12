#include "game/frontend/Loading_RS.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void Loading_RS::update() {
    if (m_load && ProgressBar) ProgressBar->setFillAmount(m_load->progress);
    if (levelName == " ") return;
    if (!engine::Engine::get().scenes().hasScene(levelName)) return;
    if (!isInvoking(&Loading_RS::LoadLevel)) invoke(&Loading_RS::LoadLevel, 0.0f);
}

void Loading_RS::LoadLevel() {
    if (levelName == " ") return;
    engine::logInfo("loading", "------- loading {}", levelName);
    m_load = engine::Engine::get().scenes().loadSceneAsync(levelName);
    levelName = " ";
}

void Loading_RS::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("ProgressBar", ProgressBar);
    v.operation("LoadLevel", [this] { LoadLevel(); });
}
