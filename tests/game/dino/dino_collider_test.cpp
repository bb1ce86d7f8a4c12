// What a contact of the player's side does to each kind of object: points, floating texts,
// counters, ticks, the knock-away, and the move from the city targets to the battle and the end.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/dino/DinoObjCollider.h"
#include "game/enemies/Robot_AI.h"
#include "game/enemies/SoldierController.h"
#include "game/game_fixture.h"

namespace {

using engine::GameObject;

// Feeds tagged objects to the player's collider and checks everything one contact changes: score,
// floating texts, static counters, the object's own state, mission ticks and the level's progress.
// Most tests build an object with prop and pass it straight to CollionChecker, so no physics
// contact is needed; the gun pickup goes through the trigger callback instead. Counters and
// progress flags are static and shared by the collider instances, and the mission counts decide
// when a contact also opens the arena or completes the level.
class DinoColliderTest : public GameFixture {
protected:
    // A smashable object with the usual child 0 (hidden effect) and child 1 (visible look).
    GameObject* prop(const std::string& tag) {
        GameObject* o = GameObject::create(tag + "_obj");
        o->setTag(tag);
        o->setLayer(10);
        // Creation order fixes the child index, and the tests read the effect as child 0 and the
        // look as child 1.
        GameObject::create("Effect", o)->setActive(false);
        GameObject::create("Look", o);
        return o;
    }
    // A prop is made without a rigid body, so finding one means that the contact added it.
    bool knocked(GameObject* o) { return o->getComponent<engine::Rigidbody>() != nullptr; }
};

TEST_F(DinoColliderTest, EachKindScoresCountsAndFliesAsTheTableSays) {
    struct Case {
        const char* tag;
        // Layer of the player's collider, not of the object. Electric_Boxes shows why it matters:
        // layer 8 does nothing to them, layer 15 scores 35 and knocks them away.
        int checkerLayer;
        int points;
        // Number of floating texts one contact spawns; trees, containers and wood give two.
        int texts;
        bool knocks;
        // Whether the hidden effect, child 0, is switched on by the contact.
        bool child0On;
        bool child1Off;
        // Whether the whole object is switched off, as happens to People, and not just its visible
        // child.
        bool deactivated;
    };
    const Case cases[] = {
        {"Tree_Palm", 8, 5, 2, true, false, false, false},       {"Tree_Big", 8, 5, 2, true, false, false, false},
        {"Home_Container", 8, 10, 2, true, false, false, false}, {"wood", 8, 10, 2, true, false, false, false},
        {"StreetLight", 8, 10, 1, true, false, false, false},    {"OilTanker", 8, 10, 1, true, true, false, false},
        {"House", 8, 20, 1, true, true, false, false},           {"Fan", 8, 50, 1, true, false, true, false},
        {"Vehicle", 8, 30, 1, true, true, false, false},         {"People", 8, 50, 1, true, false, false, true},
        {"Electric_Boxes", 8, 0, 0, false, false, false, false}, {"Electric_Boxes", 15, 35, 1, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " checker layer " + std::to_string(c.checkerLayer));
        // Score and counters would otherwise carry over from the row before.
        DinoCollider::ResetCounters();
        main->ScoreInGame = 0;
        main->gameObject().setLayer(c.checkerLayer);
        GameObject* o = prop(c.tag);
        // Texts from earlier rows may still be alive, so only the difference is compared.
        const int textsBefore = floatingTexts();
        main->CollionChecker(o);
        EXPECT_EQ(main->ScoreInGame, c.points);
        EXPECT_EQ(floatingTexts() - textsBefore, c.texts);
        EXPECT_EQ(knocked(o), c.knocks);
        if (c.knocks) {
            // The new tag replaces the one that earned the points, so a later contact no longer
            // finds the scoring kind.
            EXPECT_EQ(o->tag(), "SecondHit");
            EXPECT_EQ(o->layer(), DinoCollider::kHitLayer);
        } else {
            EXPECT_EQ(o->tag(), c.tag);
        }
        EXPECT_EQ(o->child(0)->activeSelf(), c.child0On);
        EXPECT_EQ(!o->child(1)->activeSelf(), c.child1Off);
        EXPECT_EQ(!o->activeSelf(), c.deactivated);
        GameObject::destroy(o);
        // Lets a frame pass after the destroy, so the next row starts without this object.
        frames(1);
    }
}

TEST_F(DinoColliderTest, CountedKindsRaiseTheirStaticCounter) {
    // Pairs a tag with the address of its counter, so one loop can read the value before and after
    // the contact.
    const std::pair<const char*, int*> cases[] = {
        {"Tree_Palm", &DinoCollider::Count_Trees}, {"Home_Container", &DinoCollider::Count_Containers},
        {"wood", &DinoCollider::Count_WoodenBox},  {"OilTanker", &DinoCollider::Count_OilTankers},
        {"House", &DinoCollider::Count_House},
    };
    for (const auto& [tag, counter] : cases) {
        const int before = *counter;
        main->CollionChecker(prop(tag));
        EXPECT_EQ(*counter, before + 1) << tag;
    }
}

TEST_F(DinoColliderTest, ASecondContactWithinSixSecondsDoesNothingThenPushesWithoutPoints) {
    GameObject* tree = prop("Tree_Palm");
    main->CollionChecker(tree);
    ASSERT_EQ(main->ScoreInGame, 5);
    // The rigid body from the first contact is still there, and the call changes neither score nor
    // count.
    main->CollionChecker(tree);
    EXPECT_EQ(main->ScoreInGame, 5);
    EXPECT_EQ(DinoCollider::Count_Trees, 1);
    // 365 frames are just over six seconds.
    frames(6 * 60 + 5);  // the knock-away's rigid body goes after 6 s
    EXPECT_FALSE(knocked(tree));
    main->CollionChecker(tree);
    EXPECT_TRUE(knocked(tree));       // pushed again (row 14) ...
    EXPECT_EQ(main->ScoreInGame, 5);  // ... without points
    EXPECT_EQ(DinoCollider::Count_Trees, 1);
}

TEST_F(DinoColliderTest, HealthPickupHealsOnlyFromTheBody) {
    health->DinoHealth = 70.0f;
    GameObject* pickup = prop("breath");
    // Same pickup, same health, only the collider's layer differs: 15 leaves the pickup in place,
    // 8 takes it.
    main->gameObject().setLayer(15);
    main->CollionChecker(pickup);
    EXPECT_FLOAT_EQ(health->DinoHealth, 70.0f);
    EXPECT_TRUE(pickup->activeSelf());
    main->gameObject().setLayer(8);
    main->CollionChecker(pickup);
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);  // +60, clamped to the maximum
    // The bar is refreshed by the pickup itself; 100 of 100 fills it.
    EXPECT_FLOAT_EQ(dino->HealthObj_ui->fillAmount(), 1.0f);
    EXPECT_FALSE(pickup->activeSelf());
}

TEST_F(DinoColliderTest, ATrampledSoldierCountsTwiceAndPaysBothColliders) {
    // A body part is a child object with its own collider script, and so keeps its own score.
    GameObject* part = GameObject::create("Tail", &main->gameObject());
    part->setLayer(8);
    auto* tail = part->addComponent<DinoObjCollider>();
    GameObject* soldier = prop("Soldier");
    // The script is what adds the second count: the contact also kills the soldier, and that death
    // is credited separately.
    soldier->addComponent<SoldierController>();
    tail->CollionChecker(soldier);
    EXPECT_EQ(DinoCollider::Count_Soldier, 2);  // the contact, then the soldier's own death
    // The part that touched gets the 10 for the contact, while the 50 for the death go to the main
    // collider.
    EXPECT_EQ(tail->ScoreInGame, 10);
    EXPECT_EQ(main->ScoreInGame, 50);
    EXPECT_EQ(DinoCollider::myScript, main);  // a body part never replaces the main collider
}

TEST_F(DinoColliderTest, ACrushedRobotDiesAndCounts) {
    GameObject* robot = prop("Robot");
    robot->addComponent<Robot_AI>();
    // One frame lets the robot's script start before it is hit.
    frames(1);
    main->CollionChecker(robot);
    EXPECT_EQ(DinoCollider::Count_Robots, 1);
    EXPECT_EQ(main->ScoreInGame, 120);  // 20 for the hit, 100 for the kill
    EXPECT_EQ(robot->layer(), DinoCollider::kHitLayer);
}

TEST_F(DinoColliderTest, TickRowsCountUpThenCompleteAndExtraHitsOnlyScore) {
    // Three are required and four are hit, so the last contact falls past the requirement.
    mission->Count_House = 3;
    mission->TickObj_House = play->MissionsObj_ui[0];
    engine::Text* label = DinoCollider::TickText(play->MissionsObj_ui[0].get());
    // The title must be set before the first hit, because the progress text is built from it:
    // Houses becomes Houses: 1/3.
    label->setText("Houses");
    const char* expected[] = {"Houses: 1/3", "Houses: 2/3", "Task Completed", "Task Completed"};
    for (int i = 0; i < 4; ++i) {
        main->CollionChecker(prop("House"));
        EXPECT_EQ(label->text(), expected[i]) << "house " << i + 1;
    }
    // The fourth house does not raise the done count, yet it still pays, which makes 4 times 20
    // points.
    EXPECT_EQ(mission->TargetCountDone, 3);
    EXPECT_EQ(main->ScoreInGame, 80);
    EXPECT_EQ(label->color(), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
}

TEST_F(DinoColliderTest, CityTargetsLeadToTheArenaAndTheAnimalsToLevelComplete) {
    mission->Count_Trees = 1;
    mission->Count_Animals = 1;
    // One tree and one animal make two targets; only the tree belongs to the city part, so it
    // alone opens the arena.
    mission->TargetCount = 2;
    main->CollionChecker(prop("Tree_Palm"));
    EXPECT_TRUE(DinoCollider::mb_SimTargetsDone);
    EXPECT_EQ(flow->Text_TargetCount->text(), "Target   \n1 / 2");  // the tick comes first
    // The move to the arena is only scheduled at this point, so the test looks for pending calls
    // and does not wait for their effects.
    EXPECT_TRUE(flow->isInvoking(&PlayArea::Call_FadeEffect));
    EXPECT_TRUE(flow->isInvoking(&PlayArea::Call_HintObj));
    EXPECT_TRUE(dino->isInvoking(&DinoController::EnterintoBattleArea));
    // The animal is still missing, so opening the arena must not end the level as well.
    EXPECT_FALSE(DinoCollider::Is_LeveComplete);
    // The hostile dinosaur's death credit runs the check again: now the level completes.
    DinoCollider::GiveKillCredit(DinoCollider::Count_Animals, mission->Count_Animals, nullptr, 100, glm::vec3(0.0f));
    EXPECT_TRUE(DinoCollider::Is_LeveComplete);
    // 5 for the tree plus 100 for the animal.
    EXPECT_EQ(DinoCollider::DamageScore, 105);
    EXPECT_TRUE(flow->isInvoking(&PlayArea::LevelCompleteIn));
    EXPECT_EQ(mission->TargetCountDone, 2);
}

TEST_F(DinoColliderTest, WithNoCityRequirementsTheFirstKnockAwayOpensTheArena) {
    // The mission is assigned and its required counts are left at zero, so they are already met; a
    // contact is still needed to run the check.
    main->CollionChecker(prop("StreetLight"));
    EXPECT_TRUE(DinoCollider::mb_SimTargetsDone);
}

TEST_F(DinoColliderTest, BeforeTheMissionIsAssignedAKnockAwayLeavesTheArenaShut) {
    // A car or a walker reaching the dinosaur in the level's first frames, before the missions
    // are set up, must not count as every (still zero) requirement met.
    mission->TasksAssigned = false;
    main->CollionChecker(prop("StreetLight"));
    // Same contact as in the test above; only the cleared TasksAssigned flag keeps the arena shut.
    EXPECT_FALSE(DinoCollider::mb_SimTargetsDone);
    EXPECT_FALSE(dino->isInvoking(&DinoController::EnterintoBattleArea));
    // AssignTask raises the flag itself, which ends this waiting state.
    mission->AssignTask();
    EXPECT_TRUE(mission->TasksAssigned);
}

TEST_F(DinoColliderTest, ArcadeModeSkipsTheTargetCheck) {
    store.setInt("GameModeA", 1);
    // Emptied first, so that a target check, which writes this text, would leave a trace.
    flow->Text_TargetCount->setText("");
    main->CollionChecker(prop("Tree_Palm"));
    EXPECT_EQ(main->ScoreInGame, 5);
    EXPECT_EQ(flow->Text_TargetCount->text(), "");
    EXPECT_FALSE(DinoCollider::mb_SimTargetsDone);
}

TEST_F(DinoColliderTest, TheGunPickupTriggersOnceAndHidesItsHolder) {
    GameObject* holder = GameObject::create("GunHolder");
    // The pickup is a child because the contact hides its parent, not just the crate.
    GameObject* pickup = GameObject::create("TakeGuns_Crate", holder);
    auto* box = pickup->addComponent<engine::BoxCollider>();
    box->setIsTrigger(true);
    GameObject* popup = GameObject::create("mg_GunActivatePopup");
    popup->setActive(false);
    flow->mg_GunActivatePopup = popup;
    main->onTriggerEnter(*box);
    EXPECT_EQ(pickup->name(), "Took");
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_TRUE(popup->activeSelf());  // the countdown to the guns runs
    // Both are put back as they were, so a second pickup would be visible.
    holder->setActive(true);
    popup->setActive(false);
    main->onTriggerEnter(*box);  // renamed: never again
    EXPECT_FALSE(popup->activeSelf());
}

}  // namespace
