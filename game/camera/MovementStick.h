#pragma once
// The movement stick: an ordinary on-screen stick (the scene feeds "Horizontal"/"Vertical" from
// its sink) that also publishes, on press, drag and release, the finger id of the last touch in
// the current touch list as CameraStick::fingerIdJoystick, so the aiming components leave the
// stick's finger alone.
#include "engine/ui/Joystick.h"

class MovementStick : public engine::Joystick {
    ENGINE_COMPONENT(MovementStick)
public:
    void pointerDown(const engine::UiPointer& p) override;
    void pointerMove(const engine::UiPointer& p) override;
    void pointerUp(const engine::UiPointer& p) override;
    void reflect(engine::FieldVisitor& v) override { Joystick::reflect(v); }

    // The id of the last touch in the touch list, or `fallback` when there is none.
    static int lastFingerId(int fallback);
};
