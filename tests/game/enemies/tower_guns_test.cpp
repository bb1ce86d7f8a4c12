// The tower gun: always turning to the dinosaur, the 80-unit edge, the 2 s timer from 1 s after the
// start, 5 health half a second after each shot, buildings in the way, and its armour.
#include "armour_fixture.h"

#include "game/enemies/TowerGunsAi.h"

class TowerGunsAiTest : public ArmourFixture {
protected:
    // A bare gun at the dinosaur's height, its fire point 2 units ahead.
    TowerGunsAi* bareGun(const glm::vec3& pos) {
        engine::GameObject* gun = engine::GameObject::create("Gun");
        gun->transform().setPosition(pos);
        engine::GameObject* muzzle = engine::GameObject::create("FirePoint", gun);
        muzzle->transform().setLocalPosition(glm::vec3(0.0f, 0.0f, 2.0f));
        auto* ai = gun->addComponent<TowerGunsAi>();
        ai->firepoint = muzzle;
        return ai;
    }
};

TEST_F(TowerGunsAiTest, EngagesAtEightyUnitsAndNotAHairBeyond) {
    struct Case {
        float distance;
        bool engages;
    };
    for (const Case& c : {Case{TowerGunsAi::kRange, true}, Case{80.01f, false}}) {
        SCOPED_TRACE(c.distance);
        health->DinoHealth = 100.0f;
        TowerGunsAi* gun = bareGun({0.0f, 0.0f, c.distance});
        seconds(1.05f);
        EXPECT_EQ(gun->StartShooting, c.engages);
        EXPECT_EQ(gun->BulletCount, c.engages ? 1 : 0);
        seconds(0.5f);
        EXPECT_FLOAT_EQ(health->DinoHealth, c.engages ? 95.0f : 100.0f);
        engine::GameObject::destroy(&gun->gameObject());
        frames(1);
    }
}

TEST_F(TowerGunsAiTest, FiresEveryTwoSecondsFromOneSecondInAndHitsFiveWithoutBlood) {
    TowerGunsAi* gun = bareGun({0.0f, 0.0f, 50.0f});
    seconds(0.95f);
    EXPECT_TRUE(gun->StartShooting);
    EXPECT_EQ(gun->BulletCount, 0);
    seconds(0.1f);
    EXPECT_TRUE(gun->DinoVisible);
    EXPECT_EQ(gun->BulletCount, 1);
    EXPECT_TRUE(pool->child(0)->activeSelf());
    seconds(0.4f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);
    seconds(0.1f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 95.0f);
    EXPECT_FLOAT_EQ(bloodImage->color().w, 0.0f);
    seconds(2.0f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 90.0f);
    EXPECT_EQ(gun->BulletCount, 2);
    // Beyond 80 it stops engaging, in range again it starts.
    dino->transform().setPosition({0.0f, 0.0f, -40.0f});
    seconds(4.0f);
    EXPECT_FALSE(gun->StartShooting);
    EXPECT_FLOAT_EQ(health->DinoHealth, 90.0f);
}

TEST_F(TowerGunsAiTest, ABuildingInTheWayKeepsItTurningButItNeverHits) {
    struct Case {
        const char* what;
        bool wall;
        float healthAfter;
    };
    for (const Case& c : {Case{"clear line", false, 90.0f}, Case{"a building between", true, 100.0f}}) {
        SCOPED_TRACE(c.what);
        health->DinoHealth = 100.0f;
        engine::GameObject* tower = place("TowerGun", {0.0f, 0.0f, 60.0f});
        engine::GameObject* wall = c.wall ? wallBetween({0.0f, 0.0f, 60.0f}, 0.5f) : nullptr;
        frames(1);
        auto* gun = tower->getComponentInChildren<TowerGunsAi>();
        ASSERT_NE(gun, nullptr);
        seconds(3.7f);
        EXPECT_TRUE(gun->StartShooting);
        EXPECT_EQ(gun->DinoVisible, !c.wall);
        EXPECT_FLOAT_EQ(health->DinoHealth, c.healthAfter);
        // The dinosaur steps aside: the gun follows it.
        dino->transform().setPosition({30.0f, 0.0f, 20.0f});
        frames(2);
        const glm::vec3 aim =
            glm::normalize(dino->transform().position() + glm::vec3(0.0f, TowerGunsAi::kAimHeight, 0.0f) -
                           gun->transform().position());
        EXPECT_GT(glm::dot(gun->transform().forward(), aim), 0.999f);
        dino->transform().setPosition(glm::vec3(0.0f));
        engine::GameObject::destroy(tower);
        if (wall) engine::GameObject::destroy(wall);
        frames(1);
    }
}

TEST_F(TowerGunsAiTest, TheGamesWeaponsLeaveItUnharmed) {
    TowerGunsAi* gun = bareGun({0.0f, 0.0f, 50.0f});
    engine::GameObject* blast = engine::GameObject::create("Blast", &gun->gameObject());
    blast->setActive(false);
    gun->BlastEffect = blast;
    gun->ReceiveHit(Hit{HitSource::Bullet, 0.0f, nullptr});
    gun->ReceiveHit(Hit{HitSource::Blast, 100.0f, nullptr});
    EXPECT_FLOAT_EQ(gun->TankHealth, 100.0f);
    // Its own damage entry (for testers) takes the dinosaur's MakeDamage; at zero it is marked,
    // and, as the game has it, the timer still runs.
    health->MakeDamage = 60.0f;
    gun->RecieveDamage();
    EXPECT_FLOAT_EQ(gun->TankHealth, 40.0f);
    gun->RecieveDamage();
    EXPECT_TRUE(gun->IsBlasted);
    EXPECT_EQ(gun->gameObject().tag(), "SecondHit");
    EXPECT_TRUE(blast->activeSelf());
    seconds(1.6f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 95.0f);
}
