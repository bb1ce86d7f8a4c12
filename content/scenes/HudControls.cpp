#include "content/scenes/HudControls.h"

#include "game/dino/DinoController.h"

namespace content {

void JumpButtonDriver::update() {
    if (button && button->pressed() && DinoController::myScript) DinoController::myScript->JumpFromButton();
}

}  // namespace content
