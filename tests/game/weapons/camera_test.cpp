// The camera button's anchor cycle and the battle-phase touch aiming.
#include "engine/input/Input.h"
#include "game/camera/CamScript.h"
#include "game/camera/CameraStick.h"
#include "game/camera/FirstPersonCamera.h"
#include "game/game_fixture.h"

namespace {

using engine::GameObject;

// Fixture that hangs three camera anchors and three cannons on the dinosaur's model, then adds a
// rig for CamScript to move and a FirstPersonCamera for aiming. Tests drive cams with BtnClick and
// aim with injected touches, and read the outcome from rig, dino or the cannons.
class CameraTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        GameObject* model = &health->gameObject();
        // Anchor i sits at local (-10(i + 1), 5 + i, 0) with a pitch of 10i degrees, so anchor 1
        // is at (-20, 6, 0) pitched by 10. Differing places and pitches make a wrong anchor fail
        // both the position and the rotation check.
        for (int i = 0; i < 3; ++i) {
            GameObject* anchor = GameObject::create("CamPos" + std::to_string(i), model);
            anchor->transform().setLocalPosition(
                {-10.0f * static_cast<float>(i + 1), 5.0f + static_cast<float>(i), 0.0f});
            anchor->transform().setLocalEulerAngles({10.0f * static_cast<float>(i), 90.0f, 0.0f});
            health->CamPos.emplace_back(anchor);
            GameObject* cannon = GameObject::create("Cannon" + std::to_string(i), model);
            health->MyCannon.emplace_back(cannon);
        }
        rig = GameObject::create("CameraRig");
        cams = GameObject::create("CamButton")->addComponent<CamScript>();
        cams->Target = rig;
        aim = GameObject::create("Aim")->addComponent<FirstPersonCamera>();
        // PointerMove is static and outlives a test, so it is cleared before the first frame here
        // and again in TearDown.
        CameraStick::PointerMove = false;
        frames(1);
    }
    void TearDown() override {
        CameraStick::PointerMove = false;
        GameFixture::TearDown();
    }

    GameObject* rig = nullptr;
    CamScript* cams = nullptr;
    FirstPersonCamera* aim = nullptr;
};

TEST_F(CameraTest, ButtonVisitsAnchorsOneTwoZeroGlidingInASecondWithTheRotationAtOnce) {
    const int expected[] = {1, 2, 0, 1};
    for (int anchor : expected) {
        SCOPED_TRACE(anchor);
        const engine::Transform& target = health->CamPos[static_cast<std::size_t>(anchor)]->transform();
        const glm::vec3 start = rig->transform().position();
        cams->BtnClick();
        EXPECT_EQ(cams->CamCount, anchor);
        // Checked before a frame has run, so the rotation has to jump inside BtnClick.
        // glm::eulerAngles gives radians, which makes the tolerance about 0.06 degrees.
        EXPECT_LT(glm::length(glm::eulerAngles(rig->transform().rotation()) - glm::eulerAngles(target.rotation())),
                  1e-3f);
        frames(30);
        const glm::vec3 half = rig->transform().position();
        EXPECT_LT(glm::length(half - (start + target.position()) * 0.5f), 0.5f);
        // 30 + 32 = 62 frames, two more than a second at 60 frames per second, so the glide is
        // over even if it ends a frame late.
        frames(32);
        EXPECT_LT(glm::length(rig->transform().position() - target.position()), 1e-3f);
    }
}

TEST_F(CameraTest, HeldCameraStickTurnsTheDinosaurByTheDragAndStopsWhenTheFingerLifts) {
    CameraStick::PointerMove = true;
    engine::Input::injectTouch(3, engine::TouchPhase::Began, 900.0f, 500.0f);
    frames(1);
    engine::Input::injectTouch(3, engine::TouchPhase::Moved, 940.0f, 500.0f);
    // Read before the frame that handles the move, so the turn measured below can cover 61 frames:
    // 15 x 61 / 60 = 15.25 degrees, inside the 0.6 tolerance.
    const float yaw0 = dino->transform().eulerAngles().y;
    frames(1);
    EXPECT_FLOAT_EQ(aim->rotationX, 10.0f);
    // 10 x 1.5 degrees per second while the finger rests.
    frames(60);
    const float turned = dino->transform().eulerAngles().y - yaw0;
    EXPECT_NEAR(turned, 15.0f, 0.6f);
    engine::Input::injectTouch(3, engine::TouchPhase::Ended, 940.0f, 500.0f);
    CameraStick::PointerMove = false;
    frames(1);
    EXPECT_EQ(aim->rotationX, 0.0f);
    const float after = dino->transform().eulerAngles().y;
    frames(30);
    EXPECT_FLOAT_EQ(dino->transform().eulerAngles().y, after);
}

TEST_F(CameraTest, CannonPitchStaysWithinItsLimits) {
    CameraStick::PointerMove = true;
    struct Case {
        float dragY;  // screen pixels, + is down
        float pitch;
    };
    const Case cases[] = {{-400.0f, FirstPersonCamera::kPitchMin}, {800.0f, FirstPersonCamera::kPitchMax}};
    engine::Input::injectTouch(4, engine::TouchPhase::Began, 900.0f, 400.0f);
    frames(1);
    float y = 400.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragY);
        // The drags add up on one held touch: y goes from 400 to 0, then to 800. The second drag
        // is longer because it starts from the opposite limit.
        y += c.dragY;
        engine::Input::injectTouch(4, engine::TouchPhase::Moved, 900.0f, y);
        frames(1);
        EXPECT_FLOAT_EQ(aim->rotationY, c.pitch);
        // The cannons turn about their pivot's +Z: raised barrels (+X) point upwards.
        const glm::vec3 barrel = health->MyCannon[0]->transform().localRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
        EXPECT_NEAR(glm::degrees(std::asin(barrel.y)), -c.pitch, 1e-3f);
    }
    engine::Input::injectTouch(4, engine::TouchPhase::Ended, 900.0f, y);
    frames(1);
}

}  // namespace
