#pragma once
// Smoothed mouse look with limits: the pointer's movement (or, on mobile, the offsets other code
// writes) turns the object about up and about -right, each angle clamped, eased towards the wanted
// rotation; nothing turns while the game is paused.
#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class SmoothMouseLook : public engine::Component {
    ENGINE_COMPONENT(SmoothMouseLook)
public:
    static inline SmoothMouseLook* mee = nullptr;
    static inline float offsetX = 0.0f;  // mobile input offsets (degrees a frame)
    static inline float offsetY = 0.0f;

    float sensitivity = 2.0f;
    float sensitivityAmt = 4.0f;  // set to sensitivity at start
    float minimumX = -360.0f, maximumX = 360.0f;
    float minimumY = -85.0f, maximumY = 85.0f;
    float MaxXToSee = 0.0f, MaxYToSee = 0.0f;  // 0 = no extra cap
    float rotationX = 0.0f, rotationY = 0.0f;
    float smoothSpeed = 0.35f;
    glm::quat originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float SenXMult = 1.0f, SenYMult = 1.0f;
    bool MobileControll = false;

    // a = angle modulo 360 (sign kept), clamped to min..max.
    static float ClampAngle(float angle, float min, float max);
    // Caps off, both limits +-30 degrees.
    void ChangeMinMaxValues();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);

private:
    float m_smoothDelta = 0.0f;  // smoothed frame time, seconds
};
