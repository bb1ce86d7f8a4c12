#pragma once
// Orbit-style aiming by touch: a finger that is not the movement stick's turns the input holder
// (controller) towards the accumulated yaw and pitches the cannons within yMinLimit..yMaxLimit;
// the switch key swaps the shoulder side when the other side is free (probed with sphere casts).
// The holder's switch key and permission live here (the holder itself is a plain object).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/input/Key.h"

#include <glm/glm.hpp>

class CameraBehaviour : public engine::Component {
    ENGINE_COMPONENT(CameraBehaviour)
public:
    engine::Ref<engine::GameObject> controller;  // the input holder that is turned
    engine::Key SwitchAimSideKey = engine::Key::T;
    bool canSwitchAimSide = true;
    glm::vec2 cameraOffset{0.5f, 1.5f};  // shoulder offset; x > 0 is the right side
    float maxDistance = 2.0f;            // units, the side probes reach half of it
    float distance = 3.0f;
    float xSpeed = 120.0f, ySpeed = 120.0f;
    float yMinLimit = -10.0f, yMaxLimit = 20.0f;  // pitch, degrees
    float x = 0.0f, y = 0.0f;                     // accumulated yaw and pitch, degrees
    bool aimIsRightSide = true;
    float originalSide = 0.5f;
    bool currentSideCollision = false, oppositeSideCollision = false;
    int fingeridvalue = 0;  // index of the touch used for turning

    // Folds an angle into -360..360 and clamps it (degrees).
    static float ClampAngle(float angle, float min, float max);
    // One rotation step with multiplier m, from the current touches.
    void RotateStep(float m);

    void start() override;
    void update() override;
    void reflect(engine::FieldVisitor& v) override;
};
