#pragma once
// The rival dinosaurs of the battle area, built from primitives: a dark armoured biter, a horned
// brute and a spiked runner, each with an animation machine (Idle, Walk, Run, Attack, Die), a
// navigation agent, body colliders tagged for bullets and the flamer, a health bar, an enemy
// marker for the map, mounted guns (hidden unless it wears them), muzzle flashes and death smoke.
#include "engine/core/GameObject.h"

#include <string>
#include <vector>

namespace content {

// Tag of every rival body part: bullets look for "Animal", the blood effect for "AttackDino".
inline constexpr const char* kRivalTag = "AttackDino_Animal";

// The template names, in the order of enemyAnimalTemplates(). The first is the placed biter that
// the "AttackDino" spawn kind loads.
const std::vector<std::string>& rivalTemplateNames();

// Defines the rival templates with engine::Resources (again only when one is missing).
void ensureEnemyPrefabs();

// The rival templates for the dinosaur controller's animal list (defines them first).
std::vector<engine::GameObject*> enemyAnimalTemplates();

// Builds rival design `index` (0 .. rivalTemplateNames().size() - 1; out of range logs and builds 0)
// into `root`. `withGuns` is the template's own gun setting.
void buildRival(engine::GameObject& root, int index, bool withGuns);

}  // namespace content
