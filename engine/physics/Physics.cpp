/*
 * Forwards each call to the one PhysicsWorld that PhysicsWorld::get() returns and keeps no state
 * of its own, so callers need not reach for the world themselves. The casts and the overlap query
 * sync the world first and answer at once. Changes to layer pairs and ignored pairs are recorded
 * straight away, but reach Bullet's pair filtering at the next sync, which a step or a valid query
 * starts.
 */
#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                      std::uint32_t layerMask, bool hitTriggers) {
    return PhysicsWorld::get().raycast(origin, direction, maxDistance, hit, layerMask, hitTriggers);
}

bool Physics::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                         RaycastHit& hit, std::uint32_t layerMask, bool hitTriggers) {
    return PhysicsWorld::get().sphereCast(origin, radius, direction, maxDistance, hit, layerMask, hitTriggers);
}

std::vector<Collider*> Physics::overlapSphere(const glm::vec3& centre, float radius, std::uint32_t layerMask,
                                              bool hitTriggers) {
    return PhysicsWorld::get().overlapSphere(centre, radius, layerMask, hitTriggers);
}

void Physics::setLayerCollision(int a, int b, bool collide) { PhysicsWorld::get().setLayerCollision(a, b, collide); }

bool Physics::layersCollide(int a, int b) { return PhysicsWorld::get().layersCollide(a, b); }

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    PhysicsWorld::get().ignoreCollision(a, b, ignore);
}

}  // namespace engine
