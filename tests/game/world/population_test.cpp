// Walkers, the respawner, wanderers and park animals on tiny scenes.
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/world/NaviMeshManager.h"
#include "game/world/PeopleRunning.h"
#include "game/world/RoamAnim1.h"
#include "game/world/generatepeople.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using engine::GameObject;

class World : public ::testing::Test {
protected:
    // Runs `seconds` of game time in frames of `dt`.
    void run(float seconds, float dt = 0.05f) {
        const int n = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
    engine::Engine engine;
};

TEST_F(World, WalkerGoesForwardThirtySecondsThenMirrorsAndBacksTenSeconds) {
    GameObject* person = GameObject::create("Person");
    person->transform().setLocalEulerAngles({0.0f, 30.0f, 0.0f});
    auto* walker = person->addComponent<PeopleRunning>();
    const glm::vec3 forward30(std::sin(glm::radians(30.0f)), 0.0f, std::cos(glm::radians(30.0f)));

    run(29.0f);
    EXPECT_TRUE(walker->Is_MoveFront);
    EXPECT_FALSE(walker->Is_MoveBack);
    run(1.5f);  // 30.5 s: turned
    EXPECT_FALSE(walker->Is_MoveFront);
    EXPECT_TRUE(walker->Is_MoveBack);
    EXPECT_NEAR(person->transform().localEulerAngles().y, 330.0f, 0.01f);
    // 60 m forward on +30, then 1 m backwards on -30 (backwards of -30 is the 150 degree heading).
    const glm::vec3 back330(-std::sin(glm::radians(-30.0f)), 0.0f, -std::cos(glm::radians(-30.0f)));
    const glm::vec3 expected = forward30 * 60.0f + back330 * 1.0f;
    // Within two frames of walking (the turn lands on a frame boundary).
    EXPECT_NEAR(person->transform().position().x, expected.x, 0.25f);
    EXPECT_NEAR(person->transform().position().z, expected.z, 0.25f);

    run(10.0f);  // 40.5 s: forward again, on the mirrored heading
    EXPECT_TRUE(walker->Is_MoveFront);
    EXPECT_NEAR(person->transform().localEulerAngles().y, 330.0f, 0.01f);
}

TEST_F(World, WalkerUnderATurnedPivotPacesOnOneLine) {
    // Local yaw 90 under the pivot: the mirror turns it round, so the pace stays on the pivot's x axis.
    GameObject* pivot = GameObject::create("Walkway");
    pivot->transform().setLocalEulerAngles({0.0f, -90.0f, 0.0f});
    GameObject* person = GameObject::create("Person", pivot);
    person->transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    person->addComponent<PeopleRunning>();
    float farthest = 0.0f;
    for (int i = 0; i < 170; ++i) {  // 85 s: one full cycle and a bit
        run(0.5f);
        const glm::vec3 p = person->transform().localPosition();
        EXPECT_NEAR(p.z, 0.0f, 1e-3f);
        farthest = std::max(farthest, std::abs(p.x));
    }
    EXPECT_NEAR(farthest, 80.0f, 0.2f);
    EXPECT_LT(std::abs(person->transform().localPosition().x), 12.0f);  // back near the start
}

TEST_F(World, WalkerHoldsStillWhilePaused) {
    GameObject* person = GameObject::create("Person");
    person->addComponent<PeopleRunning>();
    run(1.0f);
    const glm::vec3 before = person->transform().position();
    engine::Time::setTimeScale(0.0f);
    run(2.0f);
    engine::Time::setTimeScale(1.0f);
    EXPECT_EQ(person->transform().position(), before);
}

TEST_F(World, RespawnerChecksOneSlotAtStartThenAfterTwoThenEveryTenSeconds) {
    GameObject* spawner = GameObject::create("generatepeople");
    spawner->transform().setPosition({5.0f, 0.0f, 7.0f});
    std::vector<GameObject*> people;
    for (int i = 0; i < 8; ++i) {
        GameObject* p = GameObject::create("P" + std::to_string(i), spawner);
        p->transform().setLocalPosition({static_cast<float>(i) * 3.0f + 1.0f, 0.0f, 0.0f});
        people.push_back(p);
    }
    // Slots 1, 3 and 4 are smashed; slot 2 is active and away from the respawner.
    for (int i : {1, 3, 4}) people[static_cast<std::size_t>(i)]->setActive(false);
    auto* respawn = spawner->addComponent<generatepeople>();

    engine.runFrame(0.05f);  // level start: slot 0 (active, left alone)
    EXPECT_EQ(respawn->_count, 1);
    EXPECT_FALSE(people[1]->activeSelf());
    run(2.0f);  // 2 s: slot 1 comes back at the respawner
    EXPECT_EQ(respawn->_count, 2);
    EXPECT_TRUE(people[1]->activeSelf());
    EXPECT_EQ(people[1]->transform().localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(people[2]->transform().localPosition(), glm::vec3(7.0f, 0.0f, 0.0f));  // active: never moved
    run(9.5f);                                                                       // 11.5 s: nothing new yet
    EXPECT_EQ(respawn->_count, 2);
    EXPECT_FALSE(people[3]->activeSelf());
    run(1.0f);  // 12.5 s: slot 2 checked (active, left alone)
    EXPECT_EQ(respawn->_count, 3);
    run(10.0f);  // 22.5 s: slot 3
    EXPECT_TRUE(people[3]->activeSelf());
    EXPECT_FALSE(people[4]->activeSelf());
    // Slots 4 to 7 at 32, 42, 52, 62 s, then slot 0 again at 72 s.
    run(50.0f);
    EXPECT_TRUE(people[4]->activeSelf());
    EXPECT_EQ(respawn->_count, 1);
}

TEST_F(World, VehicleWandererOnlyHeadsForItsFourteenReferencePoints) {
    GameObject* refs = GameObject::create("RefPoints");
    std::set<GameObject*> allowed;
    for (int i = 0; i < 16; ++i) {
        GameObject* point = GameObject::create("Ref" + std::to_string(i), refs);
        point->transform().setPosition({static_cast<float>(i) * 10.0f, 0.0f, 3.0f});
        if (i < 14) allowed.insert(point);
    }
    GameObject* car = GameObject::create("Car");
    auto* wander = car->addComponent<NaviMeshManager>();
    wander->isHumann = false;
    wander->RefPontObj = refs;
    std::set<GameObject*> seen;
    for (int i = 0; i < 300; ++i) {
        const glm::vec3 p = wander->RandomNavmeshLocation(15.0f);
        ASSERT_TRUE(wander->goal);
        EXPECT_TRUE(allowed.count(wander->goal.get())) << wander->goal->name();
        EXPECT_EQ(p, wander->goal->transform().position());
        seen.insert(wander->goal.get());
    }
    EXPECT_EQ(seen.size(), 14u);  // every point is reachable by the draw
}

TEST_F(World, WanderersWithNothingToGoToStayWhereTheyAre) {
    // A person with no navigation mesh around (none is built here), a car with no reference points.
    GameObject* person = GameObject::create("Person");
    person->transform().setPosition({40.0f, 0.0f, -12.0f});
    auto* human = person->addComponent<NaviMeshManager>();
    EXPECT_EQ(human->RandomNavmeshLocation(15.0f), glm::vec3(40.0f, 0.0f, -12.0f));
    GameObject* car = GameObject::create("Car");
    car->transform().setPosition({-3.0f, 0.0f, 9.0f});
    auto* vehicle = car->addComponent<NaviMeshManager>();
    vehicle->isHumann = false;
    EXPECT_EQ(vehicle->RandomNavmeshLocation(15.0f), glm::vec3(-3.0f, 0.0f, 9.0f));
    EXPECT_FALSE(vehicle->goal);
    // ChangeDestination without an agent does nothing (and does not crash).
    human->ChangeDestination();
    vehicle->ChangeDestination();
}

class Animal : public World {
protected:
    void SetUp() override {
        dino = GameObject::create("PlayerDino");
        GameObject* animal = GameObject::create("Deer");
        auto* clips = animal->addComponent<engine::ClipPlayer>();
        for (const char* name : {"WalkNew", "RunNew", "DieNew"}) {
            engine::AnimationClip clip(name, 1.0f, engine::WrapMode::Loop);
            clip.addPositionKey("Alive", 0.0f, glm::vec3(0.0f));
            clips->addClip(std::move(clip));
        }
        GameObject::create("Alive", animal);
        GameObject::create("Dead", animal)->setActive(false);
        roam = animal->addComponent<RoamAnim1>();
        roam->Animal1 = animal;
        roam->Dinos = dino;
    }
    GameObject* dino = nullptr;
    RoamAnim1* roam = nullptr;
};

TEST_F(Animal, LookFactorRisesNearTheDinosaurAndFallsAwayFromIt) {
    dino->transform().setPosition({0.0f, 0.0f, 30.0f});  // within 80
    run(0.5f, 0.05f);                                    // 10 frames
    EXPECT_NEAR(roam->SpeedToLook, 0.2f, 1e-4f);
    EXPECT_TRUE(roam->Animal1->getComponent<engine::ClipPlayer>()->isPlaying("WalkNew"));
    run(10.0f, 0.05f);  // 210 frames: stops once above 2
    EXPECT_GT(roam->SpeedToLook, 2.0f);
    EXPECT_LT(roam->SpeedToLook, 2.03f);
    const float top = roam->SpeedToLook;
    dino->transform().setPosition({0.0f, 0.0f, 500.0f});
    run(0.5f, 0.05f);
    EXPECT_NEAR(roam->SpeedToLook, top - 0.1f, 1e-4f);
    run(30.0f, 0.05f);
    EXPECT_LE(roam->SpeedToLook, 0.0f);
    EXPECT_GT(roam->SpeedToLook, -0.011f);
}

TEST_F(Animal, FleesBackwardsFromTheDinosaurAndRunsWhenHunting) {
    dino->transform().setPosition({0.0f, 0.0f, 20.0f});
    roam->Animal1Speed = 4.0f;
    run(1.0f, 0.05f);
    // It faces the dinosaur and backs away from it: 4 units in a second.
    EXPECT_NEAR(roam->Animal1->transform().position().z, -4.0f, 0.05f);
    roam->Is_Hunt = true;
    run(0.05f, 0.05f);
    EXPECT_EQ(roam->Animal1Speed, RoamAnim1::kHuntSpeed);
    EXPECT_TRUE(roam->Animal1->getComponent<engine::ClipPlayer>()->isPlaying("RunNew"));
}

TEST_F(Animal, CallDiedShowsTheDeadLookAndStopsEverything) {
    dino->transform().setPosition({0.0f, 0.0f, 20.0f});
    run(0.1f);
    roam->CallDied();
    EXPECT_TRUE(roam->Is_Died);
    EXPECT_FALSE(roam->Animal1->child(0)->activeSelf());
    EXPECT_TRUE(roam->Animal1->child(1)->activeSelf());
    EXPECT_TRUE(roam->Animal1->getComponent<engine::ClipPlayer>()->isPlaying("DieNew"));
    const glm::vec3 at = roam->Animal1->transform().position();
    const float look = roam->SpeedToLook;
    run(1.0f);
    EXPECT_EQ(roam->Animal1->transform().position(), at);
    EXPECT_EQ(roam->SpeedToLook, look);
}

}  // namespace
