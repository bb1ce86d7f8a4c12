#pragma once
// The forest's things, built from primitives: broadleaf trees and pines (tagged "Tree"), rocks,
// the animals (stags, zebras, sheep, bears, cows) and the young dinosaurs ("DinoChild1" to
// "DinoChild5"), each animal with its rigid body and its grazing walk; the forest floor with the
// level's clearings and river, and the walls round the edge.
#include "content/forest/ForestLevels.h"
#include "engine/core/GameObject.h"

#include <cstdint>
#include <string>

namespace content {

// Whether `kind` is one a forest layout may place.
bool isForestPrefab(const std::string& kind);
// Whether `kind` is a target the forest dinosaur scores (everything but rocks).
bool isForestAnimal(const std::string& kind);
// Builds one placement under `root`; `seed` varies the grazing walk.
engine::GameObject* buildForestPrefab(engine::GameObject& root, const ForestPlacement& p, std::uint32_t seed);
// Paints one floor patch under `root`.
void buildForestPatch(engine::GameObject& root, const ForestGroundPatch& patch);
// The floor everyone stands on, the sun, the hills round the edge and the walls that keep the
// dinosaur inside.
void buildForestSurroundings(engine::GameObject& root);
// The sky colour of the forest (camera background and fog).
glm::vec3 forestSkyColor();

}  // namespace content
