/*
 * Turns finger movement into accumulated yaw and pitch, and probes both shoulder sides for
 * obstacles. For each moving touch, update calls RotateStep, which turns the controller and sets
 * the cannons' angles; the probes and the side switch follow and need a controller. Which finger
 * may turn is settled through CameraStick's static values, which the sticks write as well.
 */
#include "game/camera/CameraBehaviour.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/camera/CameraStick.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

float CameraBehaviour::ClampAngle(float angle, float min, float max) {
    // fmod keeps the sign, so 725 becomes 5 and stays 5 within -10..20, while 350 is not read as
    // -10 but clamps to 20. min must not exceed max.
    return std::clamp(std::fmod(angle, 360.0f), min, max);
}

void CameraBehaviour::start() {
    // The sign of cameraOffset.x decides the starting side, so both side fields agree with the
    // offset before the first switch.
    originalSide = cameraOffset.x;
    aimIsRightSide = cameraOffset.x >= 0.0f;
}

void CameraBehaviour::update() {
    for (const engine::Touch& t : engine::Input::touches()) {
        if (t.phase == engine::TouchPhase::Began) CameraStick::fingetIdCam = t.id;
        if (t.phase == engine::TouchPhase::Ended) CameraStick::fingerIdJoystick = 0;
        if (t.phase == engine::TouchPhase::Moved) RotateStep(0.75f);
    }
    if (!controller) return;
    const engine::Transform& c = controller->transform();
    const glm::vec3 from = c.position();
    const float reach = maxDistance * 0.5f;
    engine::RaycastHit hit;
    // Each probe points backwards and sideways at once, and the sign of cameraOffset.x picks the
    // side. With maxDistance 2 the reach is 1 unit. Only the yes or no result is kept; hit is not
    // read.
    currentSideCollision =
        engine::Physics::sphereCast(from, 0.2f, -c.forward() + c.right() * cameraOffset.x, reach, hit);
    oppositeSideCollision =
        engine::Physics::sphereCast(from, 0.2f, -c.forward() - c.right() * cameraOffset.x, reach, hit);
    if (engine::Input::getKeyDown(SwitchAimSideKey) && canSwitchAimSide && !oppositeSideCollision) {
        aimIsRightSide = !aimIsRightSide;
        // Flipping the sign, 0.5 to -0.5 for example, also swaps which side the two probes above
        // test from the next update on.
        cameraOffset.x = -cameraOffset.x;
        originalSide = cameraOffset.x;
    }
}

void CameraBehaviour::RotateStep(float m) {
    const auto& touches = engine::Input::touches();
    for (std::size_t i = 0; i < touches.size(); ++i) {
        if (touches.size() == 1) {
            // With one finger down and Isdraging set, the whole step is dropped, including the
            // controller turn and the cannon angles below.
            if (CameraStick::Isdraging) return;
            fingeridvalue = 0;
        } else if (touches[i].id != CameraStick::fingerIdJoystick) {
            fingeridvalue = static_cast<int>(i);
        }
        // The index can be left over from an earlier step: 2 from a three-finger touch is out of
        // range once two fingers remain, so it falls back to 0.
        if (static_cast<std::size_t>(fingeridvalue) >= touches.size()) fingeridvalue = 0;
        // Screen y grows downwards here, so a drag up (negative delta) raises the pitch.
        const glm::vec2 d = touches[static_cast<std::size_t>(fingeridvalue)].deltaPosition * glm::vec2(1.0f, -1.0f);
        // With the default speeds, distance 3 and m = 0.75, one unit of finger movement adds 3 *
        // 120 * 0.5 * 0.02 * 0.75 = 2.7 degrees of yaw; the pitch line has no distance factor and
        // changes by 0.9.
        x += distance * d.x * xSpeed * 0.5f * 0.02f * m;
        y -= d.y * ySpeed * 0.5f * 0.02f * m;
    }
    // Clamping the stored value, not just the applied one, means a drag past the limit leaves no
    // excess to undo before the pitch moves back.
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    distance = 3.0f;
    if (controller) {
        engine::Transform& c = controller->transform();
        const glm::quat wanted = glm::angleAxis(glm::radians(x), glm::vec3(0.0f, 1.0f, 0.0f));
        // Covers a share of the remaining turn each step, 0.06 at a frame time of 0.02 s. The
        // clamp stops frames longer than a third of a second from overshooting.
        c.setRotation(glm::slerp(c.rotation(), wanted, std::clamp(engine::Time::deltaTime() * 3.0f, 0.0f, 1.0f)));
    }
    // Brings a negative pitch into 0..360 for the Euler angles: -10 becomes 350, and 15 stays 15.
    const float p = std::fmod(y + 360.0f, 360.0f);
    DinoController* dino = DinoController::myScript;
    Dino_Obj* model = dino ? dino->MainDino_player.get() : nullptr;
    if (!model) return;
    const glm::vec3 euler[3] = {{p, 270.0f, 180.0f}, {p, 270.0f, 0.0f}, {p, 270.0f, 180.0f}};
    // There are three fixed orientations, so a fourth cannon or later keeps its own rotation.
    for (std::size_t i = 0; i < model->MyCannon.size() && i < 3; ++i) {
        if (model->MyCannon[i]) model->MyCannon[i]->transform().setLocalEulerAngles(euler[i]);
    }
}

void CameraBehaviour::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("controller", controller);
    v.field("canSwitchAimSide", canSwitchAimSide);
    v.field("maxDistance", maxDistance);
    v.field("distance", distance);
    v.field("xSpeed", xSpeed);
    v.field("ySpeed", ySpeed);
    v.field("yMinLimit", yMinLimit);
    v.field("yMaxLimit", yMaxLimit);
    v.field("x", x);
    v.field("y", y);
    v.field("aimIsRightSide", aimIsRightSide);
    v.field("originalSide", originalSide);
    v.field("currentSideCollision", currentSideCollision);
    v.field("oppositeSideCollision", oppositeSideCollision);
    v.field("fingeridvalue", fingeridvalue);
}
