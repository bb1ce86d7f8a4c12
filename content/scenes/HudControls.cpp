#include "content/scenes/HudControls.h"

#include "engine/input/Input.h"
#include "game/dino/DinoController.h"
#include "game/forest/DinoCtrl_F.h"
#include "game/level/GamePlayScript.h"

namespace content {

void MapDragRelease::update() {
    if (GamePlayScript::dragBegin && engine::Input::getMouseButtonUp(0) && GamePlayScript::mee) {
        GamePlayScript::mee->StopDrag();
    }
}

void JumpButtonDriver::update() {
    if (!button || !button->pressed()) return;
    if (DinoController::myScript) {
        DinoController::myScript->JumpFromButton();
    } else if (DinoCtrl_F::myScript) {
        DinoCtrl_F::myScript->JumpFromButton();
    }
}

}  // namespace content
