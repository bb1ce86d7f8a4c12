// The chase camera: its start-up hold, the drag area, the damped swing and the follow.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/camera/CameraSmoothFollowWithRotation.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;

// Tests the chase camera in a bare engine, without the game scene. The drag tests call dragStep by
// hand with screen points, so no frame time enters their numbers, while the follow tests run
// frames of a fiftieth of a second. Set-up fixes the drag area for a 1920 by 1080 screen, and the
// limits and pixel positions used below depend on that size.
class FollowCamera : public ::testing::Test {
protected:
    void SetUp() override {
        cam = GameObject::create("Main Camera")->addComponent<CameraSmoothFollowWithRotation>();
        cam->setDragArea(1920.0f, 1080.0f);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.0f / 50.0f);
    }
    engine::Engine engine;
    CameraSmoothFollowWithRotation* cam = nullptr;
};

TEST_F(FollowCamera, DragAreaOfAFullHdScreenExcludesItsBounds) {
    // The limits work out as a tenth and an eighth of the screen at the low ends, and as a ninth
    // of the width and a tenth of the height taken off the high ends.
    EXPECT_FLOAT_EQ(cam->XTouchSwipeLowerLimit, 192.0f);
    EXPECT_NEAR(cam->XTouchSwipeHighrLimit, 1920.0f - 213.333f, 0.01f);
    EXPECT_FLOAT_EQ(cam->YTouchSwipeLowerLimit, 135.0f);
    EXPECT_FLOAT_EQ(cam->YTouchSwipeHigherLimit, 972.0f);
    const struct {
        glm::vec2 p;
        // Both ends are exclusive: x 192.0 is out and 192.1 is in, and 1706.7 is just past the
        // upper limit of about 1706.667.
        bool inside;
    } cases[] = {{{960.0f, 540.0f}, true},   {{192.0f, 540.0f}, false}, {{192.1f, 540.0f}, true},
                 {{1706.7f, 540.0f}, false}, {{960.0f, 135.0f}, false}, {{960.0f, 971.9f}, true},
                 {{960.0f, 972.0f}, false},  {{10.0f, 10.0f}, false}};
    for (const auto& c : cases) EXPECT_EQ(cam->inDragArea(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST_F(FollowCamera, AFiftyPixelDragSwingsFourAndAHalfDegreesThenDiesAwayGeometrically) {
    const glm::vec2 start(900.0f, 500.0f);
    // The press only records where the drag starts; the swing comes from the difference to the
    // next point.
    cam->dragStep(start, true, false);
    EXPECT_TRUE(cam->isSingleTouch);
    const float before = cam->rotationOffSet.y;
    cam->dragStep(start + glm::vec2(50.0f, 0.0f), false, false);
    EXPECT_NEAR(cam->xOffset, 5.0f * 0.9f, 1e-4f);  // 5, already decayed once at the end of the step
    EXPECT_NEAR(cam->rotationOffSet.y, before - 4.5f, 1e-4f);
    // Each drop is 0.9 times the one before: 4.5 gives 4.05, then 3.645, then 3.2805.
    const float steps[] = {4.05f, 3.645f, 3.2805f};
    float last = cam->rotationOffSet.y;
    for (float drop : steps) {
        cam->dragStep(start + glm::vec2(50.0f, 0.0f), false, false);  // the finger rests
        EXPECT_NEAR(last - cam->rotationOffSet.y, drop, 1e-3f);
        last = cam->rotationOffSet.y;
    }
    // A purely sideways drag leaves the tilt alone.
    EXPECT_EQ(cam->rotationOffSet.x, 0.0f);
}

TEST_F(FollowCamera, HeightStaysWithinZeroAndTen) {
    const glm::vec2 start(900.0f, 500.0f);
    cam->dragStep(start, true, false);
    cam->dragStep(start + glm::vec2(0.0f, 400.0f), false, false);  // far down: lowers the height a lot
    // Repeating the same point adds no new movement, so these steps let the leftover offset run
    // out against the lower limit.
    for (int i = 0; i < 20; ++i) cam->dragStep(start + glm::vec2(0.0f, 400.0f), false, false);
    EXPECT_EQ(cam->height, 0.0f);
    // Measured from the last point this is a jump of 700 pixels the other way, enough to carry the
    // height from 0 to its upper limit.
    cam->dragStep(start + glm::vec2(0.0f, -300.0f), false, false);
    for (int i = 0; i < 20; ++i) cam->dragStep(start + glm::vec2(0.0f, -300.0f), false, false);
    EXPECT_EQ(cam->height, 10.0f);
}

TEST_F(FollowCamera, APressAtTheEdgeNeverStartsADragEvenWhenTheFingerMovesIn) {
    cam->dragStep({50.0f, 500.0f}, true, false);  // outside
    EXPECT_FALSE(cam->isSingleTouch);
    cam->dragStep({600.0f, 500.0f}, false, false);  // moved inside, still the same press
    // Both points are inside the area and 100 pixels apart, so a running drag would have left an
    // offset here.
    cam->dragStep({700.0f, 500.0f}, false, false);
    EXPECT_FALSE(cam->isSingleTouch);
    EXPECT_EQ(cam->xOffset, 0.0f);
    EXPECT_EQ(cam->rotationOffSet.y, 10.0f);
}

TEST_F(FollowCamera, HoldsForThreeTenthsOfASecondThenFollowsItsTarget) {
    GameObject* dino = GameObject::create("Dino");
    dino->transform().setPosition({100.0f, 0.0f, 50.0f});
    cam->_tFreeHandView = dino;
    const glm::vec3 start = cam->transform().position();
    frames(5);  // 0.1 s
    EXPECT_EQ(cam->transform().position(), start);
    // Twenty frames have now passed, which is beyond the hold of 0.3 seconds.
    frames(15);  // 0.4 s: following
    EXPECT_FALSE(cam->startView);
    EXPECT_TRUE(cam->ShownFull);
    // Eight more seconds give the smoothing time to come to rest before distances are measured.
    frames(400);  // settled: 15 units behind, 5.5 above
    const glm::vec3 p = cam->transform().position();
    const glm::vec3 d = dino->transform().position();
    EXPECT_NEAR(p.y, 5.5f, 0.1f);
    EXPECT_NEAR(glm::length(glm::vec2(p.x - d.x, p.z - d.z)), 15.0f, 0.5f);
    // The dot product allows under three degrees of error. A level view would give only about 0.94
    // from 5.5 up and 15 back, so the downward tilt is covered too.
    EXPECT_GT(glm::dot(cam->transform().forward(), glm::normalize(d - p)), 0.999f) << "aims at the target";
}

TEST_F(FollowCamera, WithoutATargetItNeverMoves) {
    cam->transform().setPosition({1.0f, 2.0f, 3.0f});
    // 1.2 seconds is well past the start-up hold, so the hold cannot be what keeps the camera
    // still.
    frames(60);
    EXPECT_EQ(cam->transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

}  // namespace
