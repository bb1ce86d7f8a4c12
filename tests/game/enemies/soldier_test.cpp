// The foot soldier: waking, the run to its stop distance and back, the bursts (the 1.5 s floor, the
// ray that a building blocks, the damage 0.2 s after the flash), its death and removal.
#include "troop_fixture.h"

#include "engine/core/Log.h"

#include <vector>

namespace {

const char* machineState(const SoldierController& s) { return s._animator ? s._animator->currentState().c_str() : ""; }

// Seconds at which the dinosaur lost health, over `span` seconds of frames.
template <class Fixture>
std::vector<float> hitTimes(Fixture& f, float span) {
    std::vector<float> times;
    float last = f.health->DinoHealth;
    for (int i = 1; i <= static_cast<int>(span * 60.0f); ++i) {
        f.frames(1);
        if (f.health->DinoHealth < last) times.push_back(static_cast<float>(i) / 60.0f);
        last = f.health->DinoHealth;
    }
    return times;
}

}  // namespace

class SoldierTest : public TroopFixture {
public:
    using TroopFixture::frames;
    using TroopFixture::health;
};

TEST_F(SoldierTest, SleepsUntilTheDinosaurComesWithinItsWakingDistanceThenRunsAndStopsToShoot) {
    buildGround();
    SoldierController* s = unit<SoldierController>("Soldier", {0.0f, 0.0f, 190.0f});
    seconds(4.0f);
    EXPECT_FALSE(s->CanFollow);
    EXPECT_NEAR(distanceToDino(*s), 190.0f, 0.5f);
    EXPECT_STREQ(machineState(*s), "Idle");
    EXPECT_FALSE(s->_animator->enabled()) << "asleep, its animation costs nothing";

    // The dinosaur steps within 150: it wakes, runs, and stops once 120 of path are left.
    dino->transform().setPosition({0.0f, 0.0f, 45.0f});
    seconds(0.5f);
    EXPECT_TRUE(s->CanFollow);
    EXPECT_TRUE(s->_animator->enabled());
    EXPECT_EQ(s->_animator->getInteger("AnimCount"), SoldierController::kAnimRun);
    const float took = secondsUntil([&] { return !s->isMoving; }, 10.0f);
    ASSERT_LT(took, 10.0f);
    EXPECT_NEAR(distanceToDino(*s), 120.0f, 4.0f);
    seconds(0.5f);
    EXPECT_TRUE(s->isShooting);
    EXPECT_TRUE(s->agent->isStopped());
    EXPECT_EQ(s->_animator->getInteger("AnimCount"), SoldierController::kAnimShoot);
    EXPECT_STREQ(machineState(*s), "Shoot");
    seconds(3.0f);
    EXPECT_LT(health->DinoHealth, 100.0f);
    EXPECT_NEAR(distanceToDino(*s), 120.0f, 4.0f) << "standing while it shoots";

    // The dinosaur gets away: it runs after it again.
    dino->transform().setPosition({0.0f, 0.0f, -120.0f});
    seconds(1.0f);
    EXPECT_TRUE(s->isMoving);
    EXPECT_FALSE(s->isShooting);
    EXPECT_STREQ(machineState(*s), "Run");
    EXPECT_FALSE(s->agent->isStopped());
}

TEST_F(SoldierTest, FiresAtMostEveryOneAndAHalfSecondsEachBurstCostingTwoAFifthOfASecondAfterTheFlash) {
    struct Case {
        float shootSpeed;
        float interval;
    };
    for (const Case& c : {Case{0.5f, 1.5f}, Case{2.5f, 2.5f}}) {
        SCOPED_TRACE(c.shootSpeed);
        health->DinoHealth = 100.0f;
        // 100 away: awake at once, inside its stop distance, so it stands and shoots.
        auto* s = unit<SoldierController>("Soldier", {0.0f, 0.0f, 100.0f});
        s->mf_ShootSpeed = c.shootSpeed;
        // StartSoldier at 2 s, the first chase step at 2.25 s, the first burst at 2.35 s, its damage at 2.55 s.
        const std::vector<float> times = hitTimes(*this, 2.5f + 3.0f * c.interval);
        EXPECT_FLOAT_EQ(s->mf_ShootSpeed, c.interval);
        ASSERT_GE(times.size(), 3u);
        EXPECT_NEAR(times[0], 2.55f, 0.04f);
        for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], c.interval, 0.04f);
        EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f - 2.0f * static_cast<float>(times.size()));
        EXPECT_TRUE(s->DinoVisible);
        // The ray left the muzzle towards the dinosaur's body, 8 above its pivot.
        const glm::vec3 toAim = glm::normalize(glm::vec3(0.0f, 8.0f, 0.0f) - s->targetPosition);
        EXPECT_GT(glm::dot(s->direction, toAim), 0.999f);
        engine::GameObject::destroy(&s->gameObject());
        frames(1);
    }
}

TEST_F(SoldierTest, TheFlashAndTheDamageComeOnlyWhenTheRayReachesTheDinosaur) {
    auto* s = unit<SoldierController>("Soldier", {0.0f, 0.0f, 100.0f});
    seconds(2.7f);  // started and the first burst landed: the target is set
    ASSERT_TRUE(s->isShooting);
    s->cancelInvoke(&SoldierController::ShootPlayer);  // bursts by hand from here

    // A building in the way: no flash, no damage, and the soldier no longer sees the dinosaur.
    health->DinoHealth = 100.0f;
    engine::GameObject* building = wall(50.0f);
    s->DinoVisible = true;
    s->ShootPlayer();
    EXPECT_FALSE(s->DinoVisible);
    EXPECT_FALSE(s->Fire_Particle->isEmitting());
    seconds(0.5f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);

    // Aimed into empty sky: the last sighting stands, but nothing is fired.
    engine::GameObject::destroy(building);
    frames(1);
    engine::GameObject* nowhere = engine::GameObject::create("Nowhere");
    nowhere->transform().setPosition({300.0f, 100.0f, 100.0f});
    s->mg_CurrentTargetObj = nowhere;
    s->DinoVisible = true;
    s->ShootPlayer();
    EXPECT_TRUE(s->DinoVisible);
    seconds(0.5f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);

    // In sight: the flash at once, the damage 0.2 s later, the shield not asked.
    s->mg_CurrentTargetObj = &dino->gameObject();
    dino->Is_InShieldPower = true;
    s->ShootPlayer();
    EXPECT_TRUE(s->DinoVisible);
    EXPECT_TRUE(s->Fire_Particle->isEmitting());
    seconds(0.15f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);
    seconds(0.1f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 98.0f);
    EXPECT_NEAR(dino->HealthObj_ui->fillAmount(), 0.98f, 1e-4f);
    seconds(0.2f);
    EXPECT_GT(bloodImage->color().w, 0.0f) << "the blood overlay flashes";
}

TEST_F(SoldierTest, NoDamageWhenAMissionCompletesOrTheLevelFailsInTheFifthOfASecond) {
    auto* s = unit<SoldierController>("Soldier", {0.0f, 0.0f, 100.0f});
    seconds(2.7f);  // the first burst landed
    s->cancelInvoke(&SoldierController::ShootPlayer);
    struct Case {
        const char* what;
        bool completing, failed;
        float after;
    };
    const Case cases[] = {
        {"nothing in between", false, false, 98.0f},
        {"a mission stage completes", true, false, 100.0f},
        {"the level fails", false, true, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        health->DinoHealth = 100.0f;
        timer->Is_LevelFail = false;
        PlayArea::IsIn_missionComplete = false;
        s->ShootPlayer();
        PlayArea::IsIn_missionComplete = c.completing;
        timer->Is_LevelFail = c.failed;
        seconds(0.3f);
        EXPECT_FLOAT_EQ(health->DinoHealth, c.after);
    }
}

TEST_F(SoldierTest, StandingAgainAfterAChaseDoesNotFireTwiceAsOften) {
    buildGround();
    auto* s = unit<SoldierController>("Soldier", {0.0f, 0.0f, 100.0f});
    seconds(3.0f);
    ASSERT_TRUE(s->isShooting);
    for (int round = 0; round < 3; ++round) {
        dino->transform().setPosition({0.0f, 0.0f, -150.0f});
        ASSERT_LT(secondsUntil([&] { return s->isMoving && !s->isShooting; }, 3.0f), 3.0f);
        dino->transform().setPosition(s->transform().position() - glm::vec3(0.0f, 0.0f, 60.0f));
        ASSERT_LT(secondsUntil([&] { return s->isShooting && !s->isMoving; }, 3.0f), 3.0f);
    }
    health->DinoHealth = 100.0f;
    const std::vector<float> times = hitTimes(*this, 6.0f);
    ASSERT_GE(times.size(), 3u);
    EXPECT_LE(times.size(), 5u);
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 1.5f, 0.04f) << "one burst timer";
}

TEST_F(SoldierTest, ContactKillsAtOnceTenBulletsKillAndTheDeadSoldierIsGoneThreeSecondsLater) {
    mission->Count_Soldier = 2;
    auto* s = unit<SoldierController>("Soldier", {0.0f, 0.0f, 100.0f});
    // Bullets carry 0: the dinosaur's MakeDamage, 10 of 100.
    s->ReceiveHit(Hit{HitSource::Bullet, 0.0f, nullptr});
    EXPECT_FLOAT_EQ(s->personHealth, 90.0f);
    EXPECT_FLOAT_EQ(s->HealthObj->transform().localScale().x, 0.9f);
    for (int i = 0; i < 8; ++i) s->RecieveDamage(0);
    EXPECT_FALSE(s->IsKilled);
    s->RecieveDamage(0);
    EXPECT_TRUE(s->IsKilled);

    // The dinosaur's contact deals 100: one is enough.
    auto* t = unit<SoldierController>("Soldier", {20.0f, 0.0f, 100.0f});
    seconds(3.0f);  // shooting by now
    const int score = main->ScoreInGame;
    engine::LogCapture log;
    t->RecieveDamage(100);
    EXPECT_TRUE(log.contains("---- OLD Count :::: 1"));
    EXPECT_TRUE(t->IsKilled);
    EXPECT_EQ(DinoCollider::Count_Soldier, 2);
    EXPECT_EQ(main->ScoreInGame, score + 50);
    EXPECT_EQ(mission->TargetCountDone, 2);
    EXPECT_EQ(t->gameObject().tag(), "SecondHit");
    EXPECT_TRUE(t->getComponent<engine::BoxCollider>()->isTrigger());
    EXPECT_TRUE(t->BloodObj->activeSelf());
    EXPECT_FALSE(t->DestroyObj->activeSelf());
    EXPECT_FALSE(t->HealthObj->parent()->activeSelf());
    EXPECT_EQ(t->_animator->getInteger("AnimCount"), SoldierController::kAnimDeath);
    seconds(0.8f);
    EXPECT_STREQ(machineState(*t), "Death");
    // Dead soldiers neither shoot nor count again.
    health->DinoHealth = 100.0f;
    t->RecieveDamage(100);
    EXPECT_EQ(DinoCollider::Count_Soldier, 2);
    seconds(2.3f);
    EXPECT_FALSE(t->gameObject().activeSelf());
    seconds(3.0f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);
}

TEST_F(SoldierTest, AutoStartWakesItAfterTheDelayWhereverTheDinosaurIs) {
    auto* s = unit<SoldierController>("Soldier", {0.0f, 0.0f, 190.0f});
    s->AutoStart = true;
    s->StartWithDelay = 1.0f;
    seconds(0.9f);
    EXPECT_FALSE(s->CanFollow);
    seconds(0.2f);
    EXPECT_TRUE(s->CanFollow);
    EXPECT_FALSE(s->AutoStart);
}

TEST_F(SoldierTest, TheLevelCompletingStopsItOnce) {
    buildGround();
    auto* s = unit<SoldierController>("Soldier", {0.0f, 0.0f, 148.0f});
    seconds(2.5f);
    ASSERT_TRUE(s->isMoving);
    ASSERT_FALSE(s->agent->isStopped());
    DinoCollider::Is_LeveComplete = true;
    frames(1);
    EXPECT_TRUE(s->isStoppedUpdate);
    EXPECT_TRUE(s->agent->isStopped());
    DinoCollider::Is_LeveComplete = false;
    frames(1);
    EXPECT_FALSE(s->isStoppedUpdate);
    EXPECT_FALSE(s->agent->isStopped());
}
