// The 15 level layouts: every level holds its mission's targets with room to spare, within reach
// of the start; smashable things don't stand inside each other; bad data is logged and skipped.
#include "city_test_support.h"

#include "content/Layers.h"
#include "content/city/CityEnvironment.h"
#include "content/city/CityLevels.h"
#include "content/city/LevelNavBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/nav/NavMesh.h"
#include "game/enemies/CreatEnemy.h"
#include "game/enemies/DroneController.h"
#include "game/enemies/JeepController.h"
#include "game/enemies/Robot_AI.h"
#include "game/enemies/TanksAi.h"
#include "game/level/CityTaskScript.h"
#include "game/level/LevelInfo.h"
#include "game/world/WaypointMover.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using citytest::CityTest;
using engine::GameObject;

// Trees is the one kind with two tags, so a caller has to add up both lists of objects. Animals
// and Count fall through to an empty list, which would count as no targets at all; the reach test
// therefore deals with Animals before it asks for tags.
std::vector<std::string> tagsOf(MissionKind kind) {
    switch (kind) {
        case MissionKind::Trees:
            return {"Tree_Palm", "Tree_Big"};
        case MissionKind::Containers:
            return {"Home_Container"};
        case MissionKind::OilTankers:
            return {"OilTanker"};
        case MissionKind::WoodenBoxes:
            return {"wood"};
        case MissionKind::Houses:
            return {"House"};
        case MissionKind::Robots:
            return {"Robot"};
        case MissionKind::Animals:
        case MissionKind::Count:
            break;
    }
    return {};
}

// The parameter is the level number counted from 1, so each TEST_P on this fixture runs once for
// every built-in level and reports its failures under that level.
class LevelTable : public CityTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelTable, HoldsItsMissionTargetsWithinReachOfTheStart) {
    const int level = GetParam();
    const content::CityLevelLayout& layout = content::cityLevelLayout(level);
    GameObject* root = content::cityLevelTemplate(level);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->getComponent<LevelInfo>(), nullptr);
    // The city is centred on the origin, so comparing the absolute value of each axis with the
    // half size checks both edges at once.
    EXPECT_LE(std::abs(layout.startPosition.x), content::kCityHalfSize);
    EXPECT_LE(std::abs(layout.startPosition.z), content::kCityHalfSize);

    // One walk over the template sorts its objects by tag, and the checks below only look lists
    // up. Indexing a tag that no object carries yields an empty list, so a missing target shows up
    // as a count of zero and a failed expectation, not as a crash.
    std::map<std::string, std::vector<GameObject*>> byTag;
    citytest::forEachInTree(*root, [&](GameObject& o) { byTag[o.tag()].push_back(&o); });

    // Missions() is indexed from 0 while levels count from 1: level 15 reads entry 14.
    const CityLevelMission& mission = CityTaskScript::Missions()[static_cast<std::size_t>(level - 1)];
    for (const CityLevelMission::Need& need : mission.needs) {
        // Dinosaurs are not objects in the template, so there is nothing to count by tag. What the
        // layout must offer is at least as many spawn points as the mission asks for.
        if (need.kind == MissionKind::Animals) {
            EXPECT_GE(static_cast<int>(layout.enemySpawns.size()), need.count) << "a spawn point per hostile dinosaur";
            continue;
        }
        int count = 0;
        for (const std::string& tag : tagsOf(need.kind)) {
            for (GameObject* o : byTag[tag]) {
                ++count;
                const glm::vec3 p = o->transform().position();
                // Distance is taken on the ground plane from x and z alone, so a target on raised
                // ground or with a high pivot is not counted as farther away.
                const float reach = glm::length(glm::vec2(p.x - layout.startPosition.x, p.z - layout.startPosition.z));
                if (need.kind == MissionKind::Robots) {
                    // Armed robots stand in groups beyond their wake-up distance from the start (woken
                    // together there, their fire would outlast the dinosaur); a running player meets
                    // them a group at a time.
                    EXPECT_GT(reach, static_cast<float>(Robot_AI().MakeMoveFromDistance))
                        << "robot at (" << p.x << ", " << p.z << ") wakes at the start";
                    // Robots have a lower limit as well, the wake-up distance above, so their
                    // upper limit is wider than the 250 allowed to other targets. Moving a robot
                    // or the start has to keep the distance between the two.
                    EXPECT_LE(reach, 340.0f) << "robot at (" << p.x << ", " << p.z << ") is out of reach";
                } else {
                    EXPECT_LE(reach, 250.0f) << tag << " at (" << p.x << ", " << p.z << ") is out of reach";
                }
                EXPECT_LE(std::abs(p.x), content::kCityHalfSize);
                EXPECT_LE(std::abs(p.z), content::kCityHalfSize);
            }
        }
        // Integer arithmetic does the rounding: a need of 5 gives (15 + 1) / 2 = 8 for 7.5, and a
        // need of 4 gives (12 + 1) / 2 = 6 exactly.
        const int needed = (need.count * 3 + 1) / 2;  // 1.5 x, rounded up
        EXPECT_GE(count, needed) << "kind " << static_cast<int>(need.kind) << " needs " << need.count;
    }
    // A populated city around the targets.
    for (const char* tag : {"People", "Vehicle", "StreetLight", "Electric_Boxes", "Fan"}) {
        EXPECT_GE(byTag[tag].size(), 3u) << tag;
    }
    // The comparisons are strict, so a spawn point lying exactly on the arena's border fails.
    for (const glm::vec3& s : layout.enemySpawns) {
        EXPECT_GT(s.x, content::kArenaMinX);
        EXPECT_LT(s.x, content::kArenaMaxX);
        EXPECT_GT(s.z, content::kArenaMinZ);
        EXPECT_LT(s.z, content::kArenaMaxZ);
    }
}

// Drones, robots and rocket launchers fire whether they see the dinosaur or not, and once awake
// never stop: none may wake where the dinosaur starts, or reach into the arena where it fights.
TEST_P(LevelTable, BlindShootersSleepAtTheStartAndOutOfTheArena) {
    const content::CityLevelLayout& layout = content::cityLevelLayout(GetParam());
    ASSERT_NE(content::cityLevelTemplate(GetParam()), nullptr);  // registers the templates
    // Looks up how far away a template's shooter wakes, taking the first of the three controllers
    // it finds. An unknown template or one without such a controller gives 0, which the loop at
    // the end rejects.
    auto wakeOf = [](const std::string& templ) -> float {
        const GameObject* t = engine::Resources::load(templ);
        if (!t) return 0.0f;
        if (const auto* d = t->getComponent<DroneController>()) return d->mf_DisttoShoot;
        if (const auto* r = t->getComponent<Robot_AI>()) return static_cast<float>(r->MakeMoveFromDistance);
        if (const auto* k = t->getComponent<TanksAi>()) return static_cast<float>(k->MakeMoveFromDistance);
        return 0.0f;
    };
    // Brings placed shooters and those made later by spawners into one form, so the same distance
    // checks serve both. The text in what is only a label for failure messages; the wake distance
    // is already resolved when the entry is made.
    struct Shooter {
        std::string what;
        glm::vec3 at;
        float wake;
    };
    std::vector<Shooter> shooters;
    for (const content::CityPlacement& p : layout.placements) {
        if (p.prefab == "Drone" || p.prefab == "Robot" || p.prefab == "Jeep Launcher")
            shooters.push_back({p.prefab, p.position, wakeOf(p.prefab)});
    }
    using K = CreatEnemy::e_ObjType;
    for (const content::CitySpawner& s : layout.spawners) {
        // Drone and rocket launcher spawners take their wake distance from the template that
        // CreatEnemy names for the kind, so the check follows whatever that spawner would create.
        if (s.kind == K::Drone || s.kind == K::RocketLauncher) {
            const std::string t = CreatEnemy::templateName(s.kind);
            shooters.push_back({t, s.position, wakeOf(t)});
        } else if (s.kind == K::Robot) {
            // The label and the template differ here: the distance is read from Robot_1, while the
            // message says it came from a spawner.
            shooters.push_back({"Robot spawner", s.position, wakeOf("Robot_1")});
        }
    }
    for (const Shooter& s : shooters) {
        SCOPED_TRACE(s.what + " at (" + std::to_string(s.at.x) + ", " + std::to_string(s.at.z) + ")");
        // A distance of 0 means the look-up failed. Without this line such a shooter would slip
        // through, since nearly any position is more than 0 away from the start and the arena.
        EXPECT_GT(s.wake, 0.0f);
        EXPECT_GT(glm::length(glm::vec2(s.at.x - layout.startPosition.x, s.at.z - layout.startPosition.z)), s.wake);
        // Distance from the shooter to the arena's rectangle, one axis at a time. If the arena ran
        // from -50 to 50 in x, a shooter at x = 80 would give max(-130, 0, 30) = 30, and one at x
        // = 10 would give max(-60, 0, -40) = 0.
        const float dx = std::max({content::kArenaMinX - s.at.x, 0.0f, s.at.x - content::kArenaMaxX});
        const float dz = std::max({content::kArenaMinZ - s.at.z, 0.0f, s.at.z - content::kArenaMaxZ});
        // Combining both axes gives the distance to the nearest edge or corner. A shooter inside
        // the arena gets 0 and fails, and one exactly at its wake distance fails too.
        EXPECT_GT(std::hypot(dx, dz), s.wake);
    }
}

// Gathers the collider boxes of walls and smashable objects from the template, then compares every
// pair that has at least one smashable member.
TEST_P(LevelTable, SmashableThingsDoNotStandInsideEachOtherOrInBuildings) {
    GameObject* root = content::cityLevelTemplate(GetParam());
    ASSERT_NE(root, nullptr);
    // The pointer refers to an object owned by the template tree and is used only for names and
    // positions in messages. An item is firm when it is on the walls layer.
    struct Item {
        GameObject* o;
        citytest::Aabb box;
        bool firm;
    };
    std::vector<Item> items;
    const std::set<int> smashLayers = {content::layers::kProps, content::layers::kPeople, content::layers::kEnemies};
    citytest::forEachInTree(*root, [&](GameObject& o) {
        const auto box = citytest::colliderBounds(o);
        // Objects without collider bounds take up no space that could be compared, so they are
        // left out.
        if (!box) return;
        const bool firm = o.layer() == content::layers::kWalls;
        // Anything on another layer is ignored, so an object resting on or in such a thing is not
        // reported.
        if (firm || smashLayers.count(o.layer())) items.push_back({&o, *box, firm});
    });
    // With few or no items the pair loop would pass without proving much, so a template that came
    // out nearly empty stops the test here.
    ASSERT_GT(items.size(), 100u);
    int bad = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Starting at i + 1 visits each pair once and never compares an item with itself.
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            // Walls may run into each other, as the parts of one building can; only overlaps that
            // involve something smashable matter.
            if (items[i].firm && items[j].firm) continue;
            const float overlap = items[i].box.overlapVolume(items[j].box);
            // The overlap is judged against the smaller box, so a small prop sunk into a large
            // building counts even though it fills little of the building. With volumes 2 and 100
            // the limit is 0.2: an overlap of 0.3 is reported, one of 0.1 passes as mere touching.
            const float smaller = std::min(items[i].box.volume(), items[j].box.volume());
            // Route cars pass everything on the way; only their start matters, and that is in a lane.
            if (overlap > 0.1f * smaller) {
                // The counter goes up for every bad pair, but only the first five are described,
                // which keeps the output readable when a whole row is misplaced. The final check
                // still sees the full number.
                if (++bad <= 5) {
                    ADD_FAILURE() << items[i].o->name() << " and " << items[j].o->name() << " overlap at ("
                                  << items[i].o->transform().position().x << ", "
                                  << items[i].o->transform().position().z << ")";
                }
            }
        }
    }
    EXPECT_EQ(bad, 0);
}

// The end of Range is exclusive, hence the + 1 to include the last level. The lambda names the
// runs Level1, Level2 and so on in place of plain indices.
INSTANTIATE_TEST_SUITE_P(City, LevelTable, ::testing::Range(1, content::kCityLevels + 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// Sets drop duplicates, so after the loop the size of each set is the number of distinct names,
// themes and street plans among the levels.
TEST_F(CityTest, LevelsDifferInNameThemeAndLayout) {
    std::set<std::string> names;
    std::set<std::string> themes;
    std::set<std::vector<int>> streetPlans;
    for (int level = 1; level <= content::kCityLevels; ++level) {
        const content::CityLevelLayout& l = content::cityLevelLayout(level);
        names.insert(l.name);
        themes.insert(l.theme);
        std::vector<int> plan;
        for (const auto& g : l.ground) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test that takes both road_ns and road_ew. Each road's centre is folded into one
            // number: (120, -30) becomes 1170. Roads with the same centre give the same number, so
            // two levels with identical roads in the same order count as one plan.
            if (g.kind.rfind("road", 0) == 0) plan.push_back(static_cast<int>(g.center.x * 10 + g.center.y));
        }
        streetPlans.insert(plan);
        EXPECT_GT(l.placements.size(), 200u) << "level " << level;
        EXPECT_FALSE(l.routes.empty()) << "level " << level << " has traffic";
    }
    // Names must be unique across all levels, while themes and street plans may repeat within the
    // limits below.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(content::kCityLevels));
    EXPECT_GE(themes.size(), 5u);
    EXPECT_GE(streetPlans.size(), 12u) << "street grids differ";
}

// A level's start read from the head of its document alone is the one the full layout holds, for
// the built-in levels and for documents with a nested "start", a broken tail or a bad start.
TEST_F(CityTest, AStartReadAloneMatchesTheFullLayout) {
    for (int level = 1; level <= content::kCityLevels; ++level) {
        const content::CityLevelStart alone = content::cityLevelStart(level);  // before or after its layout
        const content::CityLevelLayout& full = content::cityLevelLayout(level);
        // The comparison is exact, with no tolerance: both ways of reading must arrive at the very
        // same numbers.
        EXPECT_EQ(alone.position, full.startPosition) << "level " << level;
        EXPECT_EQ(alone.yaw, full.startYaw) << "level " << level;
    }
    // One document with the start that must be read from it; the first field labels the failure
    // trace.
    struct Case {
        const char* what;
        const char* json;
        glm::vec3 position;
        float yaw;
    };
    // Only a start at the top level counts, so the nested ones with 9s are passed over. Without a
    // usable start the result is the origin with yaw -90. Position and yaw fall back separately:
    // the row with yaw "north" keeps position (1, 0, 1) and takes only the default yaw. A start
    // that comes before the broken part of a document is still used.
    const Case cases[] = {
        {"a start after others",
         R"({"routes": [{"start": [9, 9, 9]}], "start": {"position": [1, 2, 3], "yaw": 45}})",
         {1.0f, 2.0f, 3.0f},
         45.0f},
        {"nested starts only",
         R"({"routes": [{"start": {"position": [9, 9, 9], "yaw": 1}}]})",
         {0.0f, 0.0f, 0.0f},
         -90.0f},
        {"a broken tail",
         R"({"start": {"position": [4, 0, -4], "yaw": 180}, "ground": [{"kind": )",
         {4.0f, 0.0f, -4.0f},
         180.0f},
        {"a start that is a number", R"({"start": 5})", {0.0f, 0.0f, 0.0f}, -90.0f},
        {"a bad yaw", R"({"start": {"position": [1, 0, 1], "yaw": "north"}})", {1.0f, 0.0f, 1.0f}, -90.0f},
        {"not a document", "{{{", {0.0f, 0.0f, 0.0f}, -90.0f},
    };
    engine::LogCapture cap;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const content::CityLevelStart s = content::readCityLevelStart(c.json, "test");
        EXPECT_EQ(s.position, c.position);
        EXPECT_EQ(s.yaw, c.yaw);
    }
}

TEST_F(CityTest, LevelNumbersAreClampedAndTheTemplateIsBuiltOnce) {
    // These compare addresses, not contents: a number outside the range must lead to the very same
    // layout object as the nearest valid level, 0 to the first and 99 to the last.
    EXPECT_EQ(&content::cityLevelLayout(0), &content::cityLevelLayout(1));
    EXPECT_EQ(&content::cityLevelLayout(99), &content::cityLevelLayout(content::kCityLevels));
    GameObject* first = content::cityLevelTemplate(3);
    EXPECT_EQ(first, content::cityLevelTemplate(3));
    // The template can also be reached by its resource name, which writes the level with two
    // digits. Loading it by name must give the object already built, not a second copy.
    EXPECT_EQ(first, engine::Resources::load("Levels/City03"));
    EXPECT_EQ(first->scene().name(), engine->templateScene().name()) << "templates live in the template store";
}

TEST_F(CityTest, RouteCarsDriveTheirLoop) {
    const content::CityLevelLayout& layout = content::cityLevelLayout(2);
    ASSERT_FALSE(layout.routes.empty());
    GameObject* level = nullptr;
    // The test drives an instance placed in a loaded scene, leaving the shared template as it is
    // for other users.
    loadScene([&](engine::Scene&) { level = GameObject::instantiate(*content::cityLevelTemplate(2)); });
    std::vector<WaypointMover*> movers = level->getComponentsInChildren<WaypointMover>();
    // The layout's car of each route comes first; the population adds more behind them.
    ASSERT_GE(movers.size(), layout.routes.size());
    // The first mover found is taken to be the car of the first route, which the heading check at
    // the end relies on.
    WaypointMover* m = movers.front();
    EXPECT_EQ(m->gameObject().tag(), "Vehicle");
    const glm::vec3 before = m->transform().position();
    // Thirty frames of 1/30 s add up to one second, so the distance covered should equal the car's
    // speed.
    for (int i = 0; i < 30; ++i) engine->runFrame(1.0f / 30.0f);
    const glm::vec3 after = m->transform().position();
    // This is the straight line between two positions, so it matches the speed only while the car
    // stays on one leg of its route. The tolerance of 1.5 leaves room for small differences in
    // stepping.
    EXPECT_NEAR(glm::length(after - before), m->Speed * 1.0f, 1.5f) << "a second of driving";
    const glm::vec3 toward = glm::normalize(layout.routes.front().points[1] - layout.routes.front().points[0]);
    // For unit vectors a dot product above 0.9 means the heading is within about 26 degrees of the
    // first leg, from point 0 to point 1.
    EXPECT_GT(glm::dot(m->transform().forward(), toward), 0.9f) << "facing the way it drives";
}

// One damaged document with what must come of it. The text is a std::string because one row builds
// its document at run time. The logged field is a part of the expected line, not the whole of it.
struct BadDoc {
    const char* what;
    std::string json;
    const char* logged;
    std::size_t placements;  // entries that survive
};

// Each document must produce its log line, keep exactly the placements that are still usable, and
// leave a layout that can be built.
TEST_F(CityTest, BadLayoutDataIsLoggedAndSkipped) {
    // A bad entry is dropped without taking its neighbours along: of three "wood" entries, one
    // without a position and one with only two numbers go, and the third stays, giving 1. A bad
    // yaw or scale does not drop the entry, so those rows also keep 1. Indices in the messages
    // count from 0, so "ground patch 1" is the second patch.
    const std::vector<BadDoc> docs = {
        {"broken JSON", R"({"start": {"position": [0, 0, 0], "yaw": 0}, "placements": [)", "not valid JSON", 0},
        {"not an object", R"([1, 2, 3])", "must be an object", 0},
        {"no start", R"({"placements": []})", "no \"start\"", 0},
        {"start yaw text", R"({"start": {"position": [1, 0, 2], "yaw": "north"}, "placements": []})", "start yaw", 0},
        {"no placements", R"({"start": {"position": [0, 0, 0], "yaw": 0}})", "no \"placements\"", 0},
        {"unknown prefab",
         R"({"start": {"position": [0,0,0], "yaw": 0}, "placements": [{"prefab": "Spaceship", "position": [1,0,1]},
            {"prefab": "House", "position": [40,0,40]}]})",
         "unknown prefab \"Spaceship\"", 1},
        {"missing position",
         R"({"start": {"position": [0,0,0], "yaw": 0}, "placements": [{"prefab": "wood"}, {"prefab": "wood", "position": [1, 2]},
            {"prefab": "wood", "position": [5, 0, 5]}]})",
         "no position of three numbers", 1},
        {"outside the city",
         R"({"start": {"position": [0,0,0], "yaw": 0}, "placements": [{"prefab": "wood", "position": [900, 0, 0]}]})",
         "outside the city", 0},
        {"bad yaw and scale kept with defaults",
         R"({"start": {"position": [0,0,0], "yaw": 0}, "placements": [{"prefab": "wood", "position": [0,0,0], "yaw": "x",
            "scale": -2}]})",
         "scale must be", 1},
        {"entry not an object",
         R"({"start": {"position": [0,0,0], "yaw": 0}, "placements": [42, {"prefab": 7, "position": [0,0,0]}]})",
         "is not an object", 0},
        {"bad route and spawn",
         R"({"start": {"position": [0,0,0], "yaw": 0}, "placements": [], "routes": [{"points": [[0,0,0]]}],
            "enemySpawns": [[0, 0, 0]]})",
         "route 0 needs 2 to 64 points", 0},
        {"bad ground patch",
         R"({"start": {"position": [0,0,0], "yaw": 0}, "placements": [], "ground": [{"kind": "road_ns", "center": [0]}]})",
         "ground patch 0", 0},
        // Sizes and counts no level needs, which would lay out markings or objects until memory ran out.
        {"ground patch of absurd size",
         R"({"start": {"position": [0,0,0], "yaw": 0}, "placements": [], "ground": [{"kind": "lot", "center": [0, 0],
            "size": [1e38, 20]}, {"kind": "road_ew", "center": [0, 0], "size": [20, 3e38]}]})",
         "ground patch 1", 0},
        {"ground patch off the city",
         R"({"start": {"position": [0,0,0], "yaw": 0}, "placements": [], "ground": [{"kind": "lawn", "center": [1e30, 0],
            "size": [10, 10]}]})",
         "ground patch 0", 0},
        {"yaw beyond a float",
         R"({"start": {"position": [0,0,0], "yaw": 1e300}, "placements": [{"prefab": "wood", "position": [0,0,0],
            "yaw": -1e300}]})",
         "yaw is not a number", 1},
        {"route of absurd speed",
         R"({"start": {"position": [0,0,0], "yaw": 0}, "placements": [], "routes": [{"points": [[0,0,0], [20,0,0]],
            "speed": 1e300}]})",
         "speed must be", 0},
        {"spawner of an unknown kind",
         R"({"start": {"position": [0,0,0], "yaw": 0}, "placements": [], "spawners": [{"kind": "Dragon",
            "position": [10, 0, 10]}, {"kind": "Soldier", "position": [900, 0, 0]}, {"kind": "Drone"}]})",
         "spawner 0 needs a known \"kind\" (got \"Dragon\")", 0},
        {"spawners not a list",
         R"({"start": {"position": [0,0,0], "yaw": 0}, "placements": [], "spawners": {"kind": "Soldier"}})",
         "\"spawners\" is not a list", 0},
        {"meeting spot off the city",
         R"({"start": {"position": [0,0,0], "yaw": 0}, "placements": [], "meetingSpot": [0, 0, 1e9]})",
         "the jeeps meet at the start", 0},
        {"too many enemy spawns",
         [] {
             // Joins 70 points with z from 340 to 409, putting a comma before each but the first.
             // That is six more than the 64 the parser reads, and the lambda is called on the spot
             // to give the row its text.
             std::string spawns;
             for (int i = 0; i < 70; ++i)
                 spawns += std::string(i ? "," : "") + "[0, 0, " + std::to_string(340 + i) + "]";
             return R"({"start": {"position": [0,0,0], "yaw": 0}, "placements": [], "enemySpawns": [)" + spawns + "]}";
         }(),
         "70 enemy spawns, reading the first 64", 0},
    };
    for (const BadDoc& d : docs) {
        SCOPED_TRACE(d.what);
        // A new capture for each document keeps a line logged by an earlier one from satisfying
        // this one's check.
        engine::LogCapture cap;
        const content::CityLevelLayout layout = content::parseCityLevel(d.json, "test");
        EXPECT_TRUE(cap.contains(d.logged)) << "expected a line containing: " << d.logged;
        // At least one captured line must carry the "level" tag; it need not be the line matched
        // above.
        bool tagged = false;
        for (const auto& line : cap.lines()) tagged = tagged || line.tag == "level";
        EXPECT_TRUE(tagged);
        EXPECT_EQ(layout.placements.size(), d.placements);
        // Whatever survived still builds.
        engine::Resources::define("Levels/Bad",
                                  [&layout](GameObject& root) { content::buildCityLevelContent(root, layout); });
        // The definition holds a reference to this pass's layout, so loading has to happen here
        // while that layout is alive. The next pass defines the same name again with its own
        // layout.
        GameObject* built = engine::Resources::load("Levels/Bad");
        ASSERT_NE(built, nullptr);
        EXPECT_NE(built->getComponent<LevelInfo>(), nullptr);
    }
}

// The defenders' spawn points become CreatEnemy objects of their kind, and the jeeps get their
// meeting spot, in every level that has them.
TEST_F(CityTest, SpawnersAndTheJeepsMeetingSpotAreBuilt) {
    // The start at (5, 0, 6) differs from the meeting spot at (40, 0, 44), so a meeting object
    // wrongly put at the start would be noticed. The second spawner gives no yaw, which must not
    // cause it to be dropped.
    const content::CityLevelLayout layout = content::parseCityLevel(
        R"({"start": {"position": [5, 0, 6], "yaw": 0}, "placements": [], "spawners": [
            {"kind": "Soldier", "position": [10, 0, 20], "yaw": 90}, {"kind": "RocketLauncher", "position": [-30, 0, 40]},
            {"kind": "Robot", "position": [50, 0, -60], "yaw": 180}], "meetingSpot": [40, 0, 44]})",
        "test");
    ASSERT_EQ(layout.spawners.size(), 3u);
    engine::Resources::define("Levels/Spawners",
                              [&layout](GameObject& root) { content::buildCityLevelContent(root, layout); });
    GameObject* root = engine::Resources::load("Levels/Spawners");
    ASSERT_NE(root, nullptr);
    std::vector<CreatEnemy*> spawners;
    GameObject* meeting = nullptr;
    // One walk collects the spawner components and finds the meeting object by the name that
    // JeepController publishes. If no object has that name the pointer stays null and the
    // assertion below stops the test before it is used.
    citytest::forEachInTree(*root, [&](GameObject& o) {
        if (auto* c = o.getComponent<CreatEnemy>()) spawners.push_back(c);
        if (o.name() == JeepController::kMeetingSpot) meeting = &o;
    });
    ASSERT_EQ(spawners.size(), 3u);
    // Indexing the list this way relies on the tree walk meeting the spawners in the order of the
    // document.
    EXPECT_EQ(spawners[1]->m_ObjType, CreatEnemy::e_ObjType::RocketLauncher);
    EXPECT_EQ(spawners[2]->m_ObjType, CreatEnemy::e_ObjType::Robot);
    EXPECT_NEAR(spawners[0]->transform().position().z, 20.0f, 1e-4f);
    EXPECT_NEAR(spawners[2]->transform().eulerAngles().y, 180.0f, 0.01f);
    ASSERT_NE(meeting, nullptr);
    EXPECT_NEAR(meeting->transform().position().x, 40.0f, 1e-4f);

    // Every built-in level has one, and the jeeps it holds drive there.
    for (int level = 1; level <= content::kCityLevels; ++level) {
        EXPECT_TRUE(content::cityLevelLayout(level).meetingSpot.has_value()) << level;
    }
}

TEST_F(CityTest, TheNavigationMeshCoversTheCityAroundTheBuildings) {
    GameObject* navObject = nullptr;
    // The builder is put in the same scene as the city ground and the level, so that both are
    // there for it to work on when the first frame runs.
    loadScene([&](engine::Scene&) {
        GameObject* world = GameObject::create("World");
        content::buildCityEnvironment(*world);
        GameObject::instantiate(*content::cityLevelTemplate(8));
        navObject = GameObject::create("Nav");
        navObject->addComponent<content::LevelNavBuilder>();
    });
    // One frame is enough for the builder to do its work, and the checks on it have to come after.
    engine->runFrame(1.0f / 60.0f);
    auto* builder = navObject->getComponent<content::LevelNavBuilder>();
    ASSERT_TRUE(builder->built());
    auto& nav = engine->service<engine::NavMesh>();
    ASSERT_TRUE(nav.isBuilt());
    const content::CityLevelLayout& layout = content::cityLevelLayout(8);
    engine::NavHit hit;
    // The mesh need only have a point within 2 units of the start, since the two need not agree
    // exactly in height.
    EXPECT_TRUE(nav.samplePosition(layout.startPosition, 2.0f, hit)) << "the start is on the mesh";
    // An office tower of the level is cut out of the mesh.
    for (const content::CityPlacement& p : layout.placements) {
        // Skips ahead to the first office tower; the break at the end of the loop body stops after
        // that one has been examined.
        if (p.prefab != "Building_Office") continue;
        engine::NavHit inside;
        // The search radius of 3 may reach floor outside the tower, so a hit alone is no failure.
        // Only a hit closer than 0.5 to the query point would mean there is floor inside.
        const bool found = nav.samplePosition(p.position + glm::vec3(0.0f, 0.5f, 0.0f), 3.0f, inside);
        EXPECT_FALSE(found && inside.distance < 0.5f) << "no floor inside a tower";
        break;
    }
}

}  // namespace
