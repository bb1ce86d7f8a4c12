// The jeep: the drive to the meeting spot and its limits, the mounted gun's turn and tilt, the shot
// that waits 1.5 s and never hurts, its switch, and a smashed jeep falling silent.
#include "troop_fixture.h"

#include "content/enemies/RemoveAfter.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"

#include <algorithm>

namespace {

// Muzzle flash copies alive in the scene (each carries the remover).
int flashes(engine::Engine& e) {
    int n = 0;
    for (engine::Component* c : e.scenes().activeScene().components()) {
        // Copies already marked for destruction are skipped, because a destroyed component can
        // still be listed until the engine removes it.
        if (c->typeName() == content::RemoveAfter::staticTypeName() && !c->isDestroyPending()) ++n;
    }
    return n;
}

}  // namespace

class JeepTest : public TroopFixture {
protected:
    void SetUp() override {
        TroopFixture::SetUp();
        // The jeep finds its target by this tag and its meeting spot by the name on the next line,
        // so both must be in place before a jeep starts. The spot stands at the origin unless a
        // test moves it.
        dino->gameObject().setTag(JeepController::kAimTag);
        spot = engine::GameObject::create(JeepController::kMeetingSpot);
    }
    // A jeep at `pos` facing -Z whose settings `tune` changes before it starts (its first frame).
    template <class Fn>
    JeepController* jeep(const glm::vec3& pos, Fn tune) {
        engine::GameObject* copy =
            engine::GameObject::instantiate(*engine::Resources::load(content::kJeepPrefab), pos,
                                            glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
        auto* j = copy->getComponent<JeepController>();
        // tune runs between creation and start. It can change what the jeep reads when it starts,
        // such as the firing delay, but it comes too late for the speed limit, which is applied at
        // creation.
        tune(*j);
        frames(1);
        return j;
    }
    JeepController* jeep(const glm::vec3& pos) {
        return jeep(pos, [](JeepController&) {});
    }

    engine::GameObject* spot = nullptr;
};

TEST_F(JeepTest, ASpeedAboveFifteenIsCutToFifteenAtCreation) {
    // The speed is set inside the template so that it is already 20 when the copy is created. No
    // frame is run, which shows that the cut does not wait for the start.
    engine::Resources::define("FastJeep", [](engine::GameObject& root) {
        content::buildJeep(root);
        root.getComponent<JeepController>()->Vehicle_Speed = 20.0f;
    });
    auto* j = engine::GameObject::instantiate(*engine::Resources::load("FastJeep"))->getComponent<JeepController>();
    EXPECT_FLOAT_EQ(j->Vehicle_Speed, 15.0f);
    EXPECT_FLOAT_EQ(j->Agent()->speed(), 15.0f);
    EXPECT_TRUE(j->Agent()->autoBraking());
}

TEST_F(JeepTest, DrivesToTheMeetingSpotWheelsTurningAndStopsWithinThirtyFive) {
    // The navigation mesh has to be built before the jeep that will drive on it.
    buildGround();
    JeepController* j = jeep({0.0f, 0.0f, 150.0f});
    EXPECT_EQ(j->mg_MovetoPos.get(), spot);
    EXPECT_EQ(j->mg_CurrentTargetObj.get(), &dino->gameObject());
    seconds(1.0f);
    EXPECT_TRUE(j->Is_TyreRot);
    const glm::quat wheel = j->VehicleTyres[0]->transform().localRotation();
    float fastest = 0.0f;
    const float took = secondsUntil(
        [&] {
            // The condition is evaluated while the jeep drives, so it also serves to record the
            // highest speed reached on the way.
            fastest = std::max(fastest, glm::length(j->Agent()->velocity()));
            return !j->isMoving;
        },
        20.0f);
    ASSERT_LT(took, 20.0f);
    EXPECT_LE(fastest, 14.0f + 0.1f);
    // A quaternion and its negative describe the same rotation, hence the absolute value. A result
    // near 1 would mean the wheel had not turned.
    EXPECT_LT(std::abs(glm::dot(j->VehicleTyres[0]->transform().localRotation(), wheel)), 0.999f)
        << "the wheels turned";
    EXPECT_NEAR(glm::length(j->transform().position() - spot->transform().position()), 35.0f, 3.0f);
    EXPECT_TRUE(j->Agent()->isStopped());
    // The jeep is given half a second to go over from driving to shooting.
    seconds(0.5f);
    EXPECT_TRUE(j->isShooting);
    EXPECT_FALSE(j->Is_TyreRot);
    // The spot moves off: it drives again.
    spot->transform().setPosition({0.0f, 0.0f, -150.0f});
    seconds(1.0f);
    EXPECT_TRUE(j->isMoving);
    EXPECT_FALSE(j->isShooting);
    EXPECT_TRUE(j->Is_TyreRot);
}

TEST_F(JeepTest, TheGunTurnsAtAHundredDegreesASecondBarelyTiltingAndFiresOneAndAHalfSecondsAfterComingOnTarget) {
    // The spot under the jeep: it shoots from where it stands. The dinosaur high up to its side.
    spot->transform().setPosition({0.0f, 0.0f, 30.0f});
    dino->transform().setPosition({40.0f, 60.0f, 30.0f});
    // The delay of 0.5 is below the floor and is raised to 1.5 when the jeep starts.
    JeepController* j = jeep({0.0f, 0.0f, 30.0f}, [](JeepController& c) { c.VehicleFire_Delay = 0.5f; });
    EXPECT_FLOAT_EQ(j->VehicleFire_Delay, 1.5f);
    const glm::vec3 before = j->Gun->transform().forward();
    // The first aim at 0.25 s; then 90 degrees (from -Z towards +X) at 100 per second.
    const float onTarget = secondsUntil([&] { return j->isInvoking(&JeepController::VehicleShoot); }, 5.0f);
    // Rounding can push the dot product slightly past 1, where acos gives no number, so it is
    // clamped first.
    const float turned =
        glm::degrees(std::acos(std::clamp(glm::dot(before, j->Gun->transform().forward()), -1.0f, 1.0f)));
    EXPECT_NEAR(turned, 90.0f, 2.0f);
    // The first aim comes at 0.25 s, and 90 degrees at 100 per second take 0.9 s, so the gun is on
    // target after about 1.15 s.
    EXPECT_NEAR(onTarget, 0.25f + 0.9f, 0.1f);
    const glm::vec3 aim = j->Gun->transform().forward();
    EXPECT_LE(std::abs(j->Shoot_Direction.y), JeepController::kMaxTilt + 1e-5f);
    EXPECT_LE(std::abs(aim.y), JeepController::kMaxTilt + 1e-3f) << "the dinosaur is far above, the gun stays level";
    EXPECT_GT(aim.x, 0.99f);

    // The previous wait ended as soon as VehicleShoot was pending, so this one measures the delay
    // of the shot alone.
    const float firstShot = secondsUntil([&] { return flashes(engine) > 0; }, 5.0f);
    EXPECT_NEAR(firstShot, 1.5f, 0.05f);
    // The flash sits on the muzzle and removes itself; the next comes 1.5 s later; none takes health.
    seconds(0.7f);
    EXPECT_EQ(flashes(engine), 0);
    // The first flash is gone by now, so the next one found must be the second shot. The 0.7 s
    // already spent is added back to get the full interval.
    const float secondShot = 0.7f + secondsUntil([&] { return flashes(engine) > 0; }, 5.0f);
    EXPECT_NEAR(secondShot, 1.5f, 0.06f);
    seconds(10.0f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);
    EXPECT_FLOAT_EQ(dino->HealthObj_ui->fillAmount(), 1.0f);
}

TEST_F(JeepTest, WithItsSwitchOffItDrivesOnlyToWhereTheSpotStoodAimsOnceAndNeverFires) {
    buildGround();
    dino->transform().setPosition({60.0f, 0.0f, 0.0f});
    JeepController* j = jeep({0.0f, 0.0f, 150.0f}, [](JeepController& c) { c.mb_IsActive = false; });
    // The spot moves only after the jeep's first frame, when its destination is already set.
    spot->transform().setPosition({0.0f, 0.0f, -150.0f});
    seconds(15.0f);
    // The old spot was the origin, and the jeep stops about 35 short of it. Had it followed the
    // spot to -150, it would have ended up more than 100 from the origin.
    EXPECT_LT(glm::length(j->transform().position()), 36.0f) << "where the spot stood at the start";
    EXPECT_TRUE(j->isShooting);
    EXPECT_FALSE(j->isInvoking(&JeepController::VehicleAim));
    EXPECT_LT(j->ShootAngle, 2.0f) << "the gun came on target once";
    EXPECT_EQ(flashes(engine), 0);
    // Another 3 s cover two firing delays, so a shot that was merely late would show.
    seconds(3.0f);
    EXPECT_EQ(flashes(engine), 0);
}

TEST_F(JeepTest, WithoutAMeetingSpotTheJeepsMeetAtThePlayersDinosaur) {
    engine::GameObject::destroy(spot);
    // The frame lets the destruction take effect, so that the jeeps made below cannot find the old
    // spot.
    frames(1);
    engine::LogCapture log;
    JeepController* a = jeep({0.0f, 0.0f, 150.0f});
    JeepController* b = jeep({20.0f, 0.0f, 150.0f});
    EXPECT_TRUE(log.contains("no \"Dino_OLD\""));
    ASSERT_TRUE(a->mg_MovetoPos);
    EXPECT_EQ(a->mg_MovetoPos.get(), b->mg_MovetoPos.get()) << "one spot for all";
    // Hanging under the dinosaur, the replacement spot moves along with it.
    EXPECT_EQ(a->mg_MovetoPos->parent(), &dino->gameObject());
}

TEST_F(JeepTest, SmashedByTheDinosaurItFallsSilent) {
    spot->transform().setPosition({0.0f, 0.0f, 30.0f});
    JeepController* j = jeep({0.0f, 0.0f, 30.0f});
    // The jeep must have fired at least once; otherwise the silence checked below would prove
    // nothing.
    ASSERT_LT(secondsUntil([&] { return flashes(engine) > 0; }, 5.0f), 5.0f);
    main->CollionChecker(&j->gameObject());
    EXPECT_EQ(j->gameObject().tag(), "SecondHit");
    EXPECT_TRUE(j->gameObject().child(0)->activeSelf()) << "the wreck burns";
    EXPECT_FALSE(j->Agent()->enabled());
    // One second is enough for a flash already in the scene to remove itself. The 5 s after that
    // span three firing intervals.
    seconds(1.0f);
    EXPECT_EQ(flashes(engine), 0);
    seconds(5.0f);
    EXPECT_EQ(flashes(engine), 0);
    EXPECT_FALSE(j->Is_TyreRot);
}
