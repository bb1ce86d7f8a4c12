// The shared surroundings: the ground the dinosaur walks on, the closed battle arena, the arrival
// point inside it and the gun pick-up waiting under its holder.
#include "city_test_support.h"

#include "content/Layers.h"
#include "content/city/CityEnvironment.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "game/level/CheckMapobject.h"

#include <string>

namespace {

using citytest::CityTest;
using engine::GameObject;

TEST_F(CityTest, BattlePosStandsInsideTheArenaFacingNorth) {
    content::CityEnvironment env;
    // env is declared outside the lambda and captured by reference, because the checks need its
    // pointers after the load.
    loadScene([&](engine::Scene&) {
        GameObject* world = GameObject::create("World");
        env = content::buildCityEnvironment(*world);
    });
    ASSERT_NE(env.battlePos, nullptr);
    const glm::vec3 p = env.battlePos->transform().position();
    // The point keeps more than 10 units from both x limits and more than 5 from the south one, so
    // it cannot pass by standing right at a wall.
    EXPECT_GT(p.x, content::kArenaMinX + 10.0f);
    EXPECT_LT(p.x, content::kArenaMaxX - 10.0f);
    EXPECT_GT(p.z, content::kArenaMinZ + 5.0f);
    EXPECT_LT(p.z, (content::kArenaMinZ + content::kArenaMaxZ) * 0.5f) << "near the south wall";
    EXPECT_NEAR(p.y, 0.0f, 0.01f);
    // The controller's +X (the dinosaur's facing) turns to +Z.
    const glm::vec3 facing = env.battlePos->transform().right();
    // The sign matters: a quarter turn the wrong way would give z = -1 and fail, although x would
    // still be near 0.
    EXPECT_NEAR(facing.z, 1.0f, 1e-4f);
    EXPECT_NEAR(facing.x, 0.0f, 1e-4f);
}

TEST_F(CityTest, GunPickupWaitsUnderItsHolderUntilTheBattle) {
    content::CityEnvironment env;
    loadScene([&](engine::Scene&) {
        GameObject* world = GameObject::create("World");
        env = content::buildCityEnvironment(*world);
    });
    ASSERT_NE(env.takeGunHolder, nullptr);
    ASSERT_NE(env.takeGunPickup, nullptr);
    // The parent link is what lets the holder switch the pick-up on and off, as the end of this
    // test relies on.
    EXPECT_EQ(env.takeGunPickup->parent(), env.takeGunHolder);
    EXPECT_NE(env.takeGunPickup->name().find("TakeGuns"), std::string::npos);
    auto* trigger = env.takeGunPickup->getComponent<engine::BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    EXPECT_GE(trigger->size().x, 5.0f);
    EXPECT_LE(trigger->size().x, 8.0f);

    auto* map = env.takeGunHolder->getComponent<CheckMapobject>();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->Iconobj);
    EXPECT_EQ(map->Iconobj->layer(), content::layers::kMapIcons);

    const glm::vec3 h = env.takeGunHolder->transform().position();
    EXPECT_GT(h.z, content::kArenaMinZ);
    EXPECT_LT(h.z, content::kArenaMaxZ);
    // The holder is checked by its own flag and the pick-up through the hierarchy, since a child
    // of an inactive parent is inactive whatever its own flag says. Its trigger must be out of the
    // simulation as well.
    EXPECT_FALSE(env.takeGunHolder->activeSelf());
    EXPECT_FALSE(env.takeGunPickup->activeInHierarchy());
    EXPECT_FALSE(trigger->isSimulated()) << "no pick-up before the battle";

    env.takeGunHolder->setActive(true);
    // One frame runs between the activation and the checks, so they see the state after an engine
    // update.
    engine->runFrame(1.0f / 60.0f);
    EXPECT_TRUE(env.takeGunPickup->activeInHierarchy()) << "activating the holder is enough";
    EXPECT_TRUE(trigger->isSimulated());
}

TEST_F(CityTest, GroundAndArenaWallsAreSolidAndKnownToTheNavigationMesh) {
    content::CityEnvironment env;
    loadScene([&](engine::Scene&) {
        GameObject* world = GameObject::create("World");
        env = content::buildCityEnvironment(*world);
    });
    GameObject* ground = nullptr;
    int arenaWalls = 0;
    // An arena wall is recognised by name, collider and layer together. One that lacks its
    // collider or sits on another layer is not counted, and the total of 4 below then fails.
    citytest::forEachInTree(*env.root, [&](GameObject& o) {
        if (o.name() == "Ground") ground = &o;
        if (o.name().find("Wall") != std::string::npos && o.getComponent<engine::Collider>() &&
            o.layer() == content::layers::kWalls) {
            auto* src = o.getComponent<engine::NavMeshSource>();
            // A fatal assertion inside a lambda leaves only the lambda, so the walk goes on with
            // the next object. The wall is then left out of the count too.
            ASSERT_NE(src, nullptr) << o.name();
            EXPECT_EQ(src->kind(), engine::NavSourceKind::Obstacle);
            ++arenaWalls;
        }
    });
    EXPECT_EQ(arenaWalls, 4);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->layer(), content::layers::kGround);
    const auto box = citytest::colliderBounds(*ground);
    ASSERT_TRUE(box.has_value());
    EXPECT_NEAR(box->max.y, 0.0f, 1e-3f) << "top of the ground at y = 0";
    // Three sides must reach the city's half size, while the +z side is held to the arena's far
    // limit, so a single ground collider has to carry both areas.
    EXPECT_LE(box->min.x, -content::kCityHalfSize);
    EXPECT_GE(box->max.x, content::kCityHalfSize);
    EXPECT_LE(box->min.z, -content::kCityHalfSize);
    EXPECT_GE(box->max.z, content::kArenaMaxZ) << "the arena floor too";
    auto* walk = ground->getComponent<engine::NavMeshSource>();
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->kind(), engine::NavSourceKind::Walkable);

    // Pick-ups and loose walls inside the arena.
    int health = 0;
    int loose = 0;
    citytest::forEachInTree(*env.root, [&](GameObject& o) {
        const glm::vec3 p = o.transform().position();
        // Only x and z are compared, so height does not matter, and an object exactly on a limit
        // counts as outside.
        const bool inArena = p.x > content::kArenaMinX && p.x < content::kArenaMaxX && p.z > content::kArenaMinZ &&
                             p.z < content::kArenaMaxZ;
        if (o.compareTag("breath") && inArena) ++health;
        // Loose walls are found by their tag, unlike the arena's own walls, which were found by
        // name and layer above.
        if (o.compareTag("Wall") && inArena) ++loose;
    });
    // These are lower bounds, so adding more pick-ups or loose walls to the arena keeps the test
    // passing.
    EXPECT_GE(health, 2);
    EXPECT_GE(loose, 2);
}

}  // namespace
