/*
 * Each pointer handler updates the static CameraStick::fingerIdJoystick first and only then passes
 * the event to the base Joystick, so whatever the base runs in response already sees the new id.
 */
#include "game/camera/MovementStick.h"

#include "engine/input/Input.h"
#include "game/camera/CameraStick.h"

int MovementStick::lastFingerId(int fallback) {
    const auto& touches = engine::Input::touches();
    return touches.empty() ? fallback : touches.back().id;
}

void MovementStick::pointerDown(const engine::UiPointer& p) {
    CameraStick::fingerIdJoystick = lastFingerId(p.id);
    Joystick::pointerDown(p);
}

void MovementStick::pointerMove(const engine::UiPointer& p) {
    CameraStick::fingerIdJoystick = lastFingerId(p.id);
    Joystick::pointerMove(p);
}

void MovementStick::pointerUp(const engine::UiPointer& p) {
    CameraStick::fingerIdJoystick = lastFingerId(p.id);
    Joystick::pointerUp(p);
}
