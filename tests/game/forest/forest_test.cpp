// The forest theme: its mission table, the forest dinosaur's moves and jump, the forest
// classification, and the forest branches of the level flow (level complete, unlock, fail).
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/forest/DinoCollider_F.h"
#include "game/forest/DinoCtrl_F.h"
#include "game/forest/ForestTaskScript.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/PlayArea.h"
#include "game/state/MyGameprefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using engine::GameObject;

// Builds the forest scene by hand: a manager with the level flow and timer, the fail popup and
// complete page, a mission, and a dinosaur with its scoring collider. Tests then write public
// fields, move the virtual controls or pass targets straight to the collider, run frames, and read
// the results back from the same pointers.
class ForestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is a fixture member, while the current store is reached through a static
        // pointer. It is set before any component is created and cleared in TearDown, before the
        // member dies.
        engine::Store::setCurrent(&store);
        GameObject* manager = GameObject::create("GameManager");
        flow = manager->addComponent<PlayArea>();
        timer = manager->addComponent<GameTimerHandler>();
        timer->Obj = manager;
        GameObject* failRoot = GameObject::create("FailPopupRoot");
        flow->PopUpLevelFail = GameObject::create("PopUpLevelFail", failRoot);
        flow->Failmsg_txt = GameObject::create("Failmsg_txt")->addComponent<engine::Text>();
        // The popup hangs under a hidden root, so the time-up test looks at the popup's parent to
        // see whether it was opened.
        failRoot->setActive(false);
        flow->LevelCompletePage = GameObject::create("LevelCompletePage");
        flow->LevelCompletePage->setActive(false);
        mission = GameObject::create("TaskObj")->addComponent<ForestTaskScript>();

        // The forest dinosaur: no rigid body (no ground here), a model with the walk clips, and its
        // scoring collider.
        GameObject* player = GameObject::create("PlayerDino");
        dino = player->addComponent<DinoCtrl_F>();
        GameObject* model = GameObject::create("DinoModel_0", player);
        clips = model->addComponent<engine::ClipPlayer>();
        for (const char* name : {"IdleNew", "WalkNew", "RunNew"}) {
            clips->addClip(std::make_shared<engine::AnimationClip>(name, 1.0f, engine::WrapMode::Loop));
        }
        dino->MyDino.emplace_back(model);
        GameObject* body = GameObject::create("Dino", player);
        collider = body->addComponent<DinoCollider_F>();
        collider->Text_ScoreInGame = GameObject::create("Text_ScoreInGame")->addComponent<engine::Text>();
        // This first frame runs after all the references above are wired, so no component meets a
        // half-built scene.
        frames(1);
    }
    void TearDown() override {
        // The axes are set through static calls, not on this fixture's engine. They go back to
        // zero here so that a stick pushed by one test does not move the dinosaur in the next.
        engine::Input::setVirtualAxis("Vertical", 0.0f);
        engine::Input::setVirtualAxis("Horizontal", 0.0f);
        engine::Store::setCurrent(nullptr);
    }

    // Steps are fixed at a sixtieth of a second, so 60 frames stand for one second of game time;
    // the timings in the tests below are counted this way.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.0f / 60.0f);
    }
    // CurrentLevel must be set before AssignTask, which looks the mission up by it. The flow is
    // marked as started last, once the requirements and the countdown are in place.
    void startLevel(int level) {
        mission->CurrentLevel = level;
        mission->AssignTask();
        flow->Is_GameStarted = true;
    }
    // A target of the forest: tagged, with its own rigid body unless `bodyless`.
    GameObject* target(const std::string& tag, bool bodyless = false) {
        // The counter is shared by all tags, so names stay unique within a test: a stag and then a
        // tree become Stag1 and Tree2.
        GameObject* o = GameObject::create(tag + std::to_string(++made));
        o->setTag(tag);
        o->addComponent<engine::BoxCollider>(glm::vec3(1.0f));
        // Gravity is off because there is no ground here to hold the target up.
        if (!bodyless) o->addComponent<engine::Rigidbody>()->setUseGravity(false);
        return o;
    }
    void hit(const std::string& tag, int times = 1) {
        // Each hit gets a fresh target, because the collider retags a target it has counted and
        // the same object would not score twice. The collider is called directly, so no physics
        // contact is needed.
        for (int i = 0; i < times; ++i) collider->CollionChecker(target(tag));
    }

    engine::Engine engine;
    engine::Store store;
    PlayArea* flow = nullptr;
    GameTimerHandler* timer = nullptr;
    ForestTaskScript* mission = nullptr;
    DinoCtrl_F* dino = nullptr;
    engine::ClipPlayer* clips = nullptr;
    DinoCollider_F* collider = nullptr;
    int made = 0;
};

// ---- The mission table ----

struct MissionCase {
    int level;
    int seconds;
    // The number of targets the level asks for, added up over all kinds.
    int target;
};

class ForestMissionTable : public ForestFixture, public ::testing::WithParamInterface<MissionCase> {};

// One AssignTask call has to fill both the mission's own time and the timer's countdown. The total
// is checked twice, as the stored TargetCount and as the sum of the single counters, so a counter
// changed without its total fails here.
TEST_P(ForestMissionTable, SetsTimeCountdownAndTargetTotal) {
    const MissionCase c = GetParam();
    mission->CurrentLevel = c.level;
    mission->AssignTask();
    EXPECT_EQ(mission->LevelTime, c.seconds);
    EXPECT_FLOAT_EQ(timer->mf_LevelCompleteTimer, static_cast<float>(c.seconds));
    EXPECT_EQ(mission->TargetCount, c.target);
    EXPECT_EQ(mission->RequiredSum(), c.target);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, ForestMissionTable,
                         ::testing::Values(MissionCase{1, 100, 3}, MissionCase{2, 200, 6}, MissionCase{3, 240, 9},
                                           MissionCase{4, 240, 11}, MissionCase{5, 300, 14}, MissionCase{6, 180, 5},
                                           MissionCase{7, 180, 10}, MissionCase{8, 180, 12}, MissionCase{9, 240, 14},
                                           MissionCase{10, 300, 17}));

// Checks how level 5 is split up, which the table test cannot see: 5 + 2 + 2 + 2 + 3 gives the 14
// listed there, and the other five kinds stay at zero.
TEST_F(ForestFixture, LevelFiveNeedsEveryKindOfItsTable) {
    mission->CurrentLevel = 5;
    mission->AssignTask();
    EXPECT_EQ(mission->Count_Stag, 5);
    EXPECT_EQ(mission->Count_Zebra, 2);
    EXPECT_EQ(mission->Count_Tree, 2);
    EXPECT_EQ(mission->Count_Sheep, 2);
    EXPECT_EQ(mission->Count_Prasaaurolophs, 3);
    EXPECT_EQ(mission->Count_Ankylosaurus + mission->Count_Stegosaurus + mission->Count_Apatosaurus +
                  mission->Count_Bear + mission->Count_Cow,
              0);
}

TEST_F(ForestFixture, LevelsOutsideTheTableSetNothing) {
    for (int level : {0, 11, -3}) {
        // 42 is a marker that no level uses as its time, so finding it again shows that the timer
        // was not written. No valid level is assigned first, so the zeros above show that nothing
        // was set, not that an older mission was cleared.
        timer->mf_LevelCompleteTimer = 42.0f;
        mission->CurrentLevel = level;
        mission->AssignTask();
        EXPECT_EQ(mission->RequiredSum(), 0) << level;
        EXPECT_EQ(mission->TargetCount, 0) << level;
        EXPECT_EQ(mission->LevelTime, 0) << level;
        EXPECT_FLOAT_EQ(timer->mf_LevelCompleteTimer, 42.0f) << level;
    }
}

// ---- Moving and jumping ----

TEST_F(ForestFixture, WalkRunAndBackOffScaleWithTheStick) {
    struct Case {
        float V;
        float unitsPerSecond;  // along the dinosaur's +X (negative: backwards)
    };
    // Speed does not rise evenly with the stick: 0.5 gives 3.75, 0.9 gives no movement at all, and
    // 1.0 gives 12.5. Backing off at full stick is slower than running, at 5.
    for (const Case c : {Case{0.5f, 3.75f}, Case{1.0f, 12.5f}, Case{-1.0f, -5.0f}, Case{0.9f, 0.0f}}) {
        dino->transform().setPosition(glm::vec3(0.0f));
        engine::Input::setVirtualAxis("Vertical", c.V);
        // Starting from the origin and running one second makes the x position equal to the speed.
        // One frame too many or too few would already miss the 0.05 tolerance, as even the slowest
        // case moves 0.0625 a frame.
        frames(60);
        EXPECT_NEAR(dino->transform().position().x, c.unitsPerSecond, 0.05f) << "V = " << c.V;
    }
}

// Both directions use the same WalkNew clip, so the reversed speed stays on the clip until
// something sets it back. Without that, walking forward after backing off would still play in
// reverse.
TEST_F(ForestFixture, BackingOffReversesTheWalkAndWalkingPlaysItForwardAgain) {
    engine::Input::setVirtualAxis("Vertical", -1.0f);
    frames(2);
    EXPECT_FLOAT_EQ(clips->speed("WalkNew"), -1.0f);
    engine::Input::setVirtualAxis("Vertical", 0.5f);
    frames(2);
    EXPECT_FLOAT_EQ(clips->speed("WalkNew"), 1.0f);
}

TEST_F(ForestFixture, TurnsAtFortyDegreesASecondPastTheDeadZone) {
    for (const float H : {-0.1f, -0.3f, -1.0f, 0.5f}) {
        // Starting at 90 degrees keeps the results between 50 and 130, clear of the wrap at 0 and
        // 360 that would spoil the subtraction.
        dino->transform().setEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
        engine::Input::setVirtualAxis("Horizontal", H);
        frames(60);
        const float turned = dino->transform().eulerAngles().y - 90.0f;
        // Past the dead zone the turn rate does not depend on how far the stick is pushed: -0.3
        // and -1.0 both turn 40 degrees in the second.
        const float expected = std::abs(H) <= 0.2f ? 0.0f : (H < 0.0f ? -40.0f : 40.0f);
        EXPECT_NEAR(turned, expected, 0.1f) << "H = " << H;
    }
}

TEST_F(ForestFixture, AJumpIsRefusedUntilOneSecondAfterTheLast) {
    // The fixture's dinosaur has no body, so the jump tests add one. With gravity off, the upward
    // speed left by a jump stays put and can be compared exactly.
    auto* body = dino->gameObject().addComponent<engine::Rigidbody>();
    body->setMass(250.0f);
    body->setUseGravity(false);
    frames(1);
    dino->JumpFromButton();
    EXPECT_TRUE(dino->Is_Jump);
    frames(2);
    const float lift = body->velocity().y;
    // The push acts as an impulse, so the speed is 3000 divided by the mass of 250, which is 12.
    EXPECT_NEAR(lift, 3000.0f / 250.0f, 0.01f);
    dino->JumpFromButton();  // mid-jump: no second impulse
    frames(2);
    EXPECT_NEAR(body->velocity().y, lift, 0.01f);
    // With the four frames already run this makes 64 since the first jump, just over the one
    // second during which another is refused.
    frames(60);
    EXPECT_FALSE(dino->Is_Jump);
    dino->JumpFromButton();
    frames(2);
    // The first jump's 12 is still there without gravity, so an accepted second jump adds up to
    // 24.
    EXPECT_NEAR(body->velocity().y, 2.0f * lift, 0.01f);
}

TEST_F(ForestFixture, TheJumpControlJumpsAndIsResetLikeSpace) {
    auto* body = dino->gameObject().addComponent<engine::Rigidbody>();
    body->setUseGravity(false);
    frames(1);
    engine::Input::setVirtualButton("Jump", true);
    frames(1);
    // The button is held for a single frame and released, so the later frames show the flag
    // running out by itself and not a held button.
    engine::Input::setVirtualButton("Jump", false);
    EXPECT_TRUE(dino->Is_Jump);
    frames(3);
    EXPECT_GT(body->velocity().y, 0.0f);
    frames(62);
    EXPECT_FALSE(dino->Is_Jump);  // a flag that stayed set would refuse every later jump
}

// ---- The forest classification ----

TEST_F(ForestFixture, StagsOfLevelOneTickUntilThreeThenOnlyScore) {
    startLevel(1);
    hit("Stag");
    EXPECT_EQ(collider->ScoreInGame, 50);
    EXPECT_EQ(collider->Count_Stag, 1);
    EXPECT_EQ(mission->TargetCountDone, 1);
    EXPECT_EQ(collider->Text_ScoreInGame->text(), "Score   50");
    hit("Stag", 2);
    EXPECT_EQ(mission->TargetCountDone, 3);
    EXPECT_TRUE(collider->Is_LeveComplete);
    // A fourth stag is past the requirement: score and counter still rise, to 200 and 4, but the
    // mission stays at three. The text is refreshed along with a tick, so it keeps showing 150.
    hit("Stag");
    EXPECT_EQ(collider->ScoreInGame, 200);
    EXPECT_EQ(collider->Count_Stag, 4);
    EXPECT_EQ(mission->TargetCountDone, 3);
    EXPECT_EQ(collider->Text_ScoreInGame->text(), "Score   150");  // no tick, no refresh
}

TEST_F(ForestFixture, AnAnimalAlreadyKnockedAwayCountsNoMore) {
    startLevel(1);
    GameObject* stag = target("Stag");
    collider->CollionChecker(stag);
    // The new tag is what stops a second count: the collider goes by tag, and SecondHit belongs to
    // no scoring kind.
    EXPECT_EQ(stag->tag(), "SecondHit");
    collider->CollionChecker(stag);
    EXPECT_EQ(collider->Count_Stag, 1);
    EXPECT_EQ(collider->ScoreInGame, 50);
    EXPECT_EQ(mission->TargetCountDone, 1);
}

TEST_F(ForestFixture, ATreeIsKnockedAwayForThreeSecondsAndTicks) {
    startLevel(3);
    GameObject* tree = target("Tree", true);
    collider->CollionChecker(tree);
    EXPECT_EQ(collider->Count_Tree, 1);
    EXPECT_EQ(collider->ScoreInGame, 5);
    EXPECT_EQ(mission->TargetCountDone, 1);
    EXPECT_EQ(tree->tag(), "SecondHit");
    EXPECT_NE(tree->getComponent<engine::Rigidbody>(), nullptr);
    // 185 frames are a little over three seconds, enough for the borrowed body to be taken away
    // again. The tag stays changed, which is why the next touch pushes the tree but earns nothing.
    frames(185);
    EXPECT_EQ(tree->getComponent<engine::Rigidbody>(), nullptr);
    // Touched again once its body is gone: a push, no points.
    collider->CollionChecker(tree);
    EXPECT_EQ(collider->Count_Tree, 1);
    EXPECT_EQ(collider->ScoreInGame, 5);
    EXPECT_NE(tree->getComponent<engine::Rigidbody>(), nullptr);
}

TEST_F(ForestFixture, EveryKindCountsOnItsOwnCounter) {
    struct Case {
        const char* tag;
        // A pointer to a member, so one loop can check a different counter of the same collider
        // for each tag.
        int DinoCollider_F::*counter;
        int points;
    };
    const Case cases[] = {
        {"Zebra", &DinoCollider_F::Count_Zebra, 100},
        {"Sheep", &DinoCollider_F::Count_Sheep, 100},
        {"DinoChild2", &DinoCollider_F::Count_Prasaaurolophs, 100},
        {"DinoChild5", &DinoCollider_F::Count_Ankylosaurus, 100},
        {"DinoChild3", &DinoCollider_F::Count_Stegosaurus, 100},
        {"DinoChild1", &DinoCollider_F::Count_Apatosaurus, 100},
        {"Bear", &DinoCollider_F::Count_Bear, 100},
        {"Cow", &DinoCollider_F::Count_Cow, 100},
    };
    for (const Case& c : cases) {
        // The score runs on through the loop, so each case compares the difference. The counters
        // are not reset either: a kind that also landed on a later kind's counter would make that
        // one read 2.
        const int before = collider->ScoreInGame;
        GameObject* o = target(c.tag);
        collider->CollionChecker(o);
        EXPECT_EQ(collider->*c.counter, 1) << c.tag;
        EXPECT_EQ(collider->ScoreInGame - before, c.points) << c.tag;
        EXPECT_EQ(o->tag(), "SecondHit") << c.tag;
    }
}

// Level 8 asks for 12 in all: five, five and two of this last kind. After ten hits the level is
// still open, the eleventh ticks, and the twelfth completes it.
TEST_F(ForestFixture, YoungApatosaurusTicksSoLevelEightCanBeWon) {
    startLevel(8);
    hit("DinoChild5", 5);
    hit("DinoChild3", 5);
    EXPECT_FALSE(collider->Is_LeveComplete);
    hit("DinoChild1");
    EXPECT_EQ(collider->Count_Apatosaurus, 1);
    EXPECT_EQ(mission->TargetCountDone, 11);
    collider->CollionChecker(target("DinoChild1", true));  // one without a body is knocked away, still counted
    EXPECT_EQ(collider->Count_Apatosaurus, 2);
    EXPECT_EQ(mission->TargetCountDone, 12);
    EXPECT_TRUE(collider->Is_LeveComplete);
}

TEST_F(ForestFixture, ArcadeKnockAwaysRunNoTargetCheck) {
    store.setInt(MyGameprefs::GameMode, 1);
    // Nothing is required in arcade: a check would find every requirement met.
    collider->CollionChecker(target("Tree", true));
    EXPECT_FALSE(collider->Is_LeveComplete);
    store.setInt(MyGameprefs::GameMode, 0);
    // The same hit outside arcade completes the level at once, since zero of everything is already
    // met. That shows it was the mode that held the check back above.
    collider->CollionChecker(target("Tree", true));
    EXPECT_TRUE(collider->Is_LeveComplete);
}

// ---- The level flow in the forest ----

TEST_F(ForestFixture, TheCountdownCompletesTheLevelAndUnlocksTheNext) {
    struct Case {
        int level;
        int unlockedBefore;
        int unlockedAfter;
    };
    // The unlock moves up when the highest open level is won, 4 to 5, and stays put when an older
    // one is replayed, as with level 2 while 5 are open. The last level still raises it, to 11.
    for (const Case c : {Case{4, 4, 5}, Case{2, 5, 5}, Case{10, 10, 11}}) {
        SCOPED_TRACE(c.level);
        // All cases share one scene, so the flags and the page left over from the previous win are
        // put back by hand.
        flow->_isLC = false;
        timer->Is_Temp1 = false;
        collider->Is_LeveComplete = false;
        flow->LevelCompletePage->setActive(false);
        store.setInt(MyGameprefs::UnLckLevels2, c.unlockedBefore);
        startLevel(c.level);
        collider->Is_LeveComplete = true;
        frames(2);
        EXPECT_TRUE(flow->_isLC);
        // This makes 120 frames, exactly two seconds, and the page must still be hidden; the four
        // frames after that bring it up.
        frames(118);
        EXPECT_FALSE(flow->LevelCompletePage->activeSelf());
        frames(4);
        EXPECT_TRUE(flow->LevelCompletePage->activeSelf());
        EXPECT_EQ(store.getInt(MyGameprefs::UnLckLevels2), c.unlockedAfter);
    }
    EXPECT_EQ(store.getInt(MyGameprefs::UnLckLevels1), 0);  // the city's unlock is untouched
}

TEST_F(ForestFixture, TimeUpOpensTheFailPopupAndIdlesTheForestDinosaur) {
    startLevel(1);
    // The dinosaur walks first, so that the idle clip at the end is a real change and not the
    // state it started in.
    engine::Input::setVirtualAxis("Vertical", 0.5f);
    frames(2);
    EXPECT_EQ(clips->currentClip(), "WalkNew");
    // 0.05 seconds is about three frames, so six are enough to run the countdown out and let the
    // failure take effect.
    timer->mf_LevelCompleteTimer = 0.05f;
    engine::Input::setVirtualAxis("Vertical", 0.0f);
    frames(6);
    EXPECT_TRUE(timer->Is_LevelFail);
    EXPECT_TRUE(flow->PopUpLevelFail->parent()->activeSelf());
    EXPECT_EQ(flow->Failmsg_txt->text(), "Watch Video to Get Time");
    EXPECT_EQ(clips->currentClip(), "IdleNew");
}

}  // namespace
