/*
 * Adds shared touch state to an ordinary joystick. Each pointer handler updates the static values
 * first and then passes the event to Joystick, so code reached from the base handler sees the new
 * state.
 */
#include "game/camera/CameraStick.h"

#include "engine/input/Input.h"
#include "game/camera/MovementStick.h"

CameraStick::CameraStick() {
    setSink([](float h, float v) {
        engine::Input::setVirtualAxis("CameraX", h);
        engine::Input::setVirtualAxis("CameraY", v);
    });
}

void CameraStick::pointerDown(const engine::UiPointer& p) {
    fingerIdJoystick = MovementStick::lastFingerId(p.id);
    PointerMove = true;
    // A press alone is not a drag; Isdraging waits for the first pointerMove.
    Isdraging = false;
    Joystick::pointerDown(p);
}

void CameraStick::pointerMove(const engine::UiPointer& p) {
    fingerIdJoystick = MovementStick::lastFingerId(p.id);
    Isdraging = true;
    Joystick::pointerMove(p);
}

void CameraStick::pointerUp(const engine::UiPointer& p) {
    fingerIdJoystick = MovementStick::lastFingerId(p.id);
    PointerMove = false;
    Isdraging = false;
    Joystick::pointerUp(p);
}

// No pointer comes with a cancel, so fingerIdJoystick keeps its last value while both flags are
// cleared.
void CameraStick::pointerCancel() {
    PointerMove = false;
    Isdraging = false;
    Joystick::pointerCancel();
}

void CameraStick::reflect(engine::FieldVisitor& v) { Joystick::reflect(v); }

void CameraStick::reflectStatics(engine::FieldVisitor& v) {
    v.field("fingerIdJoystick", fingerIdJoystick);
    v.field("fingetIdCam", fingetIdCam);
    v.field("Isdraging", Isdraging);
    v.field("PointerMove", PointerMove);
}
