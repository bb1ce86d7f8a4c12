// The tank family: waking, the chase, the turret and cannon on the target, the gun and the rocket
// timer with the delayed damage, the damage it takes, its death, and the props with health bars.
#include "armour_fixture.h"

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "game/enemies/TanksAi.h"

#include <cmath>

namespace {

float angleDelta(float a, float b) {
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return std::fabs(d);
}

}  // namespace

class TanksAiTest : public ArmourFixture {
protected:
    TanksAi* tank(const std::string& prefab, const glm::vec3& pos) {
        engine::GameObject* o = place(prefab, pos);
        frames(1);
        return o->getComponent<TanksAi>();
    }
    float distanceToDino(const TanksAi& t) const {
        return glm::length(t.transform().position() - dino->transform().position());
    }
};

TEST_F(TanksAiTest, WakesOnceWithinItsDistanceAndOnlyWhileTheLevelRuns) {
    struct Case {
        const char* what;
        float distance;
        bool started;
        bool follows;
    };
    const Case cases[] = {
        {"inside the distance", 170.0f, true, true},
        {"at the distance", 180.0f, true, true},
        {"beyond it", 190.0f, true, false},
        // The check fires once: a tank that saw the dinosaur before the level ran stays dormant.
        {"inside before the level starts", 170.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        flow->Is_GameStarted = c.started;
        TanksAi* t = tank("Tanker", {0.0f, 0.0f, c.distance});
        frames(2);
        flow->Is_GameStarted = true;
        seconds(1.0f);
        EXPECT_EQ(t->StartedFollowing, c.distance <= 180.0f);
        EXPECT_EQ(t->CanFollow, c.follows);
        EXPECT_EQ(t->isInvoking(&TanksAi::shotNow), c.follows);
        // Asleep it keeps out of the crowd.
        EXPECT_EQ(t->m_agent->enabled(), c.follows);
        engine::GameObject::destroy(&t->gameObject());
        frames(1);
    }
}

TEST_F(TanksAiTest, ChasesOverTheMeshAndTurnsTurretAndCannonToTheTarget) {
    buildGround();
    TanksAi* t = tank("Tanker", {60.0f, 0.0f, 150.0f});
    EXPECT_FLOAT_EQ(t->TankHealth, 100.0f);
    EXPECT_FLOAT_EQ(t->HealthObj->transform().localPosition().z, -0.1f);
    seconds(1.1f);
    ASSERT_EQ(t->TargetPos.get(), &dino->gameObject());
    const float start = distanceToDino(*t);
    seconds(4.0f);
    EXPECT_LT(distanceToDino(*t), start - 20.0f);
    // The turret takes the reference's yaw and the cannon its pitch, both in the tank's own frame.
    const glm::vec3 ref = t->RefPoint->transform().localEulerAngles();
    EXPECT_NEAR(angleDelta(t->Uperpart_obj->transform().localEulerAngles().y, ref.y), 0.0f, 0.5f);
    EXPECT_NEAR(angleDelta(t->Cannon_obj->transform().localEulerAngles().x, ref.x), 0.0f, 0.5f);
    const glm::vec3 aim = dino->transform().position() + glm::vec3(0.0f, t->CoorectionHeight, 0.0f);
    const glm::vec3 toAim = glm::normalize(aim - t->RefPoint->transform().position());
    EXPECT_GT(glm::dot(t->firepoint->transform().forward(), toAim), 0.99f);
    // It stops short of the dinosaur to shoot instead of ramming it.
    seconds(12.0f);
    EXPECT_GT(distanceToDino(*t), 35.0f);
    EXPECT_LT(distanceToDino(*t), 60.0f);
}

TEST_F(TanksAiTest, AGunHitCostsTheDinosaurHalfASecondAfterTheMuzzleFlash) {
    TanksAi* t = tank("Tanker", {0.0f, 0.0f, 100.0f});
    // The first attempt is 0.2 s after waking; the damage follows 0.5 s later.
    seconds(0.25f);
    EXPECT_EQ(t->BulletCount, 1);
    EXPECT_TRUE(t->DinoVisible);
    EXPECT_TRUE(pool->child(0)->activeSelf());
    EXPECT_NEAR(glm::length(pool->child(0)->transform().position() - t->firepoint->transform().position()), 0.0f,
                1e-3f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);
    seconds(0.4f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);
    seconds(0.15f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 98.0f);
    EXPECT_NEAR(dino->HealthObj_ui->fillAmount(), 0.98f, 1e-4f);
    seconds(0.2f);
    EXPECT_GT(bloodImage->color().w, 0.0f);
    // Then one every ShootRate (2 s) seconds; the shield does not stop this damage.
    dino->Is_InShieldPower = true;
    seconds(1.8f);
    EXPECT_EQ(t->BulletCount, 2);
    EXPECT_FLOAT_EQ(health->DinoHealth, 96.0f);
    // The pool index wraps from above 20 to 0.
    t->BulletCount = 21;
    seconds(2.0f);
    EXPECT_EQ(t->BulletCount, 1);
    EXPECT_TRUE(pool->child(0)->activeSelf());
}

TEST_F(TanksAiTest, ABlockedLineOfSightHoldsTheGunButNotItsTimer) {
    engine::GameObject* wall = wallBetween({0.0f, 0.0f, 100.0f}, 0.5f);
    TanksAi* t = tank("Tanker", {0.0f, 0.0f, 100.0f});
    seconds(4.5f);
    EXPECT_FALSE(t->DinoVisible);
    EXPECT_EQ(t->BulletCount, 0);
    EXPECT_EQ(activeBullets(), 0);
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);
    EXPECT_TRUE(t->isInvoking(&TanksAi::shotNow));
    // The building falls: the next tick fires.
    engine::GameObject::destroy(wall);
    seconds(2.0f);
    EXPECT_EQ(t->BulletCount, 1);
    seconds(0.6f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 98.0f);
}

TEST_F(TanksAiTest, TheRocketLauncherFiresBlindEveryThreeSecondsWithOneBullet) {
    wallBetween({0.0f, 0.0f, 120.0f}, 0.5f);
    TanksAi* t = tank("Jeep Launcher", {0.0f, 0.0f, 120.0f});
    ASSERT_TRUE(t->IsRocketLauncher);
    seconds(0.25f);
    EXPECT_TRUE(pool->child(0)->activeSelf());
    seconds(0.5f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 98.0f);
    pool->child(0)->setActive(false);
    seconds(2.0f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 98.0f);
    seconds(1.0f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 96.0f);
    EXPECT_TRUE(pool->child(0)->activeSelf());
    EXPECT_EQ(t->BulletCount, 0);
    EXPECT_EQ(activeBullets(), 1);
    // An index above 9 starts over at 0.
    t->BulletCount = 10;
    seconds(3.0f);
    EXPECT_EQ(t->BulletCount, 0);
}

TEST_F(TanksAiTest, NoDamageWhenPlayFreezesWithinTheHalfSecond) {
    struct Case {
        const char* what;
        bool missionCompleting;
        bool failed;
    };
    for (const Case& c : {Case{"a mission stage completes", true, false}, Case{"the level fails", false, true}}) {
        SCOPED_TRACE(c.what);
        health->DinoHealth = 100.0f;
        TanksAi* t = tank("Tanker", {0.0f, 0.0f, 100.0f});
        seconds(0.3f);
        ASSERT_EQ(t->BulletCount, 1);
        PlayArea::IsIn_missionComplete = c.missionCompleting;
        timer->Is_LevelFail = c.failed;
        seconds(0.5f);
        EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);
        // Frozen play also holds the next shots.
        seconds(2.0f);
        EXPECT_EQ(t->BulletCount, 1);
        PlayArea::IsIn_missionComplete = false;
        timer->Is_LevelFail = false;
        engine::GameObject::destroy(&t->gameObject());
        frames(1);
    }
}

TEST_F(TanksAiTest, TheLastHitOnTheDinosaurFailsTheLevel) {
    health->DinoHealth = 2.0f;
    tank("Tanker", {0.0f, 0.0f, 100.0f});
    seconds(0.8f);
    EXPECT_LE(health->DinoHealth, 0.0f);
    EXPECT_TRUE(timer->Is_LevelFail);
}

TEST_F(TanksAiTest, HitsWearTheBarDownAndTheHitThatEmptiesItBlowsTheTankUp) {
    mission->Count_Tanker = 2;
    mission->TickObj_Tanker = missionRow("TankRow");
    flow->Is_GameStarted = false;  // dormant: only the damage rules
    health->MakeDamage = 30.0f;
    TanksAi* t = tank("Tanker", {0.0f, 0.0f, 100.0f});
    engine::GameObject& obj = t->gameObject();
    t->RecieveDamage(0);  // a player bullet: the dinosaur's MakeDamage
    EXPECT_FLOAT_EQ(t->TankHealth, 70.0f);
    EXPECT_FLOAT_EQ(t->HealthObj->transform().localScale().x, 0.7f);
    t->RecieveDamage(0);
    t->RecieveDamage(0);
    EXPECT_FALSE(t->IsBlasted);
    const int score = main->ScoreInGame;
    engine::LogCapture log;
    t->RecieveDamage(0);  // 120 taken in all
    EXPECT_TRUE(t->IsBlasted);
    EXPECT_TRUE(log.contains(" ----- Count Tanker::::: 2"));
    EXPECT_EQ(DinoCollider::Count_Tanker, 1);
    EXPECT_EQ(main->ScoreInGame, score + TanksAi::kKillPoints);
    EXPECT_EQ(mission->TargetCountDone, 1);
    EXPECT_EQ(DinoCollider::TickText(mission->TickObj_Tanker.get())->text(), ": 1/2");
    EXPECT_EQ(obj.tag(), "SecondHit");
    EXPECT_EQ(obj.layer(), DinoCollider::kHitLayer);
    EXPECT_FALSE(t->m_agent->enabled());
    EXPECT_FALSE(t->HealthObj->activeSelf());
    EXPECT_FALSE(t->DestroyObj->activeSelf());
    // A wreck takes no more hits and counts once.
    t->RecieveDamage(100);
    EXPECT_EQ(DinoCollider::Count_Tanker, 1);
    // The blast plays on the wreck, the body is flung sideways on the ground, the turret flies off.
    ASSERT_TRUE(t->BlastEffect->activeSelf());
    auto* body = obj.getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->freezePosition().y);
    engine::Rigidbody* turret = t->ChildObjectForBlast.front().get();
    EXPECT_FALSE(turret->isKinematic());
    EXPECT_NE(turret->transform().parent(), &obj.transform());
    const float turretY = turret->transform().position().y;
    seconds(0.3f);
    EXPECT_GT(turret->transform().position().y, turretY);
    EXPECT_LT(obj.transform().position().x, -0.05f);
    EXPECT_NEAR(obj.transform().position().y, 0.0f, 1e-3f);
    seconds(3.0f);
    EXPECT_EQ(obj.getComponent<engine::Rigidbody>(), nullptr);
    seconds(TanksAi::kBlastLinger - 3.3f + 0.1f);
    EXPECT_FALSE(t->BlastEffect->activeSelf());
}

TEST_F(TanksAiTest, ABarrelBlastTakesTwiceItsDamageAndStatuesAndMailBoxesCountForNothing) {
    struct Case {
        const char* prefab;
        int tanks;
        int points;
    };
    flow->Is_GameStarted = false;
    for (const Case& c : {Case{"Tanker", 1, TanksAi::kKillPoints}, Case{"wallstatue", 0, 0}, Case{"MailBox", 0, 0}}) {
        SCOPED_TRACE(c.prefab);
        DinoCollider::Count_Tanker = 0;
        const int score = main->ScoreInGame;
        TanksAi* t = tank(c.prefab, {0.0f, 0.0f, 100.0f});
        t->TankHealth = 100.0f;
        t->ReceiveHit(Hit{HitSource::Blast, 100.0f, nullptr});
        EXPECT_TRUE(t->IsBlasted);
        EXPECT_EQ(DinoCollider::Count_Tanker, c.tanks);
        EXPECT_EQ(main->ScoreInGame, score + c.points);
        EXPECT_EQ(t->gameObject().tag(), "SecondHit");
        // The loose pieces fly free.
        for (const auto& piece : t->ChildObjectForBlast) EXPECT_FALSE(piece->isKinematic());
        engine::GameObject::destroy(&t->gameObject());
        frames(1);
    }
}

TEST_F(TanksAiTest, TheGunPostStartsAfterTheBriefWhereverTheDinosaurIsAndFiresOnlyOnOneTimer) {
    // Far beyond its distance: nothing until the brief closes, then StartWithDelay (0.5 s).
    dino->transform().setPosition({0.0f, 0.0f, -200.0f});
    TanksAi* t = tank("GunPost", {0.0f, 0.0f, 140.0f});
    ASSERT_TRUE(t->IsFixedPostion);
    seconds(1.0f);
    EXPECT_FALSE(t->CanFollow);
    LevelMissionpage::gameStarted = true;
    seconds(0.45f);
    EXPECT_FALSE(t->CanFollow);
    seconds(0.1f);
    EXPECT_TRUE(t->CanFollow);
    EXPECT_FALSE(t->runOnce);
    // The dinosaur walks up: the wake-up check fires too, but the fire rate stays one per 2 s.
    dino->transform().setPosition({0.0f, 0.0f, 0.0f});
    seconds(1.5f);
    EXPECT_TRUE(t->StartedFollowing);
    const float before = health->DinoHealth;
    seconds(4.0f);
    EXPECT_FLOAT_EQ(before - health->DinoHealth, 2.0f * t->DamagePercent);
    // A fixed gun never drives.
    EXPECT_NEAR(t->transform().position().z, 140.0f, 1e-3f);
}

TEST_F(TanksAiTest, DeathActivatesTheNextMissionStage) {
    flow->Is_GameStarted = false;
    TanksAi* t = tank("Tanker", {0.0f, 0.0f, 100.0f});
    engine::GameObject* next = engine::GameObject::create("NextMission");
    next->setActive(false);
    t->Nextmission = next;
    t->RecieveDamage(1000);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_TRUE(PlayArea::IsIn_missionComplete);
}
