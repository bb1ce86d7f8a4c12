#pragma once
// The ten forest levels as data: where the dinosaur starts, the clearings and the river painted on
// the forest floor, and every tree, rock, animal and young dinosaur. The layouts are JSON files
// (content/forest/levels/forestNN.json, written by make_forest_levels.py) baked into the binary;
// bad entries are logged ("forest") and skipped.
#include "engine/core/GameObject.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace content {

inline constexpr int kForestLevels = 10;
// Half the side of the square the forest levels are laid out in (units); walls stand beyond it.
inline constexpr float kForestHalfSize = 200.0f;

// One placed thing: its kind ("Tree", "Pine", "Rock", "Stag", "Zebra", "Sheep", "Bear", "Cow",
// "DinoChild1", "DinoChild2", "DinoChild3", "DinoChild5"), ground position, turn about +Y
// (degrees) and uniform scale.
struct ForestPlacement {
    std::string kind;
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
    float scale = 1.0f;
};

// A painted strip of forest floor: "clearing" (lighter grass) or "river" (water the dinosaur wades
// through); centre, size in x/z units and turn about +Y in degrees.
struct ForestGroundPatch {
    std::string kind;
    glm::vec2 center{0.0f};
    glm::vec2 size{0.0f};
    float yaw = 0.0f;
};

struct ForestLevelLayout {
    std::string name;
    // The dinosaur's start: position and yaw in degrees (0 faces +X, -90 faces +Z).
    glm::vec3 startPosition{0.0f};
    float startYaw = -90.0f;
    std::vector<ForestGroundPatch> ground;
    std::vector<ForestPlacement> placements;
};

// The layout of a level, 1-based; out-of-range numbers are clamped to 1..kForestLevels.
const ForestLevelLayout& forestLevelLayout(int level);
// Reads one layout document. `label` names it in log lines. Never throws: a broken document gives
// an empty layout, a broken entry is skipped, each with a warning tagged "forest".
ForestLevelLayout parseForestLevel(std::string_view json, const std::string& label);
// How many placements of `kind` the layout holds.
int countKind(const ForestLevelLayout& layout, const std::string& kind);
// Builds the level's content under `root`: the floor patches and every placement.
void buildForestLevelContent(engine::GameObject& root, const ForestLevelLayout& layout);

}  // namespace content
