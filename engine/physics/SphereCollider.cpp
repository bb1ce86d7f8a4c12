/*
 * Supplies a Bullet sphere and its volume for a collider, both from the local radius times the
 * largest absolute scale axis.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Log.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kMinRadius = 1e-3f;  // metres

float maxAbs(const glm::vec3& s) { return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}); }

}  // namespace

// Goes through the setter, so an invalid radius leaves the default 0.5.
SphereCollider::SphereCollider(float radius, const glm::vec3& center) {
    setRadius(radius);
    setCenter(center);
}

void SphereCollider::setRadius(float radius) {
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        logWarn("physics", "SphereCollider: ignoring radius {} (must be > 0), keeping {}", radius, m_radius);
        return;
    }
    m_radius = radius;
    settingsChanged();
}

void SphereCollider::reflect(FieldVisitor& visitor) {
    Collider::reflect(visitor);
    visitor.field("radius", m_radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::createShape(const glm::vec3& scale) const {
    float r = m_radius * maxAbs(scale);
    // Negated so that NaN also falls back to the minimum radius.
    if (!(r >= kMinRadius)) {
        logWarn("physics", "SphereCollider: radius {} at scale is too small, using {}", r, kMinRadius);
        r = kMinRadius;
    }
    return std::make_unique<btSphereShape>(r);
}

// Uses the same scaled radius as createShape(): 0.5 at scale (1, 2, -3) counts as 1.5.
float SphereCollider::volume(const glm::vec3& scale) const {
    const float r = m_radius * maxAbs(scale);
    return 4.18879f * r * r * r;
}

}  // namespace engine
