#pragma once
// What the city's enemies share when they shoot at the player's dinosaur: the pooled enemy bullets
// (the shot a player sees; it never carries the damage), the sight ray that must meet the
// dinosaur's collider, the direct hit on the dinosaur's health, when hits must wait, and how far an
// enemy still has to walk to it. Each gun takes its damage in its own timed step.
#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"

#include <glm/glm.hpp>

namespace enemyfire {

// Name of the enemy bullet pool object, looked up when the level publishes no pools.
inline constexpr const char* kEnemyBulletPool = "AllBullets_Ai";
// Name of the dinosaur's main collider object: a sight ray must hit exactly this to see it.
inline constexpr const char* kDinoColliderName = "Dino";

// The player dinosaur's object (the controller singleton's), or null.
engine::GameObject* player();

// The level is won: its targets are met or the level-complete step has begun. From then on no
// enemy may fail it (the page is on its way, and a far-off drone or robot would otherwise go on
// shooting at the dinosaur in the arena).
bool levelWon();

// Hits on the dinosaur wait: a mission stage is completing, the level has failed or is won.
bool damageHeld();

// Launches pooled enemy bullet `index` from `firePoint` (its position and rotation); a bullet still
// in flight is simply moved there. False, with a log line, when the pool has no such bullet.
bool launchPooledBullet(int index, const engine::GameObject& firePoint);

// One sight ray from `firePoint` along its forward axis, at most `maxDistance` units. Records the
// ray's origin and direction; when it hits a solid collider, `visible` becomes whether that is the
// dinosaur's collider. A ray that hits nothing leaves `visible` as it was.
void castSight(const engine::GameObject& firePoint, float maxDistance, bool& visible, glm::vec3& origin,
               glm::vec3& direction);

// A hit that bypasses the shield: `amount` health off the dinosaur, the health bar refreshed.
// Returns the bar's fill afterwards (1 when there is no dinosaur). What an empty bar does is the
// caller's.
float hurtDino(float amount);

// A direct hit that never asks the shield: the blood overlay flashes, `damage` health goes, the bar
// shows what is left, and an empty bar fails the level.
void strikeDinosaur(float damage);

// Units still to go from `from` to `target`: the agent's path length once it has been given a
// destination and knows its path (a held agent measures the straight line to the destination), the
// straight line before that (a fresh agent reads 0) or without an agent.
float distanceLeft(const engine::NavAgent* agent, bool destinationGiven, const glm::vec3& from,
                   const glm::vec3& target);

// A whole number from lo to hi (both included) for the fling of loose parts; one seeded sequence, so
// a headless run is the same every time.
int randomInt(int lo, int hi);
// Restarts that sequence (tests).
void seed(unsigned value);

// Sends an agent after a moving target without asking for a new path every frame: a new
// destination only once the target has moved `replanDistance` units from the last one.
class Pursuit {
public:
    // True when the agent was given a new destination.
    bool headFor(engine::NavAgent& agent, const glm::vec3& target, float replanDistance);
    // The next headFor sets the destination whatever the distance.
    void forget() { m_has = false; }
    bool hasTarget() const { return m_has; }
    const glm::vec3& lastTarget() const { return m_last; }

private:
    bool m_has = false;
    glm::vec3 m_last{0.0f};
};

}  // namespace enemyfire
