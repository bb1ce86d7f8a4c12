#include "game/frontend/Loading_RS.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace {

// Milliseconds of scene building per loading-page frame.
constexpr float kBuildSliceMs = 10.0f;

}  // namespace

void Loading_RS::update() {
    if (m_load && ProgressBar) ProgressBar->setFillAmount(m_load->progress);
    if (levelName == " ") return;
    if (!engine::Engine::get().scenes().hasScene(levelName)) return;
    if (!isInvoking(&Loading_RS::LoadLevel)) invoke(&Loading_RS::LoadLevel, 0.0f);
}

void Loading_RS::LoadLevel() {
    if (levelName == " ") return;
    engine::logInfo("loading", "------- loading {}", levelName);
    engine::SceneManager& scenes = engine::Engine::get().scenes();
    // The next scene is built a slice a frame, so this page keeps drawing and its bar moves: timed
    // against the clock with a window; headless by the steps' declared costs, so a load takes the
    // same frames on every machine.
    const engine::Renderer* renderer = engine::Renderer::find();
    scenes.setBuildBudget({kBuildSliceMs, renderer && !renderer->isHeadless()});
    m_load = scenes.loadSceneAsync(levelName);
    levelName = " ";
}

void Loading_RS::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("ProgressBar", ProgressBar);
    v.operation("LoadLevel", [this] { LoadLevel(); });
}
