#include "content/scenes/HudControls.h"

#include "game/dino/DinoController.h"
#include "game/forest/DinoCtrl_F.h"

namespace content {

void JumpButtonDriver::update() {
    if (!button || !button->pressed()) return;
    if (DinoController::myScript) {
        DinoController::myScript->JumpFromButton();
    } else if (DinoCtrl_F::myScript) {
        DinoCtrl_F::myScript->JumpFromButton();
    }
}

}  // namespace content
