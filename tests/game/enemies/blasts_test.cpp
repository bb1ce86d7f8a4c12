// Explosive barrels, explosive crates and pick-ups, and thrown debris: what a blast damages, what it
// smashes, what it costs the dinosaur, what sets it off, and what a pick-up leaves behind.
#include "armour_fixture.h"

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "game/enemies/TanksAi.h"
#include "game/enemies/projectiles/MyBullet.h"
#include "game/world/ApplyForce_obj.h"
#include "game/world/BarrelBlast.h"
#include "game/world/Hit_Rdx.h"

namespace {

// A soldier stand-in: tagged like one and keeps the damage it is handed.
class SoldierStandIn : public engine::Component, public DamageReceiver {
    ENGINE_COMPONENT(SoldierStandIn)
public:
    // A running sum, not the last value, so a blast that struck the same soldier twice would show
    // as double.
    float taken = 0.0f;
    void ReceiveHit(const Hit& hit) override { taken += hit.damage; }
};

}  // namespace

class BlastsTest : public ArmourFixture {
protected:
    // Runs one frame after placing the barrel, so its start-up is done before a test reads its
    // fields or sets it off.
    BarrelBlast* barrel(const glm::vec3& pos) {
        engine::GameObject* o = place("Barrel", pos);
        frames(1);
        return o->getComponent<BarrelBlast>();
    }
    // Makes a box that stands on the given point: the collider is raised by half its height, so
    // one 19 high is centred at 9.5 with its base at the position.
    static engine::GameObject* taggedBox(const std::string& tag, const glm::vec3& pos, const glm::vec3& size) {
        engine::GameObject* o = engine::GameObject::create(tag + "Object");
        o->setTag(tag);
        o->transform().setPosition(pos);
        o->addComponent<engine::BoxCollider>(size, glm::vec3(0.0f, size.y * 0.5f, 0.0f));
        return o;
    }
};

// The two damages sit on either side of a kill. 50 is doubled to 100 and leaves a tank at 0, while
// 30 is doubled to 60 and leaves 40.
TEST_F(BlastsTest, ABlastTakesTwiceTheBarrelsDamageFromTanksStatuesAndSoldiers) {
    flow->Is_GameStarted = false;  // the tank stays put
    for (int damage : {50, 30}) {
        SCOPED_TRACE(damage);
        const glm::vec3 at(0.0f, 0.0f, 120.0f);
        BarrelBlast* b = barrel(at);
        b->DamagePercent = damage;
        TanksAi* tank = place("Tanker", at + glm::vec3(9.0f, 0.0f, 0.0f))->getComponent<TanksAi>();
        TanksAi* statue = place("wallstatue", at + glm::vec3(-8.0f, 0.0f, 0.0f))->getComponent<TanksAi>();
        engine::GameObject* soldier = taggedBox("Soldier", at + glm::vec3(0.0f, 0.0f, 6.0f), {1.0f, 4.0f, 1.0f});
        auto* standIn = soldier->addComponent<SoldierStandIn>();
        frames(1);
        b->MakeBlast();
        // Long enough for the blast to reach its neighbours and for the barrel to switch itself
        // off, which it does about 0.2 s after blowing.
        seconds(0.25f);
        EXPECT_FLOAT_EQ(tank->TankHealth, 100.0f - 2.0f * static_cast<float>(damage));
        EXPECT_FLOAT_EQ(statue->TankHealth, 100.0f - 2.0f * static_cast<float>(damage));
        EXPECT_FLOAT_EQ(standIn->taken, 2.0f * static_cast<float>(damage));
        EXPECT_EQ(tank->IsBlasted, damage == 50);
        // At 50 the statue drops to 0 as well, yet the count is 1: a statue runs on the same
        // component but is not counted as a tanker.
        EXPECT_EQ(DinoCollider::Count_Tanker, damage == 50 ? 1 : 0);
        EXPECT_FALSE(b->gameObject().activeSelf());
        for (engine::GameObject* o : {&tank->gameObject(), &statue->gameObject(), soldier, &b->gameObject()}) {
            engine::GameObject::destroy(o);
        }
        // The count is static, so the second pass would otherwise begin with the first pass's tank
        // in it.
        DinoCollider::Count_Tanker = 0;
        frames(1);
    }
}

// Sets three kinds of object around one barrel to show that the tag decides: the house is smashed
// and scored, while the pick-up and the untagged box stay untouched.
TEST_F(BlastsTest, WhatElseIsInTheBlastIsSmashedAsIfTheDinosaurHitIt) {
    mission->Count_House = 3;
    const glm::vec3 at(0.0f, 0.0f, 120.0f);
    BarrelBlast* b = barrel(at);
    engine::GameObject* house = taggedBox("House", at + glm::vec3(0.0f, 0.0f, 12.0f), {16.0f, 19.0f, 14.0f});
    // Hidden at first and the house's only child, so child 0 being active afterwards shows that
    // the house was smashed.
    engine::GameObject::create("Wreck", house)->setActive(false);
    engine::GameObject* pickup = taggedBox("breath", at + glm::vec3(-5.0f, 0.0f, 0.0f), {2.0f, 2.0f, 2.0f});
    engine::GameObject* plain = taggedBox("Untagged", at + glm::vec3(5.0f, 0.0f, 0.0f), {2.0f, 2.0f, 2.0f});
    const int score = main->ScoreInGame;
    const float dinoHealth = health->DinoHealth;
    frames(1);
    b->MakeBlast();
    seconds(0.25f);
    EXPECT_EQ(DinoCollider::Count_House, 1);
    EXPECT_EQ(main->ScoreInGame, score + 20);
    EXPECT_EQ(house->tag(), "SecondHit");
    EXPECT_TRUE(house->child(0)->activeSelf());
    // The helper adds a collider but no body, so a body found here was added by the smash. The
    // untagged box is judged by the same sign.
    ASSERT_NE(house->getComponent<engine::Rigidbody>(), nullptr);
    // The health pick-up is left alone (the dinosaur gains nothing), and so is the untagged box.
    EXPECT_TRUE(pickup->activeSelf());
    EXPECT_FLOAT_EQ(health->DinoHealth, dinoHealth);
    EXPECT_EQ(plain->getComponent<engine::Rigidbody>(), nullptr);
}

// The second call comes 0.1 s into the first blast. If it restarted the countdown, the barrel
// would last until 0.3 s; it must be there at 0.18 s and gone by 0.23 s.
TEST_F(BlastsTest, BlowingTwicePlaysTheBlastOnceAndTheBarrelGoesAFifthOfASecondAfterTheFirst) {
    BarrelBlast* b = barrel({0.0f, 0.0f, 120.0f});
    auto* box = b->getComponent<engine::BoxCollider>();
    const glm::vec3 size = box->size();
    // Kept as a plain pointer because the effect leaves the barrel's hierarchy when it blows and
    // is checked after the barrel is off.
    engine::GameObject* blast = b->BlastEffect.get();
    b->MakeBlast();
    EXPECT_TRUE(blast->activeSelf());
    // Detached from the barrel, since a child would vanish with it when the barrel is switched
    // off.
    EXPECT_EQ(blast->parent(), nullptr);
    EXPECT_FALSE(b->DestroyBlasterArrow->activeSelf());
    EXPECT_FALSE(b->myobj->enabled());
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(b->gameObject().tag(), "SecondHit");
    seconds(0.1f);
    b->MakeBlast();
    // Exactly one growth is expected; a second call that took effect would have added it twice.
    EXPECT_EQ(box->size(), size + glm::vec3(BarrelBlast::kBlastGrowth));
    seconds(0.08f);
    EXPECT_TRUE(b->gameObject().activeSelf());
    seconds(0.05f);
    EXPECT_FALSE(b->gameObject().activeSelf());
    // The detached blast stays where the barrel was.
    EXPECT_TRUE(blast->activeSelf());
    EXPECT_NEAR(blast->transform().position().z, 120.0f, 0.5f);
}

// Calls the barrel's hit on the dinosaur directly, without blowing the barrel, so one barrel
// serves all the cases. The shield doesn't help against it, but a completed mission does.
TEST_F(BlastsTest, TheBarrelsHitOnTheDinosaurIgnoresTheShieldAndFailsTheLevelLater) {
    struct Case {
        const char* what;
        float before;
        bool shield;
        bool missionComplete;
        float after;
        bool fails;
    };
    const Case cases[] = {
        {"a plain hit", 100.0f, false, false, 75.0f, false},
        {"through the shield", 100.0f, true, false, 75.0f, false},
        {"once the mission is complete", 100.0f, false, true, 100.0f, false},
        {"the last of its health", 25.0f, false, false, 0.0f, true},
    };
    BarrelBlast* b = barrel({0.0f, 0.0f, 120.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        health->DinoHealth = c.before;
        // Brings the bar in line with the health just written, which the case without damage
        // relies on.
        dino->RefreshHealthBar();
        dino->Is_InShieldPower = c.shield;
        PlayArea::IsIn_missionComplete = c.missionComplete;
        bloodImage->setAlpha(0.0f);
        b->ShotDino();
        EXPECT_FLOAT_EQ(health->DinoHealth, c.after);
        EXPECT_NEAR(dino->HealthObj_ui->fillAmount(), c.after / 100.0f, 1e-4f);
        // Unlike a rival's bite, this hit must not flash the blood image.
        EXPECT_FLOAT_EQ(bloodImage->color().w, 0.0f);
        seconds(0.2f);
        // The failure comes late: not yet at 0.2 s, but set by 0.35 s in the case that empties the
        // health.
        EXPECT_FALSE(timer->Is_LevelFail);
        seconds(0.15f);
        EXPECT_EQ(timer->Is_LevelFail, c.fails);
        // Cleared by hand so that a failure can't carry over into the next case.
        timer->Is_LevelFail = false;
    }
}

TEST_F(BlastsTest, ABulletOrTheDinosaurSetsABarrelOffAndTheBarrelNextToItFollows) {
    buildGround();
    // A bullet in flight into the first barrel.
    BarrelBlast* first = barrel({0.0f, 0.0f, 120.0f});
    // Near enough to the first barrel to be caught in its blast, but untouched by the bullet
    // itself.
    BarrelBlast* second = barrel({7.0f, 0.0f, 120.0f});
    engine::GameObject* bullet = engine::GameObject::create("Bullet");
    // Starts 30 beyond the barrel, so the frames that follow show that a bullet merely being in
    // the scene sets nothing off.
    bullet->transform().setPosition({0.0f, 2.0f, 150.0f});
    bullet->addComponent<engine::BoxCollider>(glm::vec3(1.6f, 1.6f, 5.0f))->setIsTrigger(true);
    bullet->addComponent<MyBullet>()->canMove = true;
    frames(2);
    EXPECT_FALSE(first->hasBlown());
    bullet->transform().setPosition({0.0f, 2.0f, 120.0f});
    // Enough for the bullet's contact to be noticed but too soon for the neighbour, which makes
    // the order of the two blasts visible.
    frames(3);
    EXPECT_TRUE(first->hasBlown());
    EXPECT_FALSE(second->hasBlown());
    seconds(0.2f);
    EXPECT_TRUE(second->hasBlown());
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);  // far off: the dinosaur is not in either blast

    // The dinosaur walking into a barrel: it blows and takes the barrel's hit once.
    auto* body = dino->gameObject().addComponent<engine::Rigidbody>();
    // Keeps the dinosaur upright, so that only its position decides whether it touches the barrel.
    body->setFreezeRotation(true, true, true);
    BarrelBlast* third = barrel({0.0f, 0.0f, 12.0f});
    seconds(0.5f);
    // At 12 away the barrel must stay whole for half a second; the move to 6 is then what sets it
    // off.
    EXPECT_FALSE(third->hasBlown());
    dino->transform().setPosition({0.0f, 0.0f, 6.0f});
    seconds(0.5f);
    EXPECT_TRUE(third->hasBlown());
    // One hit of 25 and no more, although the dinosaur stays beside the barrel for the whole half
    // second.
    EXPECT_FLOAT_EQ(health->DinoHealth, 75.0f);
}

// Runs the same sequence for each kind of pick-up. They differ in what they store: coins and
// energy raise a saved number, while health saves nothing.
TEST_F(BlastsTest, APickupGoesItsParticleStaysInPlaceAndItsMessageShowsForThreeSeconds) {
    struct Case {
        const char* what;
        // A pointer to a member, so the table can name which flag to set and the loop can set it
        // without a branch for each kind.
        bool Hit_Rdx::*variant;
        const char* key;
        int gained;
    };
    const Case cases[] = {
        {"health", &Hit_Rdx::IsHelath_obj, nullptr, 0},
        {"coins", &Hit_Rdx::IsCoins_obj, Hit_Rdx::kTotalMoneyKey, Hit_Rdx::kCoinsPerPickup},
        {"energy", &Hit_Rdx::IsLivesEnergy_obj, Hit_Rdx::kEnergiesKey, 1},
    };
    engine::GameObject* background = engine::GameObject::create("TextBGImg");
    auto* bg = background->addComponent<engine::Image>();
    background->setActive(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float before = health->DinoHealth;
        const int stored = c.key ? store.getInt(c.key) : 0;
        engine::GameObject* o = engine::GameObject::create("Pickup");
        o->transform().setPosition({10.0f, 0.0f, 30.0f});
        engine::GameObject* particle = engine::GameObject::create("ObjParticle", o);
        // With the pick-up at (10, 0, 30) this puts the particle at (10, 2, 30) in the world, the
        // point where it must still be after being detached.
        particle->transform().setLocalPosition({0.0f, 2.0f, 0.0f});
        particle->setActive(false);
        engine::GameObject* message = engine::GameObject::create("Message");
        auto* text = message->addComponent<engine::Text>();
        message->setActive(false);
        auto* rdx = o->addComponent<Hit_Rdx>();
        rdx->*c.variant = true;
        rdx->ObjParticle = particle;
        rdx->TextBGImg = bg;
        // The three text fields share one object, so the checks hold whichever of them a given
        // kind of pick-up uses.
        rdx->CashDisplayText = text;
        rdx->RefillEnergy = text;
        rdx->EnergyBar = text;
        frames(1);
        rdx->BlastObject();
        EXPECT_FALSE(o->activeSelf());
        EXPECT_TRUE(particle->activeSelf());
        EXPECT_EQ(particle->parent(), nullptr);
        EXPECT_NEAR(glm::length(particle->transform().position() - glm::vec3(10.0f, 2.0f, 30.0f)), 0.0f, 1e-4f);
        EXPECT_TRUE(message->activeSelf());
        EXPECT_TRUE(background->activeSelf());
        // The message is looked at 2.9 and 3.1 s after the pick-up went, either side of its three
        // seconds.
        seconds(2.9f);
        EXPECT_TRUE(message->activeSelf());
        seconds(0.2f);
        EXPECT_FALSE(message->activeSelf());
        EXPECT_FALSE(background->activeSelf());
        // This call gives no health, even for the health pick-up.
        EXPECT_FLOAT_EQ(health->DinoHealth, before);
        if (c.key) {
            EXPECT_EQ(store.getInt(c.key), stored + c.gained);
        }
    }
}

// Follows one crate from its blast to its clean-up, with a neighbour 4 away to receive the push.
// The crate object stays in the scene throughout; only its meshes and collider change.
TEST_F(BlastsTest, AnExplosiveBlowsOnceAndThrowsTheCratesAroundIt) {
    buildGround();
    engine::GameObject* a = place("RdxBox", {0.0f, 0.0f, 80.0f});
    engine::GameObject* b = place("RdxBox", {4.0f, 0.0f, 80.0f});
    seconds(0.5f);  // they settle on the ground
    auto* rdx = a->getComponent<Hit_Rdx>();
    ASSERT_TRUE(rdx->isAlive);
    auto* box = a->getComponent<engine::BoxCollider>();
    // Opened before the blast, because both messages are logged during the call.
    engine::LogCapture log;
    rdx->BlastandKill();
    EXPECT_TRUE(log.contains("blast obj"));
    EXPECT_TRUE(log.contains(" heavy blasted"));
    EXPECT_FALSE(rdx->isAlive);
    EXPECT_TRUE(rdx->objectBlasted);
    EXPECT_TRUE(rdx->blastParticle->activeSelf());
    EXPECT_FALSE(rdx->DestroyBlasterArrow->activeSelf());
    EXPECT_TRUE(box->isTrigger());
    // The crate's collider is a unit box, so the blast volume is 1 plus the growth on each axis.
    EXPECT_EQ(box->size(), glm::vec3(1.0f + Hit_Rdx::kBlastGrowth));
    for (auto* mesh : a->getComponentsInChildren<engine::MeshRenderer>()) EXPECT_FALSE(mesh->enabled());
    // The crate next to it is thrown up and away.
    seconds(0.2f);
    auto* thrown = b->getComponent<engine::Rigidbody>();
    // After 0.2 s the neighbour must be both rising and clear of the ground, which the shudder of
    // a crate at rest would not give.
    EXPECT_GT(thrown->velocity().y, 3.0f);
    EXPECT_GT(b->transform().position().y, 0.3f);
    // Blown once: a second call does nothing more.
    engine::LogCapture again;
    // Uses a second capture, as the first already holds the message that must not appear again.
    rdx->BlastObject();
    EXPECT_FALSE(again.contains(" heavy blasted"));
    // The blast volume goes after 1 s; the reactions shrink the collider back to a unit box.
    seconds(0.9f);
    // About 1.1 s after the blast, just past the end of the blast volume.
    EXPECT_FALSE(box->enabled());
    seconds(0.5f);
    EXPECT_EQ(box->size(), glm::vec3(1.0f));
}

// The three effects are due at 0.5, 1.0 and 1.5 s.
TEST_F(BlastsTest, TheMultiBlastShowsItsThreeEffectsHalfASecondApart) {
    engine::GameObject* o = engine::GameObject::create("Explosive");
    auto* rdx = o->addComponent<Hit_Rdx>();
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* stage = engine::GameObject::create("Stage" + std::to_string(i), o);
        // All start hidden, so each one seen active was switched on by the sequence.
        stage->setActive(false);
        rdx->multiBlastParticles.emplace_back(stage);
    }
    frames(1);
    rdx->DoMultiBlast();
    // Stops 0.05 s short of the first effect. Each turn of the loop then adds 0.1 s to pass it and
    // 0.4 s to stop just short of the next: 0.45, 0.55, 0.95, 1.05 and so on.
    seconds(0.45f);
    for (const auto& stage : rdx->multiBlastParticles) {
        EXPECT_FALSE(stage->activeSelf()) << stage->name();
        seconds(0.1f);
        EXPECT_TRUE(stage->activeSelf()) << stage->name();
        seconds(0.4f);
    }
}

TEST_F(BlastsTest, ThrownDebrisSpinsAndFliesOnItsFirstFrame) {
    engine::GameObject* o = engine::GameObject::create("Debris");
    // High above the origin with no ground built, so no contact disturbs the speeds being
    // measured.
    o->transform().setPosition({0.0f, 50.0f, 0.0f});
    auto* body = o->addComponent<engine::Rigidbody>();
    // Starts kinematic, a state in which forces don't move a body, so the component has to release
    // it before it pushes.
    body->setIsKinematic(true);
    o->addComponent<engine::BoxCollider>(glm::vec3(1.0f));
    o->addComponent<ApplyForce_obj>()->obj = body;
    frames(2);
    EXPECT_FALSE(body->isKinematic());
    // (250, 1000, 0) N over one 0.02 s step on 1 kg: 5 m/s sideways, 20 m/s up (less what gravity took).
    EXPECT_NEAR(body->velocity().x, 5.0f, 0.3f);
    // 1000 N for 0.02 s on 1 kg gives 20 m/s; the bound of 18 leaves room for the pull of gravity.
    EXPECT_GT(body->velocity().y, 18.0f);
    EXPECT_NEAR(body->angularVelocity().x, 5.0f, 0.3f);
    EXPECT_NEAR(body->angularVelocity().y, 3.0f, 0.3f);
    EXPECT_NEAR(body->angularVelocity().z, -6.0f, 0.3f);
}
