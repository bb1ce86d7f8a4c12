// Mouse look's clamps and pause, stick look, the overhead placement, orbit aiming's finger rules
// and the camera button reaching the switcher through the play controller.
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/camera/CamScript.h"
#include "game/camera/CameraBehaviour.h"
#include "game/camera/CameraStick.h"
#include "game/camera/MyFirstPersonCamera.h"
#include "game/camera/SmooothCamera.h"
#include "game/camera/SmoothMouseLook.h"
#include "game/game_fixture.h"

#include <glm/gtc/quaternion.hpp>

namespace {

using engine::GameObject;

// Runs the camera scripts in the small game scene and checks the state they leave behind. The
// clamp table calls a static function directly; the other tests add a script to an object, let
// frames pass and feed it through static fields, a virtual axis, injected touches or a named
// button object. Those inputs are shared by the whole process, so the mouse offset, the stick axis
// and the drag flag are put back before their tests end.
TEST(SmoothMouseLookClamp, FoldsByThreeSixtyKeepingTheSignThenClamps) {
    const struct {
        // 370 within 30 either way must fold to 10 first; clamping first would give 30. 100 is
        // below a full turn, so it meets the limit and becomes 85.
        float angle, min, max, out;
    } cases[] = {{30.0f, -85.0f, 85.0f, 30.0f},  {400.0f, -360.0f, 360.0f, 40.0f}, {-400.0f, -360.0f, 360.0f, -40.0f},
                 {100.0f, -85.0f, 85.0f, 85.0f}, {-720.5f, -85.0f, 85.0f, -0.5f},  {370.0f, -30.0f, 30.0f, 10.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(SmoothMouseLook::ClampAngle(c.angle, c.min, c.max), c.out, 1e-3f) << c.angle;
}

class Cameras : public GameFixture {};

TEST_F(Cameras, MouseLookLimitsNarrowAndNothingTurnsWhilePaused) {
    auto* look = GameObject::create("Look")->addComponent<SmoothMouseLook>();
    frames(1);
    EXPECT_EQ(SmoothMouseLook::mee, look);
    // A value other than zero, so that the reset done by ChangeMinMaxValues shows.
    look->MaxXToSee = 12.0f;
    look->ChangeMinMaxValues();
    EXPECT_EQ(look->MaxXToSee, 0.0f);
    EXPECT_EQ(look->MaxYToSee, 0.0f);
    EXPECT_EQ(look->minimumX, -30.0f);
    EXPECT_EQ(look->maximumY, 30.0f);
    look->MobileControll = true;
    SmoothMouseLook::offsetX = 5.0f;
    // The paused stretch comes first, while rotationX is still zero, so any turn made at time
    // scale 0 would be seen.
    engine::Time::setTimeScale(0.0f);
    const glm::quat before = look->transform().rotation();
    frames(10);
    EXPECT_EQ(look->rotationX, 0.0f);
    EXPECT_EQ(look->transform().rotation(), before);
    engine::Time::setTimeScale(1.0f);
    // At 5 a frame the limit of 30 is reached on the sixth frame; the other four show that it
    // holds.
    frames(10);
    EXPECT_EQ(look->rotationX, 30.0f) << "5 a frame, held at the new limit";
    SmoothMouseLook::offsetX = 0.0f;
}

TEST_F(Cameras, StickLookTurnsFifteenDegreesASecondAtFullStick) {
    GameObject* origin = GameObject::create("Origin");
    auto* look = GameObject::create("StickLook")->addComponent<MyFirstPersonCamera>();
    look->OriginTransform = origin;
    engine::Input::setVirtualAxis("CameraX", 1.0f);
    // Sixty frames make one second, so the angle read afterwards equals the rate in degrees per
    // second.
    frames(60);
    engine::Input::setVirtualAxis("CameraX", 0.0f);
    EXPECT_NEAR(origin->transform().eulerAngles().y, 15.0f, 0.5f);
}

TEST_F(Cameras, OverheadCameraSitsAtItsHeightAboveTheTargetOrCamLookAt) {
    // The spot has to exist before the first frame, because the test never sets target and the
    // camera finds this object by its name.
    GameObject* spot = GameObject::create("CamLookAt");
    spot->transform().setPosition({3.0f, 7.0f, 4.0f});
    auto* overhead = GameObject::create("Overhead")->addComponent<SmooothCamera>();
    overhead->transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    frames(1);
    EXPECT_EQ(overhead->target.get(), spot);
    // X and Z come from the spot, while y ends at 2 and not at the spot's own 7.
    EXPECT_EQ(overhead->transform().position(), glm::vec3(3.0f, 2.0f, 4.0f));
    EXPECT_NEAR(overhead->transform().eulerAngles().x, 90.0f, 0.01f);
}

TEST_F(Cameras, OrbitAimingIgnoresTheOnlyTouchWhileTheFireButtonIsHeld) {
    GameObject* holder = GameObject::create("Controller");
    auto* orbit = GameObject::create("Orbit")->addComponent<CameraBehaviour>();
    orbit->controller = holder;
    frames(1);
    CameraStick::Isdraging = true;
    engine::Input::injectTouch(3, engine::TouchPhase::Began, 600.0f, 400.0f);
    frames(1);
    // The finger is claimed even while the flag is set; only its movement is ignored, so the 100
    // pixel move below leaves x at zero.
    EXPECT_EQ(CameraStick::fingetIdCam, 3);
    engine::Input::injectTouch(3, engine::TouchPhase::Moved, 700.0f, 400.0f);
    frames(1);
    EXPECT_EQ(orbit->x, 0.0f);
    // The same finger, never lifted, starts to turn the view as soon as the flag is cleared.
    CameraStick::Isdraging = false;
    engine::Input::injectTouch(3, engine::TouchPhase::Moved, 800.0f, 380.0f);
    frames(1);
    EXPECT_GT(orbit->x, 0.0f) << "a drag right turns right";
    engine::Input::injectTouch(3, engine::TouchPhase::Ended, 800.0f, 380.0f);
    frames(1);
    EXPECT_EQ(CameraStick::fingerIdJoystick, 0);
    EXPECT_GE(orbit->y, orbit->yMinLimit);
    EXPECT_LE(orbit->y, orbit->yMaxLimit);
}

TEST_F(Cameras, CameraButtonRowOfThePlayControllerReachesTheSwitcher) {
    GameObject* model = &health->gameObject();
    for (int i = 0; i < 3; ++i) {
        GameObject* anchor = GameObject::create("CamPos" + std::to_string(i), model);
        anchor->transform().setLocalPosition({0.0f, static_cast<float>(i), 0.0f});
        health->CamPos.emplace_back(anchor);
    }
    GameObject* systems = GameObject::create("BattleSystems");
    auto* cams = systems->addComponent<CamScript>();
    cams->Target = GameObject::create("CameraRig");
    // The play controller reaches the switcher through this object, so it must be the one that
    // carries CamScript.
    play->CamScriptObj = systems;
    frames(1);
    // The object has nothing but a name, so the name alone selects the row in ButtonClicks.
    GameObject* button = GameObject::create("cameraBtn");
    play->ButtonClicks(*button);
    EXPECT_EQ(cams->CamCount, 1);
    play->ButtonClicks(*button);
    play->ButtonClicks(*button);
    // With three anchors the third press wraps the count back to 0.
    EXPECT_EQ(cams->CamCount, 0);
}

}  // namespace
