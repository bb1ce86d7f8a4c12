/*
 * Starts the bark audio source on request and registers that call under a name alongside the
 * source reference.
 */
#include "game/dino/DinoSoundController.h"

void DinoSoundController::barkSound() {
    if (barkSnd) barkSnd->play();
}

void DinoSoundController::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("barkSnd", barkSnd);
    v.operation("barkSound", [this] { barkSound(); });
}
