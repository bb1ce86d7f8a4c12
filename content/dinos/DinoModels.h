#pragma once
// The selectable dinosaur models, built from primitives: one model per index, each with its parts,
// clips, camera anchors, weapons, shield and colliders, ready to hang under the player's controller.
#include "engine/core/GameObject.h"

namespace content {

// How many selectable dinosaurs there are.
inline constexpr int kDinoCount = 15;

// Overall size of a model in units (before any pose): for camera distances and collider sizing.
struct DinoModelInfo {
    float height = 0.0f;  // ground to the highest point
    float length = 0.0f;  // snout to tail tip, along the model's +X
    float width = 0.0f;   // across, along Z
};

// Display name of each model ("Rex", "Raptor", ...), for the dinosaur page; "?" out of range.
const char* dinoName(int index);

// Size of model `index`; out of range logs and answers model 0.
DinoModelInfo dinoModelInfo(int index);

// Builds model `index` (0..14) as a child of `controller` (whose local +X is forward): returns the
// model root, named "DinoModel_<index>", INACTIVE. Out of range logs and builds model 0.
engine::GameObject* buildDinoModel(int index, engine::GameObject& controller);

// Builds model `index` without weapons, shield, colliders or game components — its parts and its
// clips ("IdleNew", "WalkNew", "RunNew", ...) only — as a child of `parent`, ACTIVE. `height` in
// units (ground to top) rescales it; 0 keeps the model's own. The parts take the parent's layer
// only if the caller sets it. Out of range logs and builds model 0.
engine::GameObject* buildPlainDinoModel(int index, engine::GameObject& parent, float height = 0.0f);

}  // namespace content
