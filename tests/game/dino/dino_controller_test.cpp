// The dinosaur's movement from the joystick axes, turning, attack timing and the health model.
#include "engine/input/Input.h"
#include "game/game_fixture.h"
#include "game/level/FadeInOut.h"

#include <cmath>

namespace {

// Drives the dinosaur through virtual stick axes and direct calls, then reads its position, yaw,
// flags and health. Set-up lets one frame pass so the walking speed is in place, and only then
// puts the body at the origin without rotation, where its facing is +X. Runs of sixty frames last
// one second, so distances and angles read as rates. Health lives in a separate component, and its
// bar, the fail popup and the blood flash are checked along with it.
class DinoControllerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        frames(1);  // first frame: MoveSpeed 10
        dino->transform().setPosition(glm::vec3(0.0f));
        dino->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    void stick(float v, float h) {
        engine::Input::setVirtualAxis("Vertical", v);
        engine::Input::setVirtualAxis("Horizontal", h);
    }
    float yaw() const { return dino->transform().eulerAngles().y; }
};

TEST_F(DinoControllerTest, StickBandsGiveWalkRunOrNothing) {
    struct Case {
        float v;
        float unitsPerSecond;  // along the facing (+X here)
    };
    // The bands do not join up: 0.5 walks at 9, 0.9 runs at 13.5, but 0.7 lies between them and
    // gives no movement. Backing up is slower, at 5.
    const Case cases[] = {{0.5f, 9.0f}, {0.9f, 13.5f}, {0.7f, 0.0f}, {0.05f, 0.0f}, {-0.5f, -5.0f}};
    for (const Case& c : cases) {
        // Back to the origin, so x after one second is the speed of this row alone.
        dino->transform().setPosition(glm::vec3(0.0f));
        stick(c.v, 0.0f);
        frames(60);
        EXPECT_NEAR(dino->transform().position().x, c.unitsPerSecond, 0.05f) << "V " << c.v;
        EXPECT_NEAR(dino->transform().position().z, 0.0f, 1e-4f);
    }
}

TEST_F(DinoControllerTest, TurningFollowsTheStickAndTheLastDirection) {
    struct Case {
        float v;
        float h;
        float degreesPerSecond;  // positive: clockwise seen from above
    };
    // The rate is 60 degrees a second times H, so -0.32 gives -19.2 and -0.4 gives -24. H 0.25 is
    // ignored while walking forward.
    const Case cases[] = {
        {0.5f, -0.32f, -19.2f},  // walking forward, turning left, without running
        {0.5f, -0.4f, -24.0f},   // past the running threshold
        {0.5f, 0.25f, 0.0f},     // below the forward threshold
    };
    for (const Case& c : cases) {
        dino->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        stick(c.v, c.h);
        frames(60);
        // Yaw may be read as 340.8 for a left turn of 19.2, and the remainder brings it back to a
        // signed angle.
        const float turned = std::remainder(yaw(), 360.0f);
        EXPECT_NEAR(turned, c.degreesPerSecond, 0.05f) << "V " << c.v << " H " << c.h;
    }
    // Standing after backing up: the smaller threshold applies, and H 0.2 still turns right.
    stick(-0.5f, 0.0f);
    // One frame of backing up is enough to be remembered as the last direction; the rotation is
    // reset afterwards so only the turn on the spot is measured.
    frames(1);
    dino->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    stick(0.0f, 0.2f);
    frames(60);
    EXPECT_NEAR(std::remainder(yaw(), 360.0f), 12.0f, 0.05f);
}

TEST_F(DinoControllerTest, AFailedLevelFreezesInput) {
    timer->Is_LevelFail = true;
    stick(0.5f, 0.0f);
    frames(60);
    EXPECT_FLOAT_EQ(dino->transform().position().x, 0.0f);
}

TEST_F(DinoControllerTest, AttackLastsOnePointFourSeconds) {
    dino->Attack();
    EXPECT_TRUE(dino->Is_Attack);
    // 83 frames are about 1.38 seconds and 85 about 1.42, one on either side of the end.
    frames(83);
    EXPECT_TRUE(dino->Is_Attack);
    frames(2);
    EXPECT_FALSE(dino->Is_Attack);
}

TEST_F(DinoControllerTest, DamageEmptiesTheBarFailsOnceAndReviveGivesFifty) {
    engine::GameObject* failRoot = engine::GameObject::create("FailRoot");
    // The popup sits under a parent because failing the level shows the parent, and reviving hides
    // it again.
    flow->PopUpLevelFail = engine::GameObject::create("PopUpLevelFail", failRoot);
    failRoot->setActive(false);
    health->DinoHealth = 3.0f;
    dino->ApplyDamagetoDino(5.0f);
    EXPECT_FLOAT_EQ(health->DinoHealth, -2.0f);  // never clamped at 0
    EXPECT_LE(dino->HealthObj_ui->fillAmount(), 0.0f);
    EXPECT_TRUE(timer->Is_LevelFail);
    EXPECT_TRUE(failRoot->activeSelf());
    EXPECT_TRUE(flow->_isHeathEffected);
    // Empty already: only the fill changes, the fail is not asked again.
    failRoot->setActive(false);
    // The root was hidden again just before, so a second fail request would switch it back on.
    dino->ApplyDamagetoDino(5.0f);
    EXPECT_FLOAT_EQ(health->DinoHealth, -2.0f);
    EXPECT_FALSE(failRoot->activeSelf());
    failRoot->setActive(true);
    dino->Call_VideoSuccessEvent();
    // The revive adds 50 to what is left, even below zero: -2 becomes 48.
    EXPECT_FLOAT_EQ(health->DinoHealth, 48.0f);
    EXPECT_FALSE(timer->Is_LevelFail);
    EXPECT_FALSE(failRoot->activeSelf());
    health->DinoHealth = 80.0f;
    dino->Call_VideoSuccessEvent();
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);  // clamped to the maximum
}

TEST_F(DinoControllerTest, TheShieldDropsDamageAndTheBloodFlash) {
    engine::GameObject* blood = engine::GameObject::create("mg_BloodEffect");
    blood->addComponent<FadeInOut>();
    // Starts hidden, so being active later can only come from a hit that got through.
    blood->setActive(false);
    flow->mg_BloodEffect = blood;
    health->Set_ShieldPower();
    dino->ApplyDamagetoDino(4.0f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);
    EXPECT_FALSE(blood->activeSelf());
    // Seven seconds and two frames, just past the end of the shield.
    frames(7 * 60 + 2);
    EXPECT_FALSE(dino->Is_InShieldPower);
    dino->ApplyDamagetoDino(4.0f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 96.0f);
    EXPECT_TRUE(blood->activeSelf());
}

TEST_F(DinoControllerTest, ASecondShieldStillEndsSevenSecondsAfterTheFirst) {
    health->Set_ShieldPower();
    frames(3 * 60);
    health->Set_ShieldPower();
    // Seven seconds after the first shield but only four after the second; had the second call
    // restarted the time, the shield would still be up.
    frames(4 * 60 + 2);
    EXPECT_FALSE(dino->Is_InShieldPower);
}

}  // namespace
