#pragma once
// The 15 city levels as data: where every prefab stands, where the dinosaur starts, the streets,
// the car routes, the defenders' spawn points and the hostile dinosaurs' spawn points in the arena. The layouts are
// JSON files (content/city/levels/cityNN.json) baked into the binary; bad entries are logged ("level") and skipped.
#include "engine/core/GameObject.h"
#include "game/enemies/CreatEnemy.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace content {

inline constexpr int kCityLevels = 15;

// One prefab instance: template name, ground position, turn about +Y (degrees), uniform scale and
// colour scheme (see paintCityVariant; -1 keeps the template's colours).
struct CityPlacement {
    std::string prefab;
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
    float scale = 1.0f;
    int variant = -1;
};

// A flat painted patch of ground: "road_ns", "road_ew", "lawn", "park", "path", "pond", "plaza",
// "fountain", "dock", "lot"; centre and size in x/z metres.
struct CityGroundPatch {
    std::string kind;
    glm::vec2 center{0.0f};
    glm::vec2 size{0.0f};
};

// A car that drives a closed loop of points at a speed (metres per second).
struct CityRoute {
    std::vector<glm::vec3> points;
    float speed = 8.0f;
    int variant = 0;
};

// A spawn point of the city's defenders: a CreatEnemy of `kind` at a position, turned by yaw degrees.
struct CitySpawner {
    CreatEnemy::e_ObjType kind = CreatEnemy::e_ObjType::Soldier;
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
};

struct CityLevelLayout {
    std::string name;
    std::string theme;
    // The dinosaur controller's start: position and yaw in degrees. The controller's +X is the way
    // the dinosaur faces, so yaw -90 faces north (+Z), 0 east, 90 south, 180 west.
    glm::vec3 startPosition{0.0f};
    float startYaw = -90.0f;
    // Where the level's hostile dinosaurs ("AttackDino") appear in the battle arena.
    std::vector<glm::vec3> enemySpawns;
    std::vector<CityPlacement> placements;
    std::vector<CityGroundPatch> ground;
    std::vector<CityRoute> routes;
    // Spawn points of soldiers, tanks, rocket launchers, drones and robots in the city.
    std::vector<CitySpawner> spawners;
    // The spot the level's jeeps drive to (the object named "Dino_OLD"); the start when absent.
    std::optional<glm::vec3> meetingSpot;
};

// Where a level's dinosaur starts (CityLevelLayout::startPosition and startYaw).
struct CityLevelStart {
    glm::vec3 position{0.0f};
    float yaw = -90.0f;
};
// A level's start, 1-based and clamped as cityLevelLayout: from its layout when that was read,
// else from the beginning of its document only (the other levels' starts are needed, their
// thousands of placements are not).
CityLevelStart cityLevelStart(int level);
// The start of one layout document, read up to the end of its top-level "start" object, with the
// fallbacks and log lines of parseCityLevel.
CityLevelStart readCityLevelStart(std::string_view json, const std::string& label);
// The layout of a level, 1-based; out-of-range numbers are clamped to 1..kCityLevels.
const CityLevelLayout& cityLevelLayout(int level);
// Reads one layout document. `label` names it in log lines. Never throws: a broken document gives
// an empty layout, a broken entry is skipped, each with a warning tagged "level".
CityLevelLayout parseCityLevel(std::string_view json, const std::string& label);
// The resource name of a level's content template: "Levels/City01" ... "Levels/City15".
std::string cityLevelResourceName(int level);
// The content template of a level (built once, lazily): a root with the game's LevelInfo, the street
// looks, every placed prefab, the traffic and the spawn points ("AttackDinoSpawn" objects).
// Registers the city prefabs first if they are missing. Instantiate it into the game scene.
engine::GameObject* cityLevelTemplate(int level);
// The name of a level's content root, "City01" ... "City15" (out-of-range numbers clamped).
std::string cityLevelRootName(int level);
// Fills `root` with the content of `layout` (what the template builder does; tests use it on bad data).
void buildCityLevelContent(engine::GameObject& root, const CityLevelLayout& layout);

// One piece of a level's content build: its estimated cost (milliseconds on one core) and the work,
// which adds to the level's root.
struct CityBuildPiece {
    float cost = 1.0f;
    std::function<void(engine::GameObject& root)> build;
};
// The content of `layout` cut into pieces of a few milliseconds each, to be run in order on one
// root: the game scene builds its level this way, straight into the scene, a few pieces per
// loading-page frame; buildCityLevelContent runs them all at once. The pieces share state: run
// each once, in order, and keep `layout` alive until the last has run.
std::vector<CityBuildPiece> cityLevelPieces(const CityLevelLayout& layout);

}  // namespace content
