/*
 * Builds a Bullet capsule from radius, total height and axis under the object's scale.
 * createShape() and volume() both go through scaledSize() and subtract the two caps from the
 * height, so shape and weight agree on the dimensions. The setters refuse bad numbers; values
 * written through reflect() skip them and are bounded in scaledSize().
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Log.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kMinRadius = 1e-3f;  // metres

}  // namespace

// A bad radius or height is logged and leaves that field's default.
CapsuleCollider::CapsuleCollider(float radius, float height, Direction direction, const glm::vec3& center) {
    setRadius(radius);
    setHeight(height);
    setDirection(direction);
    setCenter(center);
}

void CapsuleCollider::setRadius(float radius) {
    // Negated so that NaN is refused as well.
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        logWarn("physics", "CapsuleCollider: ignoring radius {} (must be > 0), keeping {}", radius, m_radius);
        return;
    }
    m_radius = radius;
    settingsChanged();
}

void CapsuleCollider::setHeight(float height) {
    if (!(height >= 0.0f) || !std::isfinite(height)) {
        logWarn("physics", "CapsuleCollider: ignoring height {} (must be >= 0), keeping {}", height, m_height);
        return;
    }
    m_height = height;
    settingsChanged();
}

void CapsuleCollider::reflect(FieldVisitor& visitor) {
    Collider::reflect(visitor);
    visitor.field("radius", m_radius);
    visitor.field("height", m_height);
    visitor.field("direction", m_direction);
}

void CapsuleCollider::scaledSize(const glm::vec3& scale, float& radius, float& height) const {
    // The direction can hold other numbers after reflect(); the clamp keeps the indices below in
    // range.
    const int axis = std::clamp(static_cast<int>(m_direction), 0, 2);
    const glm::vec3 s = glm::abs(scale);
    // A capsule's cross-section is round, so the larger of the two side scales wins: radius 0.5
    // and height 2 along Y at scale (2, 3, 1) give radius 1 and height 6.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    radius = std::max(kMinRadius, m_radius * across);
    height = std::max(0.0f, m_height * s[axis]);
    // The max calls above let infinity through.
    if (!std::isfinite(radius)) radius = kMinRadius;
    if (!std::isfinite(height)) height = 0.0f;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::createShape(const glm::vec3& scale) const {
    float r = 0.0f;
    float h = 0.0f;
    scaledSize(scale, r, h);
    // Bullet's capsule height is the cylinder between the caps.
    const float cylinder = std::max(0.0f, h - 2.0f * r);
    switch (m_direction) {
        case Direction::X:
            return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case Direction::Z:
            return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        case Direction::Y:
            break;
    }
    if (m_direction != Direction::Y) {
        logWarn("physics", "CapsuleCollider: unknown direction {}, using Y", static_cast<int>(m_direction));
    }
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

float CapsuleCollider::volume(const glm::vec3& scale) const {
    float r = 0.0f;
    float h = 0.0f;
    scaledSize(scale, r, h);
    const float cylinder = std::max(0.0f, h - 2.0f * r);
    // Cylinder plus one full sphere from the two caps: radius 0.5 and height 2 at scale 1 give
    // about 1.31.
    return 3.14159265f * r * r * (cylinder + 4.0f / 3.0f * r);
}

}  // namespace engine
