// The population laid over the city levels: numbers that make a level feel inhabited, walkers
// whose whole pace stays on a pavement, wanderers and cars wired to what they need.
#include "city_test_support.h"

#include "content/city/CityEnvironment.h"
#include "content/city/CityLevels.h"
#include "content/city/CityPopulation.h"
#include "engine/anim/StateMachine.h"
#include "engine/nav/NavAgent.h"
#include "game/world/NaviMeshManager.h"
#include "game/world/PeopleRunning.h"
#include "game/world/RoamAnim1.h"
#include "game/world/WaypointMover.h"
#include "game/world/generatepeople.h"

#include <cmath>

namespace {

using citytest::CityTest;
using engine::GameObject;

// Whether a point lies on a pavement of the layout (beside the asphalt of a street).
bool onPavement(const content::CityLevelLayout& layout, const glm::vec3& p) {
    // Being on the pavement of one street is enough, so the first match ends the search. Patches
    // that are not streets are skipped.
    for (const content::CityGroundPatch& g : layout.ground) {
        const bool ns = g.kind == "road_ns";
        if (!ns && g.kind != "road_ew") continue;
        // Patch centres and sizes are two-dimensional, with y standing for world z. A north-south
        // street is measured across in x and along in z, an east-west one the other way round.
        const float across = std::abs(ns ? p.x - g.center.x : p.z - g.center.y);
        const float along = ns ? p.z - g.center.y : p.x - g.center.x;
        const float half = (ns ? g.size.x : g.size.y) * 0.5f;
        const float length = (ns ? g.size.y : g.size.x) * 0.5f;
        // The pavement is a band 4 wide on either side of the asphalt, with 0.01 of slack. For a
        // street 20 wide centred on x = 0, half is 10, so x = 12 is on the pavement, while x = 5
        // is on the asphalt and x = 15 is past the band.
        if (across >= half - 0.01f && across <= half + 4.01f && std::abs(along) <= length) return true;
    }
    return false;
}

class Population : public CityTest, public ::testing::WithParamInterface<int> {};

// A single walk over the template counts people, vehicles and animals and checks each wanderer and
// walker as it meets them; the totals are compared at the end.
TEST_P(Population, FillsTheLevelAndEveryPaceStaysOnItsPavement) {
    const int level = GetParam();
    const content::CityLevelLayout& layout = content::cityLevelLayout(level);
    GameObject* root = content::cityLevelTemplate(level);
    ASSERT_NE(root, nullptr);
    int people = 0, vehicles = 0, moving = 0, walking = 0, animals = 0;
    citytest::forEachInTree(*root, [&](GameObject& o) {
        if (o.compareTag("People")) ++people;
        if (o.compareTag("Vehicle")) {
            ++vehicles;
            // A vehicle counts as moving if it has any one of these three components, and it is
            // counted once even if it has several.
            if (o.getComponent<WaypointMover>() || o.getComponent<NaviMeshManager>() ||
                o.getComponent<engine::StateMachine>()) {
                ++moving;
            }
        }
        if (o.getComponent<RoamAnim1>()) ++animals;
        if (auto* wander = o.getComponent<NaviMeshManager>()) {
            EXPECT_NE(o.getComponent<engine::NavAgent>(), nullptr) << o.name();
            if (!wander->isHumann) {
                // An ASSERT inside this lambda leaves only the current object; the walk goes on
                // with the next. It guards the line below, which follows the reference.
                ASSERT_TRUE(wander->RefPontObj) << o.name();
                EXPECT_GE(wander->RefPontObj->childCount(), 14u);
            }
        }
        auto* runner = o.getComponent<PeopleRunning>();
        // Disabled runners and those that wander by NaviMeshManager do not walk the fixed pace, so
        // they are neither counted nor checked against the pavement.
        if (!runner || !runner->enabled() || o.getComponent<NaviMeshManager>()) return;
        ++walking;
        // The pace: 60 m forward, 20 m on, then back over the same line (local yaw +-90 under a
        // pivot, so the mirror turns the walker round).
        const float yaw = o.transform().localEulerAngles().y;
        // The angle is expected between 0 and 360, so a local yaw of -90 reads as 270.
        ASSERT_TRUE(std::abs(yaw - 90.0f) < 0.01f || std::abs(yaw - 270.0f) < 0.01f) << o.name() << " " << yaw;
        const glm::vec3 start = o.transform().position();
        // The farthest point of the pace is 60 + 20 = 80 ahead of the start. The way is straight,
        // so its two ends are what gets checked.
        const glm::vec3 end = start + o.transform().forward() * 80.0f;
        EXPECT_TRUE(onPavement(layout, start)) << "level " << level << " " << start.x << "," << start.z;
        EXPECT_TRUE(onPavement(layout, end)) << "level " << level << " " << end.x << "," << end.z;
    });
    EXPECT_GE(people, 150) << "level " << level;
    EXPECT_GE(walking, 50) << "level " << level;
    EXPECT_GE(vehicles, 40) << "level " << level;
    EXPECT_GE(moving, 20) << "level " << level;
    // The animal count is required of level 1 alone; the other levels run here may have fewer.
    if (level == 1) {
        EXPECT_GE(animals, 10) << "parks hold animals";
    }
}

// Three levels stand in for the rest, and the parameter is the level number itself, not an index.
INSTANTIATE_TEST_SUITE_P(BigAndParkLevels, Population, ::testing::Values(1, 8, 15));

TEST_F(CityTest, RespawnersHoldEightPeopleEach) {
    GameObject* root = content::cityLevelTemplate(8);
    ASSERT_NE(root, nullptr);
    int spawners = 0;
    citytest::forEachInTree(*root, [&](GameObject& o) {
        if (!o.getComponent<generatepeople>()) return;
        ++spawners;
        // The number of children must match the slots exactly, and each child must carry the
        // People tag.
        EXPECT_EQ(o.childCount(), static_cast<std::size_t>(generatepeople::kSlots));
        for (std::size_t i = 0; i < o.childCount(); ++i) EXPECT_TRUE(o.child(i)->compareTag("People"));
    });
    // Without this, a level holding no respawners would pass with nothing checked.
    EXPECT_GT(spawners, 0);
}

}  // namespace
