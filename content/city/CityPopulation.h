#pragma once
// The living part of a city level, laid out from the level's streets and parks: walkers pacing the
// pavements under respawners, wanderers on the navigation mesh (people and cars), cars on loops
// around the blocks and cars driven by a clip, animals in the parks that react to the dinosaur, and
// props that spin, bob and pulse. Deterministic per level (seeded by the level's name). The people
// the layout places by hand get the same pacing, turned along their heading.
#include "content/city/CityLevels.h"
#include "engine/core/GameObject.h"

#include <memory>
#include <vector>

namespace content {

// How much of each kind addCityPopulation added (tests and the console's logs).
struct CityPopulationStats {
    int walkers = 0;    // people under respawners
    int wanderers = 0;  // people walking the navigation mesh
    int pacers = 0;     // people of the layout pacing along their heading
    int standing = 0;   // people of the layout with no clear pavement to pace (they idle)
    int routeCars = 0;  // cars on loops (waypoint mover)
    int navCars = 0;    // cars wandering between reference points
    int clipCars = 0;   // cars driven by an animation clip
    int animals = 0;    // park animals
    int props = 0;      // spinning, bobbing, pulsing props
};

// The park animal's template name (registered on first use).
inline constexpr const char* kParkAnimalPrefab = "ParkAnimal";
// Registers the park animal template if it is missing.
void registerPopulationPrefabs();

// Whether level templates built from now on get their population (default on). The console reaches
// it as CityPopulation.Enabled, so a benchmark can measure a level without it.
inline bool gCityPopulationEnabled = true;
// Registers CityPopulation.Enabled with the console.
void registerPopulationStatics();

// Adds the population of `layout` under `root` (the level's content template); nothing while
// gCityPopulationEnabled is off (the layout's people then stand still).
CityPopulationStats addCityPopulation(engine::GameObject& root, const CityLevelLayout& layout);
// The same work cut into pieces (run in order on the level's root, after its placed prefabs);
// `stats`, when given, receives the counts once the last piece has run.
std::vector<CityBuildPiece> cityPopulationPieces(const CityLevelLayout& layout,
                                                 std::shared_ptr<CityPopulationStats> stats = nullptr);

}  // namespace content
