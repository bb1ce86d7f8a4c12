// The rival dinosaur: waking, the chase over the navigation mesh, the bite and the gun pairs, the
// damage it takes, and its death.
#include "rival_fixture.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using State = AttackDino::e_AnimState;

// Gives an empty string when the rival has no animator, so a comparison with a clip name fails
// instead of following a null pointer.
const char* machineState(const AttackDino& r) { return r.m_Animator ? r.m_Animator->currentState().c_str() : ""; }

}  // namespace

class AttackDinoTest : public RivalFixture {};

// Two switches are tested together: whether the rival may wake (level started, player within 100)
// and whether it then chases. The last case separates them, as it plays the Run clip but must hold
// its place.
TEST_F(AttackDinoTest, WakesOnlyWithinResponseDistanceOnceTheLevelRuns) {
    struct Case {
        const char* what;
        float distance;
        bool started;
        AttackDino::e_DinoBehavior behavior;
        bool moves;
        const char* animation;
    };
    const Case cases[] = {
        {"far away stays put", 130.0f, true, AttackDino::e_DinoBehavior::AttackPlayerDino, false, "Idle"},
        {"close runs at the player", 90.0f, true, AttackDino::e_DinoBehavior::AttackPlayerDino, true, "Run"},
        {"close before the level starts", 90.0f, false, AttackDino::e_DinoBehavior::AttackPlayerDino, false, "Idle"},
        {"close but only reacting", 90.0f, true, AttackDino::e_DinoBehavior::AttackOthers, false, "Run"},
    };
    buildGround();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The level is held stopped while the rival is made and set up, so the second that is
        // measured begins with the case's own distance and behaviour.
        flow->Is_GameStarted = false;
        AttackDino* r = rival({0.0f, 0.0f, c.distance}, false);
        // Lies between the two distances used, so 130 is out of range and 90 is inside it.
        r->_fDisttoRespond = 100.0f;
        r->m_DinoBehavior = c.behavior;
        flow->Is_GameStarted = c.started;
        seconds(1.0f);
        EXPECT_STREQ(machineState(*r), c.animation);
        if (c.moves) {
            // A whole second of running must close more than 8 units: from 90 it has to end below
            // 82. The start-up of the run is thus not mistaken for a chase.
            EXPECT_LT(distanceToPlayer(*r), c.distance - 8.0f);
            EXPECT_EQ(r->m_AnimState, State::Run);
        } else {
            EXPECT_NEAR(distanceToPlayer(*r), c.distance, 0.5f);
        }
        // One frame runs after the removal, before the next case puts its own rival in the same
        // scene.
        engine::GameObject::destroy(&r->gameObject());
        frames(1);
    }
}

// Runs one whole cycle for a biting and then an armed rival: approach, halt at attack distance,
// wear the player down, and take up the chase again when the player leaves.
TEST_F(AttackDinoTest, StopsFortyAwayFacingThePlayerAndAttacks) {
    buildGround();
    struct Case {
        bool guns;
        State standing;
        const char* animation;
    };
    // The standing pose is what differs: a biter halts in its Attack state, while an armed rival
    // halts in Idle and leaves the harm to its guns.
    for (const Case& c : {Case{false, State::Attack, "Attack"}, Case{true, State::Idle, "Idle"}}) {
        SCOPED_TRACE(c.guns ? "with guns" : "biting");
        // Both lines undo the previous pass, which took health from the player and left the
        // dinosaur at (-60, 0, -20).
        health->DinoHealth = 100.0f;
        dino->transform().setPosition(glm::vec3(0.0f));
        AttackDino* r = rival({30.0f, 0.0f, 95.0f}, c.guns);
        // The start is about 99.6 from the player (30 across, 95 along). The 600 frames are a
        // limit, so a rival that never arrives ends in the assertion below and not in an endless
        // loop.
        for (int i = 0; i < 600 && !r->_isReached; ++i) frames(1);
        ASSERT_TRUE(r->_isReached);
        EXPECT_NEAR(distanceToPlayer(*r), AttackDino::kAttackDistance, 4.0f);
        EXPECT_EQ(r->m_AnimState, c.standing);
        EXPECT_TRUE(r->m_Agent->isStopped());
        // Long enough for at least one bite or one gun pair, which the check that some health was
        // lost depends on.
        seconds(3.0f);
        EXPECT_STREQ(machineState(*r), c.animation);
        // It stays there and turns to the player.
        EXPECT_NEAR(distanceToPlayer(*r), AttackDino::kAttackDistance, 5.0f);
        const glm::vec3 toPlayer = glm::normalize(dino->transform().position() - r->transform().position());
        // A dot product above 0.9 means the facing is within about 26 degrees of the player.
        EXPECT_GT(glm::dot(r->transform().forward(), toPlayer), 0.9f);
        // The bite event of the attack clip, or the gun pairs, wore the player down in steps of 5 or 4.
        const float lost = 100.0f - health->DinoHealth;
        const float step = c.guns ? AttackDino::kGunPairDamage : AttackDino::kBiteDamage;
        EXPECT_GT(lost, 0.0f);
        // Checks the size of each step without fixing how many landed: three bites take 15, and 15
        // modulo 5 is 0. The health values are whole numbers, which a float holds exactly, so
        // rounding can't leave a remainder just under a full step.
        EXPECT_NEAR(std::fmod(lost, step), 0.0f, 1e-3f);
        // The player gets away: it runs again.
        dino->transform().setPosition(glm::vec3(-60.0f, 0.0f, -20.0f));
        // The new spot is roughly 90 away from where the rival halted, well past its attack
        // distance, so half a second must be enough to clear the reached flag and go back to
        // running.
        seconds(0.5f);
        EXPECT_FALSE(r->_isReached);
        EXPECT_EQ(r->m_AnimState, State::Run);
        EXPECT_STREQ(machineState(*r), "Run");
        engine::GameObject::destroy(&r->gameObject());
        frames(1);
    }
}

// Calls the bite directly under each condition and looks at all its effects together: health, bar,
// red flash and level failure. A blocked bite must leave every one of them as it was.
TEST_F(AttackDinoTest, BiteTakesFiveThroughTheHealthBarUnlessBlocked) {
    flow->Is_GameStarted = false;  // no chase: the steps are driven by hand
    struct Case {
        const char* what;
        float healthBefore;
        bool shield, missionCompleting, failed;
        float healthAfter;
        bool flash, fails;
    };
    const Case cases[] = {
        {"plain bite", 100.0f, false, false, false, 95.0f, true, false},
        {"shielded", 100.0f, true, false, false, 100.0f, false, false},
        {"mission completing", 100.0f, false, true, false, 100.0f, false, false},
        {"level already failed", 100.0f, false, false, true, 100.0f, false, true},
        {"last bite empties the bar", 5.0f, false, false, false, 0.0f, true, true},
    };
    AttackDino* r = rival({0.0f, 0.0f, 40.0f}, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        health->DinoHealth = c.healthBefore;
        // The health was written straight to its field, so the bar has to be brought in line by
        // hand. Otherwise it could still show 0.95 from the plain bite when the shielded case
        // expects 1.0.
        dino->RefreshHealthBar();
        dino->Is_InShieldPower = c.shield;
        PlayArea::IsIn_missionComplete = c.missionCompleting;
        timer->Is_LevelFail = c.failed;
        // Cleared so that a visible blood image afterwards can only come from this case's bite.
        bloodImage->setAlpha(0.0f);
        r->DamgetoPlayer();
        // Short enough that the flash is still showing when its alpha is read below, and long
        // enough for the last bite to have failed the level.
        seconds(0.3f);
        EXPECT_FLOAT_EQ(health->DinoHealth, c.healthAfter);
        EXPECT_NEAR(dino->HealthObj_ui->fillAmount(), c.healthAfter / 100.0f, 1e-4f);
        EXPECT_EQ(bloodImage->color().w > 0.0f, c.flash);
        // The two rows that expect failure differ: one starts out failed and must stay so, while
        // the last starts unfailed and is failed by the bite that takes 5 down to 0.
        EXPECT_EQ(timer->Is_LevelFail, c.fails);
        seconds(0.6f);  // the flash is over
    }
    // The flag is static and outlives the fixture, so a value left set would block bites in later
    // tests.
    PlayArea::IsIn_missionComplete = false;
}

// Follows one firing timer without restarting it. Pairs land about 1, 4, 7, 10 and 13 s after the
// call, and the waits are chosen to stop just before or just after those moments.
TEST_F(AttackDinoTest, GunsFireAPairEveryThreeSecondsFromThePool) {
    flow->Is_GameStarted = false;  // no chase: the steps are driven by hand
    AttackDino* r = rival({0.0f, 0.0f, 40.0f}, true);
    // Must hold before the first fire position is indexed further down.
    ASSERT_EQ(r->mt_FirePos.size(), 2u);
    r->ShootwithDelay();
    EXPECT_TRUE(r->mb_CanShoot);
    seconds(0.9f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);
    seconds(0.2f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 96.0f);
    // The index advances by one for each pair, not by two: it reads 2 after the first pair and 4
    // after the third. The first pair uses pool children 2 and 1.
    EXPECT_EQ(r->BulletCount, 2);
    EXPECT_TRUE(pool->child(2)->activeSelf());
    EXPECT_TRUE(pool->child(1)->activeSelf());
    EXPECT_FALSE(pool->child(3)->activeSelf());
    EXPECT_NEAR(glm::length(pool->child(2)->transform().position() - r->mt_FirePos[0]->transform().position()), 0.0f,
                1e-3f);
    // Brings the clock to about 3.9 s, just short of the second pair, so the unchanged 96 shows
    // the interval is not shorter than it should be.
    seconds(2.8f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 96.0f);
    seconds(0.2f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 92.0f);
    // Shielded: the pair flies but takes nothing.
    dino->Is_InShieldPower = true;
    seconds(3.0f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 92.0f);
    // The count still moves on under the shield, which proves that the third pair was fired and
    // only its damage was withheld.
    EXPECT_EQ(r->BulletCount, 4);
    dino->Is_InShieldPower = false;
    // The index wraps after 20 back to 2 (reset to 1, then advanced).
    r->BulletCount = 21;
    seconds(3.0f);
    EXPECT_EQ(r->BulletCount, 2);
    EXPECT_FLOAT_EQ(health->DinoHealth, 88.0f);
    // Dead: the timer runs on but does no harm.
    r->ApplyDamage(1000.0f);
    // Covers the moment of the fifth pair, which would have taken the player to 84 had the rival
    // been alive.
    seconds(3.0f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 88.0f);
}

// Checks the halving twice over: by the health left after one hit, and by the exact number of hits
// needed to kill.
TEST_F(AttackDinoTest, LosesHalfOfEveryHit) {
    flow->Is_GameStarted = false;  // no chase: the steps are driven by hand
    struct Case {
        const char* what;
        float hit;
        int hitsToDie;
    };
    // A hit of 10 takes 5, so 100 health lasts 20 hits; a hit of 50 takes 25, so it lasts 4.
    for (const Case& c : {Case{"player bullets", 10.0f, 20}, Case{"flame pulses", 50.0f, 4}}) {
        SCOPED_TRACE(c.what);
        AttackDino* r = rival({0.0f, 0.0f, 60.0f}, false);
        r->ApplyDamage(c.hit);
        EXPECT_FLOAT_EQ(r->mf_Health, 100.0f - c.hit / 2.0f);
        // The bar shows health by its width: 95 left gives a scale of 0.95, and 75 left gives
        // 0.75.
        EXPECT_FLOAT_EQ(r->mg_HealthObj->transform().localScale().x, (100.0f - c.hit / 2.0f) / 100.0f);
        // Starts at 1 because one hit has already landed, and stops one short of the kill. For 20
        // hits it adds 18, which makes 19 in all and leaves 5 health.
        for (int i = 1; i < c.hitsToDie - 1; ++i) r->ApplyDamage(c.hit);
        EXPECT_NE(r->m_AnimState, State::Died);
        r->ApplyDamage(c.hit);
        EXPECT_EQ(r->m_AnimState, State::Died);
        EXPECT_FLOAT_EQ(r->mf_Health, 0.0f);
        engine::GameObject::destroy(&r->gameObject());
        frames(1);
    }
}

// Follows a single death in order: the credit given at once, the animation, later hits that must
// not pay again, then the smoke and the removal, each checked shortly before and after it is due.
TEST_F(AttackDinoTest, DiesOnceWithTheKillCreditThenSmokesAndIsRemoved) {
    flow->Is_GameStarted = false;  // no chase: the steps are driven by hand
    AttackDino* r = rival({0.0f, 0.0f, 60.0f}, false);
    engine::GameObject& obj = r->gameObject();
    // The marker is switched on first, so that finding it off after the death is a result and not
    // its starting state.
    r->Set_EnemyPoit();
    EXPECT_TRUE(r->mg_EnemyPoint->activeSelf());
    const int done = mission->TargetCountDone;
    const int score = main->ScoreInGame;
    // Must exist before the fatal hit, as the death message is logged during that call.
    engine::LogCapture log;
    // Halved to 150, which is still more than the full 100, so this one hit kills.
    r->ApplyDamage(300.0f);
    EXPECT_TRUE(log.contains("---- Dead"));
    EXPECT_EQ(DinoCollider::Count_Animals, 1);
    EXPECT_EQ(main->ScoreInGame, score + AttackDino::kKillPoints);
    EXPECT_EQ(mission->TargetCountDone, done + 1);
    EXPECT_EQ(floatingTexts(), 1);
    EXPECT_EQ(obj.tag(), "SecondHit");
    EXPECT_EQ(obj.layer(), DinoCollider::kHitLayer);
    EXPECT_FALSE(r->mg_EnemyPoint->activeSelf());
    EXPECT_FALSE(r->mg_HealthObj->parent()->activeSelf());
    EXPECT_FALSE(r->m_Agent->enabled());
    // The state machine needs some frames to move into the death clip; the checks above need none,
    // because the call itself makes those changes.
    frames(12);
    EXPECT_STREQ(machineState(*r), "Die");
    // More hits after death change nothing.
    r->ApplyDamage(10.0f);
    r->ApplyDamage(50.0f);
    EXPECT_EQ(DinoCollider::Count_Animals, 1);
    EXPECT_EQ(main->ScoreInGame, score + AttackDino::kKillPoints);
    EXPECT_EQ(mission->TargetCountDone, done + 1);
    // Counted from the twelve frames above, the smoke must appear between 1.7 and 1.9 s, and the
    // object must go between 6.7 and 7.1 s.
    seconds(1.7f);
    EXPECT_FALSE(r->mg_SmokeEffect->activeSelf());
    seconds(0.2f);
    EXPECT_TRUE(r->mg_SmokeEffect->activeSelf());
    seconds(4.8f);
    // The name is copied while the object still exists. After the removal neither the reference
    // nor the rival pointer may be used, so the last check has to search by name.
    const std::string name = obj.name();
    EXPECT_EQ(engine::GameObject::findAny(name), &obj);
    seconds(0.4f);
    EXPECT_EQ(engine::GameObject::findAny(name), nullptr);
}

// A copy inherits the gun parts as its source left them, so the source is given the opposite
// setting. The result is right only if the copy applies its own flag when it starts.
TEST_F(AttackDinoTest, GunsFollowTheGunSettingAtStart) {
    flow->Is_GameStarted = false;
    for (bool guns : {false, true}) {
        SCOPED_TRACE(guns ? "with guns" : "without");
        AttackDino* r = rival({0.0f, 0.0f, 60.0f}, !guns);  // the template says the opposite
        engine::GameObject* copy = engine::GameObject::instantiate(r->gameObject());
        auto* other = copy->getComponent<AttackDino>();
        // Has to be set before the frame below, in which the copy starts and shows or hides its
        // guns.
        other->mb_WithGuns = guns;
        frames(1);
        // An empty list would let the loop below pass without checking a single gun.
        ASSERT_EQ(other->mg_Guns.size(), 2u);
        for (const auto& gun : other->mg_Guns) EXPECT_EQ(gun->activeSelf(), guns);
        EXPECT_FALSE(other->mg_EnemyPoint->activeSelf());
        EXPECT_FLOAT_EQ(other->mf_Health, other->mf_MainHealth);
    }
}

TEST_F(AttackDinoTest, PlayerOutOfReachIsWatchedNotChasedOrAttacked) {
    // Two floors with a gap between them, like the arena and the city either side of its wall.
    for (float z : {-100.0f, 130.0f}) {
        engine::GameObject* floor = engine::GameObject::create("Floor");
        // Each slab is 200 deep with its top at height 0. Centred at -100 it covers z from -200 to
        // 0, and centred at 130 it covers 30 to 230, which leaves the 30 wide gap.
        floor->addComponent<engine::NavMeshSource>(engine::NavSourceKind::Walkable, glm::vec3(300.0f, 1.0f, 200.0f),
                                                   glm::vec3(0.0f, -0.5f, z));
    }
    engine::NavBuildSettings settings;
    // Cells of 1 are far finer than the gap of 30, so the two floors stay separate pieces of the
    // mesh.
    settings.cellSize = 1.0f;
    settings.cellHeight = 0.5f;
    ASSERT_TRUE(
        engine::Engine::get().service<engine::NavMesh>().buildFromScene(engine.scenes().activeScene(), settings));
    for (bool guns : {false, true}) {
        SCOPED_TRACE(guns ? "with guns" : "biting");
        health->DinoHealth = 100.0f;
        AttackDino* r = rival({0.0f, 0.0f, 60.0f}, guns);  // 60 away, 30 of it across the gap
        // Longer than the delay of about 1 s before a first gun pair and long enough for a bite,
        // so an attack across the gap would show up in the checks.
        seconds(4.0f);
        EXPECT_FALSE(r->_isReached);
        EXPECT_EQ(r->m_AnimState, State::Idle);
        // The rival must still be on its own floor, whose near edge is at z = 30.
        EXPECT_GT(r->transform().position().z, 30.0f);
        // A bullet taken from the pool would be active, so this catches guns that fire even if the
        // shot did no harm.
        for (std::size_t i = 0; i < pool->childCount(); ++i) EXPECT_FALSE(pool->child(i)->activeSelf()) << i;
        EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);
        engine::GameObject::destroy(&r->gameObject());
        frames(1);
    }
}

namespace {

// Every active mesh renderer at or below `o`.
void partsOf(engine::GameObject& o, std::vector<engine::MeshRenderer*>& out) {
    // Stops the whole branch here: an active child under an inactive parent is not collected,
    // since it isn't drawn either.
    if (!o.activeSelf()) return;
    if (auto* mr = o.getComponent<engine::MeshRenderer>()) out.push_back(mr);
    for (std::size_t i = 0; i < o.childCount(); ++i) partsOf(*o.child(i), out);
}

}  // namespace

// A rival's body parts count as one whole, left unposed while no camera can show it: the whole's
// sphere must hold every part in every pose its clips take, or a part at the edge of the view
// would be drawn where it was when the rival was last seen.
TEST_F(AttackDinoTest, EveryDesignsPartsStayInsideTheirWholeInEveryClip) {
    flow->Is_GameStarted = false;  // the clips are played here, not by the chase
    const std::vector<std::string>& designs = content::rivalTemplateNames();
    ASSERT_FALSE(designs.empty());
    for (std::size_t d = 0; d < designs.size(); ++d) {
        SCOPED_TRACE(designs[d]);
        const std::string name = "WholeRival" + std::to_string(d);
        // The design number is captured by value, so the builder keeps its own design however late
        // it is called and whatever the loop variable has become.
        engine::Resources::define(
            name, [d](engine::GameObject& root) { content::buildRival(root, static_cast<int>(d), false); });
        engine::GameObject* copy = engine::GameObject::instantiate(
            *engine::Resources::load(name), glm::vec3(10.0f, 0.0f, 20.0f), glm::quat(1, 0, 0, 0));
        frames(1);
        auto* r = copy->getComponent<AttackDino>();
        ASSERT_NE(r, nullptr);
        engine::GameObject* model =
            copy->transform().find("Model") ? &copy->transform().find("Model")->gameObject() : nullptr;
        ASSERT_NE(model, nullptr);
        std::vector<engine::MeshRenderer*> parts;
        partsOf(*model, parts);
        // Makes sure a real body was collected, as the sphere checks would say little about a
        // nearly empty list.
        ASSERT_GT(parts.size(), 20u);
        for (const char* clip : {"Idle", "Walk", "Run", "Attack", "Die"}) {
            SCOPED_TRACE(clip);
            ASSERT_TRUE(r->m_Animator->play(clip));
            float worst = -1.0f;  // the largest share of the whole's reach a part's sphere comes to
            for (int f = 0; f < 30; ++f) {
                engine.runFrame(0.05f);  // 1.5 s: past the end of every clip, the fall included
                // Read again each frame, because the part's sphere is in world space while the
                // whole's centre is stored in the model's own space and must be carried over for
                // the comparison.
                const glm::mat4& root = model->transform().localToWorld();
                // Takes the x scale for the whole reach, which holds only while the model is
                // scaled equally on every axis.
                const float scale = model->transform().lossyScale().x;
                for (engine::MeshRenderer* part : parts) {
                    // Zero would mean that the part belongs to no whole; the next test uses that
                    // value to take parts out of theirs.
                    ASSERT_GT(part->wholeLevelsUp(), 0) << part->gameObject().name();
                    const glm::vec3 centre(root * glm::vec4(part->wholeCentre(), 1.0f));
                    const float reach = part->wholeReach() * scale;
                    // One sphere lies inside another when centre distance plus inner radius is no
                    // more than the outer radius. With a reach of 10, a part 6 away with radius 2
                    // gives 0.8 and fits; a result above 1 sticks out.
                    const float out =
                        (glm::distance(part->worldBoundsCenter(), centre) + part->worldBoundsRadius()) / reach;
                    worst = std::max(worst, out);
                }
            }
            EXPECT_LE(worst, 1.0f);
            EXPECT_GT(worst, 0.3f) << "a sphere far wider than the rival keeps it posed when it need not be";
        }
        engine::GameObject::destroy(copy);
        frames(1);
    }
}

// Seen again after walking out of view, a rival shows the pose its clip has reached, as one that
// is not left unposed at all would: seen whole, or only its end at the edge of the view.
TEST_F(AttackDinoTest, ARivalSeenAgainShowsItsPresentPose) {
    engine::RenderOptions options;
    options.width = 160;
    options.height = 100;
    options.vsync = false;
    ASSERT_TRUE(engine::Renderer::get().init(options));
    engine::Renderer::get().setRenderScale(1.0f);
    // Keeps the rival from chasing, so its place is the same in every picture and only the clip
    // changes its look.
    flow->Is_GameStarted = false;
    engine::GameObject* eye = engine::GameObject::create("Eye");
    // A flat colour that the comparison further down uses to tell the rival from empty view.
    eye->addComponent<engine::Camera>()->setBackgroundColor({0.1f, 0.2f, 0.3f, 1.0f});
    eye->transform().setPosition({0.0f, 8.0f, 0.0f});
    const glm::vec3 at(0.0f, 0.0f, 30.0f);
    // The last view turned this many degrees from the rival (the view's half width is ~43).
    const auto turned = [&](float degrees) {
        // Swings the line from the eye to the rival about the vertical axis, so the downward tilt
        // stays the same. At 0 the eye looks straight at the rival, and at 180 the rival is behind
        // it.
        return eye->transform().position() +
               glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * (at - eye->transform().position());
    };
    // Makes a fresh rival, plays the same 40 frames of Walk and takes one picture. With
    // posedAlways it gives the reference; without it, the rival spends those frames out of view.
    const auto seen = [&](bool posedAlways, float lastTurn) {
        AttackDino* r = rival(at, false);
        // Turned so that its length runs across the picture, which lets one end reach into the
        // view while its middle is outside.
        r->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));  // side on
        if (posedAlways) {
            std::vector<engine::MeshRenderer*> parts;
            partsOf(r->gameObject(), parts);
            // Takes each part out of its whole, so the reference rival is not left unposed along
            // with it.
            for (engine::MeshRenderer* part : parts) part->setWhole(0, "", glm::vec3(0.0f), 0.0f);
        }
        r->m_Animator->play("Walk");
        for (int f = 0; f < 40; ++f) {
            eye->transform().lookAt(posedAlways ? at : turned(180.0f));
            frames(1);
            if (!posedAlways) {
                // Proves that the rival really was out of view: if anything had been drawn, its
                // pose could have been kept current and the comparison would show nothing.
                EXPECT_EQ(engine::Renderer::get().stats().meshInstances, 0) << f;
            }
        }
        // No frame is run between this turn and the capture, so the pose has to be brought up to
        // date for the picture itself.
        eye->transform().lookAt(turned(lastTurn));
        engine::PixelImage picture = engine::Renderer::get().capture();
        engine::GameObject::destroy(&r->gameObject());
        frames(1);
        return picture;
    };
    // 0 shows the rival in the middle and 38 just inside the edge. At 44 and 50 its centre is
    // beyond the half width of about 43, so only an end of the body is in view.
    for (float lastTurn : {0.0f, 38.0f, 44.0f, 50.0f}) {
        SCOPED_TRACE(lastTurn);
        const engine::PixelImage reference = seen(true, lastTurn);
        const engine::PixelImage again = seen(false, lastTurn);
        ASSERT_EQ(reference.rgba.size(), again.rgba.size());
        int rivalPixels = 0;
        int differing = 0;
        for (int y = 0; y < reference.height; ++y) {
            for (int x = 0; x < reference.width; ++x) {
                // The corner pixel stands for the background, so the rival must not cover that
                // corner in any of the views.
                if (reference.at(x, y) != reference.at(0, 0)) ++rivalPixels;
                if (reference.at(x, y) != again.at(x, y)) ++differing;
            }
        }
        // Without this, two pictures of empty background would match and the test would pass with
        // nothing seen.
        EXPECT_GT(rivalPixels, 20) << "some of the rival is in the view";
        EXPECT_EQ(differing, 0);
    }
}
