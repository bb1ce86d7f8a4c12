/*
 * Puts an object at its starting position or scale at once, then tweens it into place on unscaled
 * time; a null object is ignored.
 */
#include "game/ads/PopUpEntrance.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

void popUpEntrance(engine::GameObject* popUp) {
    if (!popUp) return;
    // A slide still running from an earlier opening would compete with the new one for the
    // position.
    engine::Tween::cancelAll(*popUp);
    popUp->transform().setLocalPosition(glm::vec3(0.0f, 1000.0f, 0.0f));
    engine::Tween::moveLocal(popUp, glm::vec3(0.0f), 0.4f).setEase(engine::Ease::Spring).setUnscaledTime();
}

void growFromZero(engine::GameObject* object, float delay, float seconds) {
    if (!object) return;
    // Set now rather than when the delay ends, so the object has no visible size while it waits.
    object->transform().setLocalScale(glm::vec3(0.0f));
    engine::Tween::scale(object, glm::vec3(1.0f), seconds)
        .setDelay(delay)
        .setEase(engine::Ease::Spring)
        .setUnscaledTime();
}

void resetToFullScale(engine::GameObject* object) {
    if (!object) return;
    engine::Tween::cancelAll(*object);
    object->transform().setLocalScale(glm::vec3(1.0f));
}
