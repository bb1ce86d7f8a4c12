/*
 * Three small components run each frame: one lets the canvas follow the screen's width or height,
 * one ends a map drag on mouse release, and one passes a held jump button to the dinosaur
 * controller that is present.
 */
#include "content/scenes/HudControls.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/dino/DinoController.h"
#include "game/forest/DinoCtrl_F.h"
#include "game/level/GamePlayScript.h"

namespace content {

float FitCanvasToScreen::matchFor(const glm::vec2& screen) {
    // An empty screen has no ratio to divide, so it gets the middle value.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return 0.5f;
    return screen.x / screen.y >= 1280.0f / 800.0f ? 1.0f : 0.0f;
}

void FitCanvasToScreen::lateUpdate() {
    auto* canvas = getComponent<engine::Canvas>();
    if (!canvas) return;
    const float match = matchFor(engine::Engine::get().service<engine::UiSystem>().screenSize());
    if (canvas->matchWidthOrHeight() != match) canvas->setMatchWidthOrHeight(match);
}

void MapDragRelease::update() {
    if (GamePlayScript::dragBegin && engine::Input::getMouseButtonUp(0) && GamePlayScript::mee) {
        GamePlayScript::mee->StopDrag();
    }
}

void JumpButtonDriver::update() {
    if (!button || !button->pressed()) return;
    // If both controllers are set, DinoController alone gets the jump.
    if (DinoController::myScript) {
        DinoController::myScript->JumpFromButton();
    } else if (DinoCtrl_F::myScript) {
        DinoCtrl_F::myScript->JumpFromButton();
    }
}

}  // namespace content
