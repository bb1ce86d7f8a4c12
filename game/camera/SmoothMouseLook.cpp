/*
 * Adds input to a yaw and a pitch angle, limits both, and eases the object's rotation towards the
 * result. start() supplies the heading the angles are measured from and the sensitivityAmt that
 * update() uses. The input offsets and mee are static, so all instances share them.
 */
#include "game/camera/SmoothMouseLook.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

// With limits of -85 and 85, an angle of 450 wraps to 90 and ends at 85, while 370 wraps to 10 and
// passes.
float SmoothMouseLook::ClampAngle(float angle, float min, float max) {
    return std::clamp(std::fmod(angle, 360.0f), min, max);
}

void SmoothMouseLook::ChangeMinMaxValues() {
    MaxXToSee = 0.0f;
    MaxYToSee = 0.0f;
    minimumX = -30.0f;
    maximumX = 30.0f;
    minimumY = -30.0f;
    maximumY = 30.0f;
}

void SmoothMouseLook::awake() { mee = this; }

void SmoothMouseLook::onDestroy() {
    // An instance that is no longer the published one must not clear its successor's pointer.
    if (mee == this) mee = nullptr;
}

void SmoothMouseLook::start() {
    mee = this;
    engine::logInfo("camera", "start----smooth");
    // Physics must not turn the body, because update() sets the rotation itself.
    if (auto* body = getComponent<engine::Rigidbody>()) body->setFreezeRotation(true, true, true);
    // Only the camera's yaw is kept; without a main camera the heading is 0.
    float yaw = 0.0f;
    if (engine::GameObject* cam = engine::GameObject::findWithTag("MainCamera")) yaw = cam->transform().eulerAngles().y;
    originalRotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f));
    sensitivityAmt = sensitivity;
    transform().setLocalEulerAngles({20.0f, 120.0f, 0.0f});
}

void SmoothMouseLook::update() {
    const float scale = engine::Time::timeScale();
    // Moves a tenth of the way to the new frame time: from 0.016 s, one frame of 0.036 s gives
    // 0.018 s.
    m_smoothDelta += (engine::Time::deltaTime() - m_smoothDelta) * 0.1f;
    // This return also keeps the division by scale below away from zero.
    if (scale <= 0.0f || m_smoothDelta <= 0.0f) return;
    if (MobileControll) {
        rotationX += offsetX * SenXMult * scale;
        rotationY += offsetY * SenYMult * scale;
    } else {
        rotationX += engine::Input::getAxis("Mouse X") * sensitivityAmt * scale;
        rotationY += engine::Input::getAxis("Mouse Y") * sensitivityAmt * scale;
    }
    // The caps bound the upper side only: a cap of 10 with maximumX 30 stops at 10.
    if (MaxXToSee != 0.0f && rotationX >= MaxXToSee) rotationX = MaxXToSee;
    if (MaxYToSee != 0.0f && rotationY >= MaxYToSee) rotationY = MaxYToSee;
    rotationX = ClampAngle(rotationX, minimumX, maximumX);
    rotationY = ClampAngle(rotationY, minimumY, maximumY);
    const glm::quat wanted = originalRotation * glm::angleAxis(glm::radians(rotationX), glm::vec3(0.0f, 1.0f, 0.0f)) *
                             glm::angleAxis(glm::radians(rotationY), glm::vec3(-1.0f, 0.0f, 0.0f));
    // With smoothSpeed 0.35, scale 1 and a smoothed frame of 1/60 s, t is 0.35; the clamp keeps a
    // long frame from overshooting.
    const float t = std::clamp(smoothSpeed * m_smoothDelta * 60.0f / scale, 0.0f, 1.0f);
    transform().setRotation(glm::slerp(transform().rotation(), wanted, t));
    // Blending two yaw and pitch rotations can bring in some roll, so it is removed afterwards.
    const glm::vec3 e = transform().eulerAngles();
    transform().setEulerAngles({e.x, e.y, 0.0f});
}

void SmoothMouseLook::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("sensitivity", sensitivity);
    v.field("sensitivityAmt", sensitivityAmt);
    v.field("minimumX", minimumX);
    v.field("maximumX", maximumX);
    v.field("minimumY", minimumY);
    v.field("maximumY", maximumY);
    v.field("MaxXToSee", MaxXToSee);
    v.field("MaxYToSee", MaxYToSee);
    v.field("rotationX", rotationX);
    v.field("rotationY", rotationY);
    v.field("smoothSpeed", smoothSpeed);
    v.field("SenXMult", SenXMult);
    v.field("SenYMult", SenYMult);
    v.field("MobileControll", MobileControll);
    v.operation("ChangeMinMaxValues", [this] { ChangeMinMaxValues(); });
}

void SmoothMouseLook::reflectStatics(engine::FieldVisitor& v) {
    v.field("offsetX", offsetX);
    v.field("offsetY", offsetY);
}
