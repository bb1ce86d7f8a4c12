// The player's guns, bullets, flamer and shield on a hand-made dinosaur in the small game scene.
#include "content/weapons/DinoWeapons.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/AttackDino.h"
#include "game/enemies/DamageReceiver.h"
#include "game/enemies/Robot_AI.h"
#include "game/enemies/SoldierController.h"
#include "game/enemies/projectiles/BulletGenrator.h"
#include "game/enemies/projectiles/BulletType.h"
#include "game/enemies/projectiles/MyBullet.h"
#include "game/enemies/projectiles/RaycastShoot.h"
#include "game/game_fixture.h"
#include "game/state/MyGameprefs.h"

#include <functional>

namespace {

using engine::GameObject;

// Stands in for the enemy kinds that receive bullets by tag (tanks, statues, mail boxes, drones):
// records what reached it through the typed hit interface.
class HitLog : public engine::Component, public DamageReceiver {
    ENGINE_COMPONENT(HitLog)
public:
    // Deliveries since creation; each test case makes a new HitLog, so it starts from 0.
    int hits = 0;
    // Only the latest hit is kept, which is enough for bulletHits to check its source.
    Hit last;
    void ReceiveHit(const Hit& hit) override {
        ++hits;
        last = hit;
    }
};

// Fixture that builds two guns, a flamer and a shield under the dinosaur's model, all switched
// off, and lets the content builders add the weapon components and bullet pools. Tests switch the
// guns on through GunsStatus and fire through pools, then look at the bullets, at the shared shot
// counter or at the target.
class WeaponsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The shot counter is static, so without this reset a test would start at the child where
        // the previous one stopped, and playerBullet(0) would not be the first bullet fired.
        BulletGenrator::mb_ulletCount = 0;
        GameObject* model = &health->gameObject();
        GameObject* aim = GameObject::create("TargetPoint", model);
        aim->transform().setLocalPosition({0.0f, 5.0f, 60.0f});
        health->TargetPoint = aim;
        for (const char* name : {"Muzzle_L", "Muzzle_R"}) {
            GameObject* gun = GameObject::create(std::string("Gun") + name, model);
            gun->setActive(false);
            GameObject* muzzle = GameObject::create(name, gun);
            // Character 7 of "Muzzle_L" is the L, which puts that muzzle at x = -2 and the other
            // at x = 2.
            muzzle->transform().setLocalPosition({name[7] == 'L' ? -2.0f : 2.0f, 5.0f, 0.0f});
            health->mg_Guns.emplace_back(gun);
        }
        GameObject* flamer = GameObject::create("Flamer", model);
        flamer->transform().setLocalPosition({0.0f, 5.0f, 2.0f});
        flamer->setActive(false);
        health->mg_Flammer = flamer;
        GameObject* shield = GameObject::create("Shield", model);
        shield->setActive(false);
        health->mg_ShieldEffect = shield;
        flow->mg_BtnFlammer = GameObject::create("Btn_Flammer");
        flow->mg_BtnFlammer->setActive(false);
        // Called once the guns, flamer and shield hang under the model and health refers to them;
        // the pools follow under a root of their own, which lets a test destroy them separately.
        content::weapons::addDinoWeapons(*model);
        pools = content::weapons::buildBulletPools(*GameObject::create("Battle"));
        frames(1);
    }
    // Counts by type name over the active scene's components. The pool test expects the full
    // number before a shot is fired, so bullets waiting in the pool have to be counted too.
    int liveBullets() {
        int n = 0;
        for (engine::Component* c : engine.scenes().activeScene().components()) {
            if (c->typeName() == "MyBullet") ++n;
        }
        return n;
    }
    // The index is the child's place under AllBullets, the order in which shots take bullets: with
    // the counter at 0, the first volley uses children 0 and 1.
    MyBullet* playerBullet(int i) {
        return pools->AllBullets->child(static_cast<std::size_t>(i))->getComponent<MyBullet>();
    }
    // Rounds to the nearest whole frame at 60 per second, so 1.6 s is 96 frames and 0.2 s is 12.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    BulletType* pools = nullptr;
};

TEST_F(WeaponsTest, PoolsNeverGrowAndThePlayerIndexWrapsAfterTheLastBullet) {
    const int pooled = BulletType::kPlayerPoolSize + content::weapons::kEnemyPoolSize;
    ASSERT_EQ(liveBullets(), pooled);
    health->GunsStatus(true);
    frames(1);
    // The fixture does not fill ShootPoint itself. Once the guns are on and a frame has run it
    // must hold one entry per muzzle, which is what makes each volley two shots.
    ASSERT_EQ(health->ShootPoint.size(), 2u);
    for (int volley = 0; volley < 200; ++volley) {
        pools->ShootFromDino();
        // The counter may rest at 48, one past the last child, until the next shot wraps it, so
        // the bound is the pool size itself.
        EXPECT_LT(BulletGenrator::mb_ulletCount, BulletType::kPlayerPoolSize + 1);
        frames(1);
    }
    EXPECT_EQ(liveBullets(), pooled);
    EXPECT_EQ(pools->AllBullets->childCount(), static_cast<std::size_t>(BulletType::kPlayerPoolSize));
    EXPECT_GE(pools->AllBullets_Ai->childCount(), static_cast<std::size_t>(BulletType::kEnemyPoolMin));
    // 400 shots through 48 bullets: the index wrapped and continues from 400 mod 48.
    EXPECT_EQ(BulletGenrator::mb_ulletCount, 400 % 48);

    // Starts a volley on the last child so that the wrap falls between its two shots.
    BulletGenrator::mb_ulletCount = 47;
    pools->ShootFromDino();
    EXPECT_EQ(BulletGenrator::mb_ulletCount, 1);  // child 47, then child 0
}

TEST_F(WeaponsTest, HeldGunButtonFiresAtOnceThenEveryFifthOfASecondUntilReleased) {
    health->GunsStatus(true);
    frames(1);
    pools->StartShooting();
    EXPECT_TRUE(pools->CanShoot);
    EXPECT_EQ(BulletGenrator::mb_ulletCount, 2);  // one bullet per muzzle at the press
    seconds(1.0f);
    // The volley at the press plus five more at 0.2 s steps makes six volleys of two. Twelve is
    // below the pool size, so the counter has not wrapped and still equals the shots fired.
    EXPECT_EQ(BulletGenrator::mb_ulletCount, 2 * 6);
    pools->StopShooting();
    seconds(1.0f);
    EXPECT_EQ(BulletGenrator::mb_ulletCount, 2 * 6);
    EXPECT_FALSE(pools->CanShoot);
}

TEST_F(WeaponsTest, ABulletHittingNothingReturnsToThePoolAfterItsRange) {
    health->GunsStatus(true);
    frames(1);
    pools->ShootFromDino();
    MyBullet* shot = playerBullet(0);
    ASSERT_TRUE(shot->gameObject().activeSelf());
    // 320 units in 1.6 s is 200 units per second, so the range of 350 is used up after 1.75 s. The
    // two waits read the bullet at 1.6 s and 1.9 s, on either side of that moment.
    seconds(1.6f);  // 320 of 350 units
    EXPECT_TRUE(shot->gameObject().activeSelf());
    EXPECT_TRUE(shot->canMove);
    seconds(0.3f);
    EXPECT_FALSE(shot->gameObject().activeSelf());
    EXPECT_FALSE(shot->canMove);
    // Distance and local position must be cleared on return, or the next shot from this child
    // would start with part of its range already spent.
    EXPECT_EQ(shot->dist, 0.0f);
    EXPECT_EQ(shot->transform().localPosition(), glm::vec3(0.0f));
}

TEST_F(WeaponsTest, AFiredBulletKnocksATreeAheadAndScoresItForTheBullet) {
    health->GunsStatus(true);
    frames(1);
    // The muzzles face the aim point 60 ahead; a tree stands between.
    GameObject* tree = GameObject::create("Palm");
    tree->setTag("Tree_Palm");
    tree->setLayer(content::layers::kProps);
    // The shots close in from x = -2 and 2 towards x = 0 at z = 60, so at z = 35 they are about
    // 0.83 off the middle, well inside the 8 wide box. Both can hit the tree.
    tree->transform().setPosition({0.0f, 5.0f, 35.0f});
    tree->addComponent<engine::BoxCollider>(glm::vec3(8.0f, 10.0f, 2.0f));
    frames(1);
    pools->ShootFromDino();
    seconds(0.4f);
    // The tree was created without a Rigidbody, so finding one shows that the hit added it.
    EXPECT_NE(tree->getComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(DinoCollider::Count_Trees, 1);
    // The changed tag keeps a tree from scoring twice: two bullets were fired, yet the count is 1
    // and their scores add up to 5.
    EXPECT_EQ(tree->tag(), "SecondHit");
    EXPECT_EQ(main->ScoreInGame, 0);  // the points stay with the bullet
    int bulletScore = 0;
    // Either bullet may arrive first, so the scores are summed instead of expecting the 5 on a
    // particular one.
    for (int i = 0; i < 2; ++i) bulletScore += playerBullet(i)->ScoreInGame;
    EXPECT_EQ(bulletScore, 5);
    seconds(0.6f);
    // Only 1.0 s has passed, less than the 1.75 s a bullet needs to use up its range, so it was
    // the hit that sent both back.
    EXPECT_FALSE(playerBullet(0)->gameObject().activeSelf());
    EXPECT_FALSE(playerBullet(1)->gameObject().activeSelf());
}

TEST_F(WeaponsTest, HitRulesFollowTheTagOfWhatWasHit) {
    // One row per tag. make must run before measure, because measure reads through the pointers
    // that make fills in.
    struct Case {
        const char* tag;
        std::function<GameObject*()> make;  // the object hit
        std::function<float()> measure;     // what the hit changes
        float change;
        bool blood;
    };
    // Captured by reference in the rows below, so they must outlive the table. Each is set by its
    // own row's make and dangles once that row's target is destroyed.
    Robot_AI* robot = nullptr;
    SoldierController* soldier = nullptr;
    AttackDino* rival = nullptr;
    HitLog* log = nullptr;
    // Builds a make function for targets that only record hits. The tag is captured as a pointer,
    // which is fine for the string literals passed here, and log is shared by the four rows.
    const auto receiver = [&](const char* tag) {
        return [&log, tag] {
            GameObject* o = GameObject::create(tag);
            o->setTag(tag);
            log = o->addComponent<HitLog>();
            return o;
        };
    };
    const auto bulletHits = [&] {
        // The -1 makes a hit from another source fail the row. A change of exactly 1 also needs a
        // new HitLog to read 0, so a default Hit must carry HitSource::Bullet.
        return log->last.source == HitSource::Bullet ? static_cast<float>(log->hits) : -1.0f;
    };
    const Case cases[] = {
        {"militarytanker", receiver("militarytanker"), bulletHits, 1.0f, false},
        {"wallstatue", receiver("wallstatue"), bulletHits, 1.0f, false},
        {"MailBox", receiver("MailBox"), bulletHits, 1.0f, false},
        {"Drone_Heli", receiver("Drone_Heli"), bulletHits, 1.0f, false},
        {"Robot",
         [&] {
             GameObject* o = GameObject::create("Robot");
             o->setTag("Robot");
             robot = o->addComponent<Robot_AI>();
             return o;
         },
         [&] { return robot->TankHealth; }, -1.0f, false},
        {"Soldier",
         [&] {
             GameObject* o = GameObject::create("Soldier");
             o->setTag("Soldier");
             soldier = o->addComponent<SoldierController>();
             return o;
         },
         [&] { return soldier->personHealth; }, -health->MakeDamage, false},
        {"Animal part under a rival dinosaur",
         [&] {
             GameObject* o = GameObject::create("Rival");
             o->setTag("AttackDino");
             rival = o->addComponent<AttackDino>();
             // The bullet strikes the tagged leg, but the health lost is that of the AttackDino on
             // its parent. The next row hits the body itself, which shows blood and costs no
             // health.
             GameObject* leg = GameObject::create("Leg", o);
             leg->setTag("Animal_Leg");
             return leg;
         },
         [&] { return rival->mf_Health; }, -5.0f, false},
        {"rival dinosaur body",
         [&] {
             GameObject* o = GameObject::create("Rival");
             o->setTag("AttackDino");
             rival = o->addComponent<AttackDino>();
             return o;
         },
         [&] { return rival->mf_Health; }, 0.0f, true},
        {"Tree_Palm (scored as a smash)",
         [&] {
             GameObject* o = GameObject::create("Palm");
             o->setTag("Tree_Palm");
             return o;
         },
         [&] { return static_cast<float>(DinoCollider::Count_Trees); }, 1.0f, false},
        {"House (scored as a smash)",
         [&] {
             GameObject* o = GameObject::create("House");
             o->setTag("House");
             GameObject::create("Ruin", o)->setActive(false);
             return o;
         },
         [&] { return static_cast<float>(DinoCollider::Count_House); }, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The smash counters are static, so they are cleared for each row.
        DinoCollider::ResetCounters();
        GameObject* target = c.make();
        frames(1);
        MyBullet* shot = playerBullet(0);
        // Puts the bullet in flight by hand, without guns or aiming, so that HitObject alone
        // decides the result.
        shot->canMove = true;
        shot->gameObject().setActive(true);
        const float before = c.measure();
        shot->HitObject(*target);
        EXPECT_FLOAT_EQ(c.measure() - before, c.change);
        EXPECT_FALSE(shot->canMove);
        EXPECT_EQ(shot->BloodParticle->activeSelf(), c.blood);
        EXPECT_EQ(shot->ExploPtcl->activeSelf(), !c.blood);
        // Long enough for the effect to end and bullet 0 to return to the pool, where the next row
        // takes it again.
        seconds(0.55f);
        EXPECT_FALSE(shot->gameObject().activeSelf());
        EXPECT_FALSE(shot->ExploPtcl->activeSelf());
        EXPECT_FALSE(shot->BloodParticle->activeSelf());
        // For the leg the parent has to go, otherwise the rival would stay in the scene for the
        // later rows.
        GameObject::destroy(target->parent() ? target->parent() : target);
        frames(1);
    }
}

TEST_F(WeaponsTest, FlamerComesWithTheGunsOnlyWhenOwned) {
    for (int owned : {0, 1}) {
        SCOPED_TRACE(owned);
        MyGameprefs::_iFlamerOwned(owned);
        // GunsStatus(false) leaves the flamer on, so both objects are switched off by hand to show
        // that GunsStatus(true) is what turns them on.
        health->mg_Flammer->setActive(false);
        flow->mg_BtnFlammer->setActive(false);
        health->GunsStatus(true);
        for (const auto& gun : health->mg_Guns) EXPECT_TRUE(gun->activeSelf());
        EXPECT_EQ(health->mg_Flammer->activeSelf(), owned == 1);
        EXPECT_EQ(flow->mg_BtnFlammer->activeSelf(), owned == 1);
        health->GunsStatus(false);
        EXPECT_EQ(health->mg_Flammer->activeSelf(), owned == 1);  // switching the guns off keeps the flamer
    }
}

TEST_F(WeaponsTest, FlameRayBurnsOnlyRivalDinosaursWithinItsReach) {
    MyGameprefs::_iFlamerOwned(1);
    health->GunsStatus(true);
    frames(2);
    ASSERT_EQ(health->scr_raycast.size(), 1u);
    RaycastShoot* nozzle = health->scr_raycast[0].get();
    const glm::vec3 from = nozzle->transform().position();
    // A unit vector from the nozzle to the aim point, so each row's distance is in world units
    // along the flame ray.
    const glm::vec3 ahead = glm::normalize(health->TargetPoint->transform().position() - from);
    struct Case {
        const char* tag;
        float distance;
        float loss;
    };
    // The same part loses 25 at 100 units and nothing at 260, so the reach ends in between. The
    // House row keeps the rival as parent and changes only the tag, showing that the tag decides.
    const Case cases[] = {{"Animal_Body", 100.0f, 25.0f}, {"Animal_Body", 260.0f, 0.0f}, {"House", 100.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.distance));
        GameObject* root = GameObject::create("Rival");
        auto* rival = root->addComponent<AttackDino>();
        GameObject* part = GameObject::create("Body", root);
        part->setTag(c.tag);
        part->transform().setPosition(from + ahead * c.distance);
        part->addComponent<engine::BoxCollider>(glm::vec3(12.0f));
        frames(1);
        const float before = rival->mf_Health;
        pools->ShootFlameFromDino();
        EXPECT_FLOAT_EQ(before - rival->mf_Health, c.loss);
        // A box left at 100 units would stand in front of the one at 260 and take the ray in its
        // place.
        GameObject::destroy(root);
        frames(1);
    }
}

TEST_F(WeaponsTest, ASecondShieldThreeSecondsLaterStillEndsSevenSecondsAfterTheFirst) {
    health->Set_ShieldPower();
    EXPECT_TRUE(health->mg_ShieldEffect->activeSelf());
    EXPECT_TRUE(dino->Is_InShieldPower);
    seconds(3.0f);
    health->Set_ShieldPower();
    // 3.0 + 3.9 = 6.9 s after the first shield, just before its end; the second one alone would
    // last until 10 s.
    seconds(3.9f);
    EXPECT_TRUE(dino->Is_InShieldPower);
    seconds(0.2f);  // 7.1 s after the first
    EXPECT_FALSE(dino->Is_InShieldPower);
    EXPECT_FALSE(health->mg_ShieldEffect->activeSelf());
    seconds(3.0f);  // the second delayed end finds it already off
    EXPECT_FALSE(dino->Is_InShieldPower);
}

TEST_F(WeaponsTest, GunsComeOnWhenTheCountdownReachesZero) {
    flow->Text_Timer = GameObject::create("Text_Timer")->addComponent<engine::Text>();
    GameObject* popup = GameObject::create("mg_GunActivatePopup");
    popup->setActive(false);
    flow->mg_GunActivatePopup = popup;
    flow->Show_GunActivate();
    const char* expected[] = {"3 sec", "2 sec", "1 sec"};
    // The offset puts the readings at 0.15, 1.15, 2.15 and 3.15 s, away from the ticks on whole
    // seconds, so a frame of drift cannot change the text that is read.
    seconds(0.15f);
    for (const char* text : expected) {
        SCOPED_TRACE(text);
        EXPECT_EQ(flow->Text_Timer->text(), text);
        EXPECT_FALSE(health->mg_Guns[0]->activeSelf());
        seconds(1.0f);
    }
    EXPECT_EQ(flow->Text_Timer->text(), "0 sec");
    EXPECT_TRUE(health->mg_Guns[0]->activeSelf());
    EXPECT_TRUE(health->mg_Guns[1]->activeSelf());
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(WeaponsTest, MissingPoolsOrBulletsAreLoggedNotFatal) {
    // The guns must come on while the pools still exist, as the shot below needs a filled
    // ShootPoint.
    health->GunsStatus(true);
    frames(1);
    engine::LogCapture cap;
    GameObject::destroy(&pools->gameObject());
    // Lets the destruction take effect. From here on the fixture's pools pointer dangles and must
    // not be used; the assertion below confirms that the shot really meets a missing pool.
    frames(1);
    ASSERT_EQ(BulletType::mee, nullptr);
    health->ShootPoint[0]->shootBullet(nullptr);
    EXPECT_TRUE(cap.contains("no player bullet pool"));
}

}  // namespace
