#pragma once
// What the city's guns share: the launch of a bullet from the level's enemy pool, the sight ray
// that must meet the dinosaur's collider, and the direct damage of a hit. Enemy bullets are only
// for show; each gun takes its damage from the dinosaur in its own timed step.
#include "engine/core/GameObject.h"

#include <glm/glm.hpp>

namespace enemyshots {

// Name of the enemy bullet pool object, looked up when the level publishes no pools.
inline constexpr const char* kEnemyBulletPool = "AllBullets_Ai";
// Name of the dinosaur's main collider object: a sight ray must hit exactly this to see it.
inline constexpr const char* kDinoColliderName = "Dino";

// The player's dinosaur (the controller's object), or null.
engine::GameObject* playerDino();

// Launches pooled enemy bullet `index` from `firePoint` (its position and rotation); a bullet still
// in flight is simply moved there. False, with a log line, when the pool has no such bullet.
bool launchBullet(int index, const engine::GameObject& firePoint);

// Play is frozen: a mission stage is completing or the level has failed. Guns hold their fire.
bool playHalted();

// One sight ray from `firePoint` along its forward axis, at most `maxDistance` units. Records the
// ray's origin and direction; when it hits a solid collider, `visible` becomes whether that is the
// dinosaur's collider. A ray that hits nothing leaves `visible` as it was.
void castSight(const engine::GameObject& firePoint, float maxDistance, bool& visible, glm::vec3& origin,
               glm::vec3& direction);

// A hit that bypasses the shield: `amount` health off the dinosaur, the health bar refreshed.
// Returns the bar's fill afterwards (1 when there is no dinosaur).
float hurtDino(float amount);

}  // namespace enemyshots
