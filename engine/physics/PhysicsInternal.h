#pragma once
// Conversions and liveness checks shared by the physics world and its queries (module-internal).
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

class btCollisionObject;

namespace engine {

struct PhysicsProxy;

namespace physics_detail {

inline constexpr float kMaxQueryDistance = 1.0e6f;  // metres; longer (or infinite) casts are cut here

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// The proxy a Bullet object carries in its user pointer, or null.
PhysicsProxy* proxyOf(const btCollisionObject* object);

inline bool objectAlive(const GameObject& o) { return !o.isDestroyPending() && o.activeInHierarchy(); }

inline bool colliderAlive(const Collider& c) {
    return c.isSimulated() && !c.isDestroyPending() && c.enabled() && objectAlive(c.gameObject());
}

inline bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace physics_detail
}  // namespace engine
