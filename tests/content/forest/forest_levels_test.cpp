// The ten forest layouts: enough of every required kind, reachable at a walk inside the time
// limit, built as the forest dinosaur expects (tags, rigid bodies, grazing), and bad data refused.
#include "content/forest/ForestLevels.h"
#include "content/forest/ForestPrefabs.h"
#include "content/forest/ForestWander.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/forest/ForestTaskScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using content::ForestLevelLayout;

// The kinds a mission requires, by placed kind ("Tree" also counts "Pine").
std::map<std::string, int> requirements(int level) {
    // The script runs inside a throwaway engine. The counts are copied into the returned map as
    // plain ints, so nothing in the result refers to the engine or the task object after the
    // return.
    engine::Engine engine;
    auto* task = engine::GameObject::create("TaskObj")->addComponent<ForestTaskScript>();
    task->CurrentLevel = level;
    // CurrentLevel goes in before this call and the Count_ fields are read after it, because the
    // call turns the level number into a mission.
    task->AssignTask();
    // The keys are placed kinds, which differ from the script's field names: Count_Stegosaurus is
    // looked up as "DinoChild3". A count of 0 stays in the map and asks for nothing.
    return {{"Stag", task->Count_Stag},
            {"Zebra", task->Count_Zebra},
            {"Tree", task->Count_Tree},
            {"Sheep", task->Count_Sheep},
            {"DinoChild2", task->Count_Prasaaurolophs},
            {"DinoChild5", task->Count_Ankylosaurus},
            {"DinoChild3", task->Count_Stegosaurus},
            {"DinoChild1", task->Count_Apatosaurus},
            {"Bear", task->Count_Bear},
            {"Cow", task->Count_Cow}};
}

int timeLimit(int level) {
    engine::Engine engine;
    auto* task = engine::GameObject::create("TaskObj")->addComponent<ForestTaskScript>();
    task->CurrentLevel = level;
    task->AssignTask();
    return task->LevelTime;
}

bool isKind(const content::ForestPlacement& p, const std::string& kind) {
    // The match runs one way: a placed Pine counts for a required "Tree", while a placed Tree
    // would not count for a required "Pine".
    return p.kind == kind || (kind == "Tree" && p.kind == "Pine");
}

class ForestLevel : public ::testing::TestWithParam<int> {};

TEST_P(ForestLevel, HoldsHalfAgainAsManyOfEveryRequiredKind) {
    const int level = GetParam();
    const ForestLevelLayout& layout = content::forestLevelLayout(level);
    for (const auto& [kind, required] : requirements(level)) {
        int placed = 0;
        for (const auto& p : layout.placements) placed += isKind(p, kind) ? 1 : 0;
        // Whole-number form of placed >= 1.5 * required, which avoids rounding. With 3 required, 5
        // placed pass (10 >= 9) and 4 fail (8 < 9).
        EXPECT_GE(2 * placed, 3 * required) << kind << " in level " << level;
    }
}

TEST_P(ForestLevel, EveryRequiredTargetIsReachedAtAWalkInsideTheTimeLimit) {
    // A walk at V = 0.8 (6 units a second), turning at 40 degrees a second, always to the nearest
    // target still needed; every target may have grazed 10 units from where it was placed.
    constexpr float kWalk = 6.0f;
    constexpr float kTurn = 40.0f;
    constexpr float kGrazeSlack = 10.0f;
    const int level = GetParam();
    const ForestLevelLayout& layout = content::forestLevelLayout(level);
    std::map<std::string, int> left = requirements(level);
    std::vector<bool> used(layout.placements.size(), false);
    glm::vec2 here(layout.startPosition.x, layout.startPosition.z);
    // Minus the yaw, because atan2(z, x) grows from +X towards +Z: a startYaw of 90 becomes a
    // heading of -90 degrees, which faces -Z.
    float heading = glm::radians(-layout.startYaw);  // direction angle in x/z, +X = 0
    float seconds = 0.0f;
    for (;;) {
        float best = std::numeric_limits<float>::max();
        // An index one past the end stands for "nothing found" until a candidate is picked.
        std::size_t pick = layout.placements.size();
        for (std::size_t i = 0; i < layout.placements.size(); ++i) {
            const auto& p = layout.placements[i];
            if (used[i]) continue;
            for (const auto& [kind, n] : left) {
                // A kind whose count has reached 0 no longer attracts the walker, even if it
                // stands nearest.
                if (n > 0 && isKind(p, kind)) {
                    const float d = glm::distance(here, glm::vec2(p.position.x, p.position.z));
                    if (d < best) {
                        best = d;
                        pick = i;
                    }
                }
            }
        }
        // The loop ends when all counts are met or when no usable placement is left. The check
        // after the loop tells the two apart.
        if (pick == layout.placements.size()) break;
        const auto& p = layout.placements[pick];
        used[pick] = true;
        for (auto& [kind, n] : left) {
            if (isKind(p, kind) && n > 0) {
                // One placement pays for one unit of one kind, and used[] keeps it from being
                // picked again.
                --n;
                break;
            }
        }
        const glm::vec2 to = glm::vec2(p.position.x, p.position.z) - here;
        const float dir = std::atan2(to.y, to.x);
        // remainder() brings the difference into -pi..pi, so the walker turns the short way: from
        // 170 to -170 degrees costs 20 degrees, not 340.
        float turn = std::fabs(std::remainder(dir - heading, 6.2831853f));
        // Turning and walking are added, not overlapped. An 80 degree turn and a target 50 units
        // away cost 80 / 40 + (50 + 10) / 6 = 12 s.
        seconds += glm::degrees(turn) / kTurn + (best + kGrazeSlack) / kWalk;
        heading = dir;
        here = glm::vec2(p.position.x, p.position.z);
    }
    for (const auto& [kind, n] : left) EXPECT_EQ(n, 0) << kind << " still needed in level " << level;
    // A quarter of the limit must remain: a limit of 120 s would allow a walk of less than 90 s.
    EXPECT_LT(seconds, 0.75f * static_cast<float>(timeLimit(level))) << "level " << level;
}

TEST_P(ForestLevel, BuildsTaggedTargetsWithBodiesAndStandingTrees) {
    engine::Engine engine;
    const int level = GetParam();
    engine::GameObject* root = engine::GameObject::create("Level");
    content::buildForestLevelContent(*root, content::forestLevelLayout(level));
    int animals = 0, trees = 0;
    for (std::size_t i = 0; i < root->childCount(); ++i) {
        engine::GameObject* o = root->child(i);
        // The kind is the name up to the first underscore, so "Stag_3" gives "Stag". Without an
        // underscore find() returns npos and substr() keeps the whole name.
        if (content::isForestAnimal(o->name().substr(0, o->name().find('_')))) {
            ++animals;
            EXPECT_EQ(o->tag(), o->name().substr(0, o->name().find('_')));
            EXPECT_NE(o->getComponent<engine::Rigidbody>(), nullptr) << o->name();
            EXPECT_NE(o->getComponent<ForestWander>(), nullptr) << o->name();
            EXPECT_NE(o->getComponent<engine::Collider>(), nullptr) << o->name();
        } else if (o->tag() == "Tree") {
            ++trees;
            // A tree needs a collider to be hit but must have no rigid body, unlike the animals
            // above.
            EXPECT_EQ(o->getComponent<engine::Rigidbody>(), nullptr) << o->name();
            EXPECT_NE(o->getComponent<engine::Collider>(), nullptr) << o->name();
        }
    }
    // These two counts keep the test from passing when the loop met no animals or hardly any
    // trees.
    EXPECT_GT(animals, 0);
    EXPECT_GT(trees, 50);
}

// The end of Range is exclusive, hence the + 1 to include the last level.
INSTANTIATE_TEST_SUITE_P(AllTen, ForestLevel, ::testing::Range(1, content::kForestLevels + 1));

TEST(ForestLevelData, BadDocumentsAndEntriesAreSkippedWithAWarning) {
    engine::LogCapture log;
    EXPECT_TRUE(content::parseForestLevel("{ not json", "broken").placements.empty());
    EXPECT_TRUE(content::parseForestLevel("[1, 2]", "array").placements.empty());
    const ForestLevelLayout l = content::parseForestLevel(
        R"({"start": {"x": 4, "z": -8, "yaw": 0},
            "ground": [{"kind": "river", "x": 0, "z": 0, "w": 10, "d": -2}],
            "placements": [{"kind": "Stag", "x": 1, "z": 2},
                           {"kind": "Dragon", "x": 1, "z": 2},
                           {"kind": "Cow", "x": "far", "z": 2},
                           {"kind": "Rock", "x": 1, "z": 2, "scale": 1e9},
                           {"kind": "Bear", "x": 1e30, "z": 2}]})",
        "mixed");
    // Stag and Rock survive. Dragon is no known kind, the Cow's x is a string and the Bear's x of
    // 1e30 is refused, yet one bad entry does not cost its neighbours.
    ASSERT_EQ(l.placements.size(), 2u);
    EXPECT_EQ(l.placements[0].kind, "Stag");
    // The Rock is kept, but its scale of 1e9 is replaced by 1.
    EXPECT_FLOAT_EQ(l.placements[1].scale, 1.0f);
    EXPECT_TRUE(l.ground.empty());
    EXPECT_FLOAT_EQ(l.startPosition.x, 4.0f);
    EXPECT_TRUE(log.contains("Dragon"));
}

TEST(ForestLevelData, LevelNumbersAreClamped) {
    // Comparing addresses shows that an out-of-range number yields the very same layout object as
    // the nearest valid level, not an equal copy.
    EXPECT_EQ(&content::forestLevelLayout(0), &content::forestLevelLayout(1));
    EXPECT_EQ(&content::forestLevelLayout(99), &content::forestLevelLayout(10));
}

}  // namespace
