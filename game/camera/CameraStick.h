#pragma once
// The on-screen camera stick of the battle phase (an ordinary stick feeding "CameraX" and
// "CameraY") and the touch-ownership values the aiming components share with the sticks and the
// fire controls.
#include "engine/ui/Joystick.h"

class CameraStick : public engine::Joystick {
    ENGINE_COMPONENT(CameraStick)
public:
    static inline int fingerIdJoystick = 0;  // finger id of the last stick touch
    static inline int fingetIdCam = 0;       // finger id of the last touch an orbit camera took
    static inline bool Isdraging = false;    // a camera stick is dragged, or a fire button is held
    static inline bool PointerMove = false;  // the camera stick is held (press to release)

    // Feeds the virtual axes "CameraX" / "CameraY" (-1..1).
    CameraStick();

    void pointerDown(const engine::UiPointer& p) override;
    void pointerMove(const engine::UiPointer& p) override;
    void pointerUp(const engine::UiPointer& p) override;
    void pointerCancel() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);
};
