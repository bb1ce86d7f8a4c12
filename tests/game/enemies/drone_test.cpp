// The hovering drone: engaging, the pairs every 0.7 s that go on wherever the dinosaur goes, the
// shield that stops them, half the dinosaur's MakeDamage per bullet, and its fall.
#include "troop_fixture.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

class DroneTest : public TroopFixture {};

TEST_F(DroneTest, EngagesWithinItsDistanceThenFiresAPairEveryPointSevenSecondsWherever) {
    // This drone stays at 200, beyond its engaging distance, so the damage counted later comes
    // only from the second drone at 100.
    DroneController* far = unit<DroneController>("Drone", {0.0f, 0.0f, 200.0f});
    seconds(3.0f);
    EXPECT_FALSE(far->mb_CanShoot);
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);
    EXPECT_NEAR(far->_dist, 200.0f, 0.01f);
    // Out of sight, the hover and the rotors stand still.
    auto* hover = far->gameObject().getComponent<engine::ClipPlayer>();
    ASSERT_NE(hover, nullptr);
    EXPECT_TRUE(hover->enabled());
    // Moving the dinosaur to -400 puts it 600 from the drone. Bringing it back to 200 switches the
    // hover on again, although the drone still does not engage.
    dino->transform().setPosition({0.0f, 0.0f, -400.0f});
    frames(1);
    EXPECT_FALSE(hover->enabled());
    dino->transform().setPosition(glm::vec3(0.0f));
    frames(1);
    EXPECT_TRUE(hover->enabled());

    // The capture has to exist before the drone is made, because the drone engages during the
    // frame that unit() runs and logs its line there.
    engine::LogCapture log;
    DroneController* d = unit<DroneController>("Drone", {0.0f, 0.0f, 100.0f});
    EXPECT_TRUE(d->mb_CanShoot);
    EXPECT_TRUE(log.contains("---- Shoot Now"));
    // Both cannons turn to 2 above the dinosaur's pivot.
    for (const auto& cannon : d->mg_Canons) {
        const glm::vec3 aim = glm::normalize(glm::vec3(0.0f, 2.0f, 0.0f) - cannon->transform().position());
        EXPECT_GT(glm::dot(cannon->transform().forward(), aim), 0.999f);
    }
    // The two waits bracket the first pair's damage: nothing by 0.95 s, and 5 health gone by 1.05
    // s.
    seconds(0.95f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);
    seconds(0.1f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 95.0f);
    // One pair uses the pooled bullets at the index and just below it, here 2 and 1.
    EXPECT_EQ(d->BulletCount, 2);
    EXPECT_TRUE(pool->child(2)->activeSelf());
    EXPECT_TRUE(pool->child(1)->activeSelf());
    // Launched from the first cannon's muzzle (the hover has carried the cannon on a little since).
    EXPECT_LT(glm::length(pool->child(2)->transform().position() - d->mt_FirePos[0]->transform().position()), 0.3f);
    // The dinosaur leaves: the pairs keep coming.
    dino->transform().setPosition({0.0f, 0.0f, -2000.0f});
    // Four intervals bring four more pairs at 5 health each: 95 - 20 = 75.
    seconds(0.7f * 4.0f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 75.0f);
    // The index runs 2, 3, ... 21, then 2 again.
    d->BulletCount = 21;
    seconds(0.7f);
    // Setting the index to 21 by hand reaches the wrap with one more pair instead of a long wait.
    EXPECT_EQ(d->BulletCount, 2);
}

TEST_F(DroneTest, TheShieldStopsItsShotsThroughTheDamageEntry) {
    DroneController* d = unit<DroneController>("Drone", {0.0f, 0.0f, 100.0f});
    dino->Is_InShieldPower = true;
    seconds(4.0f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);
    // The first pair comes after about 1 s and the rest 0.7 s apart, so some five pairs fit into 4
    // s. The index starts at 2 and moves up by one per pair, so 5 is a cautious lower limit.
    EXPECT_GE(d->BulletCount, 5) << "the pairs fly all the same";
    dino->Is_InShieldPower = false;
    seconds(0.7f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 95.0f);
}

TEST_F(DroneTest, BulletsTakeHalfTheDinosaursMakeDamageAndItFallsApartWithTheKillCredit) {
    health->MakeDamage = 10.0f;
    DroneController* d = unit<DroneController>("Drone", {0.0f, 0.0f, 100.0f});
    engine::GameObject& obj = d->gameObject();
    // Blast and flame carry large amounts here so that any leak into the drone's health would be
    // plain to see.
    d->ReceiveHit(Hit{HitSource::Blast, 100.0f, nullptr});
    d->ReceiveHit(Hit{HitSource::Flame, 50.0f, nullptr});
    EXPECT_FLOAT_EQ(d->mf_Health, 100.0f) << "only bullets reach it";
    // The bullet itself carries 0. The 5 health it costs is half of the MakeDamage of 10 set
    // above.
    d->ReceiveHit(Hit{HitSource::Bullet, 0.0f, nullptr});
    EXPECT_FLOAT_EQ(d->mf_Health, 95.0f);
    EXPECT_FLOAT_EQ(d->mg_HealthObj->transform().localScale().x, 0.95f);
    // 18 more bullets take 90, leaving 95 - 90 = 5. The next one is the twentieth in all and
    // brings the health to 0.
    for (int i = 0; i < 18; ++i) d->ApplyDamage();
    EXPECT_GT(d->mf_Health, 0.0f);
    const int score = main->ScoreInGame;
    d->ApplyDamage();
    EXPECT_EQ(DinoCollider::Count_Drones, 1);
    EXPECT_EQ(main->ScoreInGame, score + 100);
    EXPECT_EQ(obj.tag(), "SecondHit");
    EXPECT_EQ(obj.layer(), DinoCollider::kHitLayer);
    EXPECT_FALSE(d->mg_EnemyPoint->activeSelf());
    EXPECT_FALSE(d->mg_HealthObj->parent()->activeSelf());
    EXPECT_TRUE(d->mg_BlastEffect->activeSelf());
    for (engine::Collider* c : obj.getComponents<engine::Collider>())
        EXPECT_FALSE(c->enabled()) << "nothing left up there";
    ASSERT_FALSE(d->mlist_Obj.empty());
    // The height is noted before any further frame runs, so the fall can be measured against it.
    const float hull = d->mlist_Obj[0]->transform().position().y;
    for (const auto& part : d->mlist_Obj) {
        auto* body = part->getComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr) << part->name();
        EXPECT_FALSE(body->isKinematic());
    }
    // Already dead: a further bullet only logs.
    engine::LogCapture log;
    d->ApplyDamage();
    EXPECT_TRUE(log.contains("---- Drone Blast"));
    EXPECT_EQ(DinoCollider::Count_Drones, 1);
    const float healthNow = health->DinoHealth;
    // Two seconds span more than two firing intervals, so a timer still running would have cost
    // health by now.
    seconds(2.0f);
    EXPECT_LT(d->mlist_Obj[0]->transform().position().y, hull - 2.0f) << "the hull falls";
    EXPECT_FLOAT_EQ(health->DinoHealth, healthNow) << "a dead drone fires no more";
    seconds(1.0f);
    EXPECT_FALSE(d->mg_BlastEffect->activeSelf());
}

TEST_F(DroneTest, ALevelAlreadyWonIsNotLostToADroneLeftBehind) {
    unit<DroneController>("Drone", {0.0f, 0.0f, 100.0f});
    // The battle won: the latch, then the level-complete step (which clears the latch 2 s on).
    DinoCollider::Is_LeveComplete = true;
    // Five seconds would normally bring several pairs. The latch is cleared on the way, so the
    // unchanged health also covers the time when only _isLC still marks the win.
    seconds(5.0f);
    EXPECT_TRUE(flow->_isLC);
    EXPECT_FALSE(DinoCollider::Is_LeveComplete);
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);
}

TEST_F(DroneTest, TakenOutOfTheLevelItHoldsItsFire) {
    DroneController* d = unit<DroneController>("Drone", {0.0f, 0.0f, 100.0f});
    // 1.1 s is just past the first pair's damage, which shows that the drone was really firing
    // before it is switched off.
    seconds(1.1f);
    ASSERT_FLOAT_EQ(health->DinoHealth, 95.0f);
    d->gameObject().setActive(false);
    seconds(3.0f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 95.0f);
}
