// The animated props and the clip-driven cars' speeds.
#include "engine/anim/StateMachine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/world/CarSpeedControoler.h"
#include "game/world/ScaleObj.h"
#include "game/world/pingPongMove.h"
#include "game/world/rotateComponent.h"
#include "game/world/rotator.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace {

using engine::GameObject;

// Gives the size of the turn and drops its axis, so it cannot tell one direction from the other.
// The turns measured here stay at 90 degrees or less.
float angleDegrees(const glm::quat& q) { return glm::degrees(glm::angle(q)); }

// At time 0 the sine is 0 and the blend 0.5; at pi / 3 the angle is 1.5 x pi / 3 = pi / 2, so the
// blend reaches 1. With factor 2 the blend is clamped while the sine is above 0.5, from 30 to 150
// degrees, which is 120 of 360 or one third.
TEST(PingPongMove, BlendFollowsTheSineAndRestsAtTheEndsWhenTheFactorExceedsOne) {
    EXPECT_NEAR(pingPongMove::blendAt(0.0, 1.5f, 1.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(pingPongMove::blendAt(3.14159265 / 3.0, 1.5f, 1.0f), 1.0f, 1e-5f);  // a quarter period
    // Factor 2: clamped at 1 for a third of every period and at 0 for another third.
    int atTop = 0, atBottom = 0;
    const int samples = 3000;
    const double period = 2.0 * 3.14159265358979 / 1.5;
    for (int i = 0; i < samples; ++i) {
        // The samples cover exactly one period without repeating its first point, so the share of
        // samples equals the share of time.
        const float b = pingPongMove::blendAt(period * i / samples, 1.5f, 2.0f);
        EXPECT_GE(b, 0.0f);
        EXPECT_LE(b, 1.0f);
        // Exact comparison works because a clamped value is exactly 1 or 0; the bool adds 1 for
        // each such sample.
        atTop += b == 1.0f;
        atBottom += b == 0.0f;
    }
    EXPECT_NEAR(atTop / static_cast<double>(samples), 1.0 / 3.0, 0.01);
    EXPECT_NEAR(atBottom / static_cast<double>(samples), 1.0 / 3.0, 0.01);
}

TEST(PingPongMove, SwingsBetweenOffsetsOfItsStartingPlace) {
    engine::Engine engine;
    GameObject* prop = GameObject::create("Balloon");
    prop->transform().setLocalPosition({2.0f, 5.0f, 0.0f});
    auto* bob = prop->addComponent<pingPongMove>();
    // Both are offsets from where the prop stands: y = 5 + 0 and 5 + 4 give the ends 5 and 9 that
    // qStart and qEnd must hold.
    bob->startPos = {0.0f, 0.0f, 0.0f};
    bob->endPos = {0.0f, 4.0f, 0.0f};
    float lo = 1e9f, hi = -1e9f;
    // 400 frames are about 6.7 s, which has to be enough to meet both ends at the component's
    // default speed.
    for (int i = 0; i < 400; ++i) {
        engine.runFrame(1.0f / 60.0f);
        lo = std::min(lo, prop->transform().localPosition().y);
        hi = std::max(hi, prop->transform().localPosition().y);
        EXPECT_EQ(prop->transform().localPosition().x, 2.0f);
    }
    EXPECT_EQ(bob->qStart, glm::vec3(2.0f, 5.0f, 0.0f));
    EXPECT_EQ(bob->qEnd, glm::vec3(2.0f, 9.0f, 0.0f));
    EXPECT_NEAR(lo, 5.0f, 0.01f);
    EXPECT_NEAR(hi, 9.0f, 0.01f);
}

// Turns after one second of game time at a frame rate.
float turnedAfterOneSecond(float xx, float yy, float zz, int fps) {
    engine::Engine engine;
    GameObject* prop = GameObject::create("Fan");
    auto* spin = prop->addComponent<rotator>();
    spin->xx = xx;
    spin->yy = yy;
    spin->zz = zz;
    // fps frames of 1 / fps add up to one second at either rate, so a difference in the result
    // comes from the number of frames alone.
    for (int i = 0; i < fps; ++i) engine.runFrame(1.0f / static_cast<float>(fps));
    return angleDegrees(prop->transform().localRotation());
}

// Only one axis is set per call, so the angle returned is that axis's own turn. A yy of 1 gives 30
// degrees at 30 frames and 60 at 60.
TEST(Rotator, ZTurnsByTheSecondWhileXAndYTurnByTheFrame) {
    EXPECT_NEAR(turnedAfterOneSecond(0.0f, 0.0f, 90.0f, 30), 90.0f, 0.05f);
    EXPECT_NEAR(turnedAfterOneSecond(0.0f, 0.0f, 90.0f, 60), 90.0f, 0.05f);
    EXPECT_NEAR(turnedAfterOneSecond(0.0f, 1.0f, 0.0f, 30), 30.0f, 0.05f);
    EXPECT_NEAR(turnedAfterOneSecond(0.0f, 1.0f, 0.0f, 60), 60.0f, 0.05f);
}

TEST(RotateComponent, KeepsTheStepOfItsFirstFrame) {
    engine::Engine engine;
    GameObject* prop = GameObject::create("Sign");
    auto* turn = prop->addComponent<rotateComponent>();
    turn->yy = 60.0f;
    turn->speed = 2.0f;
    engine.runFrame(0.05f);  // first frame: step = 60 x 2 x 0.05 = 6 degrees, applied once already
    EXPECT_NEAR(turn->yy, 6.0f, 1e-5f);
    // Five frames of 6 degrees make 30. Were the step worked out again for each frame, these four
    // would add 60 x 2 x 0.01 = 1.2 each and the total would be 10.8.
    for (int i = 0; i < 4; ++i) engine.runFrame(0.01f);  // shorter frames keep the same step
    EXPECT_NEAR(turn->yy, 6.0f, 1e-5f);
    EXPECT_NEAR(angleDegrees(prop->transform().localRotation()), 30.0f, 0.01f);
}

TEST(ScaleObj, PulsesXAndYToOnePointOneAndBack) {
    engine::Engine engine;
    GameObject* prop = GameObject::create("Board");
    // Z differs from x and y, so the exact check below shows that the pulse leaves it alone.
    prop->transform().setLocalScale({1.0f, 1.0f, 0.5f});
    auto* pulse = prop->addComponent<ScaleObj>();
    pulse->_time = 1.0f;
    pulse->_delay = 0.5f;
    pulse->_easetype = engine::Ease::Linear;
    pulse->_looptype = ScaleObj::LoopType::PingPong;
    for (int i = 0; i < 30; ++i) engine.runFrame(1.0f / 60.0f);  // still in the delay
    EXPECT_NEAR(prop->transform().localScale().x, 1.0f, 1e-4f);
    // One linear frame changes the scale by 0.1 / 60, about 0.0017, so the 0.01 tolerance allows
    // the pass to end a few frames early or late.
    for (int i = 0; i < 60; ++i) engine.runFrame(1.0f / 60.0f);  // end of the first pass
    EXPECT_NEAR(prop->transform().localScale().x, 1.1f, 0.01f);
    EXPECT_NEAR(prop->transform().localScale().y, 1.1f, 0.01f);
    EXPECT_EQ(prop->transform().localScale().z, 0.5f);
    for (int i = 0; i < 60; ++i) engine.runFrame(1.0f / 60.0f);  // and back
    EXPECT_NEAR(prop->transform().localScale().x, 1.0f, 0.01f);
}

TEST(CarSpeedControoler, PlaybackSpeedStaysWithinHalfToOneAndAHalf) {
    EXPECT_EQ(CarSpeedControoler::speedFor(0.0f), 0.5f);
    EXPECT_EQ(CarSpeedControoler::speedFor(1.0f), 1.5f);
    // Inputs outside 0 to 1 must be clamped: -3 gives the same speed as 0, and 7 the same as 1.
    EXPECT_EQ(CarSpeedControoler::speedFor(-3.0f), 0.5f);
    EXPECT_EQ(CarSpeedControoler::speedFor(7.0f), 1.5f);
    engine::Engine engine;
    GameObject* car = GameObject::create("Car");
    auto* animator = car->addComponent<engine::StateMachine>();
    auto* speed = car->addComponent<CarSpeedControoler>();
    float lo = 9.0f, hi = 0.0f;
    for (int i = 0; i < 500; ++i) {
        // Called directly, with no frame run, so the new speed must reach the StateMachine on the
        // same object within the call.
        speed->ChangeSpeed();
        lo = std::min(lo, animator->speed());
        hi = std::max(hi, animator->speed());
    }
    EXPECT_GE(lo, 0.5f);
    EXPECT_LE(hi, 1.5f);
    // With evenly spread draws, 500 calls would miss the lowest tenth with a chance of 0.9 to the
    // power 500, so a random failure is not a practical concern.
    EXPECT_LT(lo, 0.6f);  // and the whole range is used
    EXPECT_GT(hi, 1.4f);
}

}  // namespace
