/*
 * Builds a Bullet box from a full size and the object's scale. setSize() refuses bad sizes, but
 * reflect() lets a visitor write the size directly, so createShape() checks again and repairs what
 * it finds. A new size takes effect when the base class's queued sync rebuilds the shape.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Log.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kMinExtent = 1e-3f;  // metres; smaller sizes are raised to this

// NaN fails the comparisons; the sum catches infinity.
bool validSize(const glm::vec3& s) { return s.x > 0.0f && s.y > 0.0f && s.z > 0.0f && std::isfinite(s.x + s.y + s.z); }

}  // namespace

BoxCollider::BoxCollider(const glm::vec3& size, const glm::vec3& center) {
    setSize(size);
    setCenter(center);
}

void BoxCollider::setSize(const glm::vec3& size) {
    if (!validSize(size)) {
        logWarn("physics", "BoxCollider: ignoring size ({}, {}, {}) (each must be > 0), keeping ({}, {}, {})", size.x,
                size.y, size.z, m_size.x, m_size.y, m_size.z);
        return;
    }
    m_size = size;
    settingsChanged();
}

void BoxCollider::reflect(FieldVisitor& visitor) {
    Collider::reflect(visitor);
    visitor.field("size", m_size);
}

std::unique_ptr<btCollisionShape> BoxCollider::createShape(const glm::vec3& scale) const {
    if (!validSize(m_size))
        logWarn("physics", "BoxCollider: size ({}, {}, {}) is not > 0, using {}", m_size.x, m_size.y, m_size.z,
                kMinExtent);
    glm::vec3 half = glm::abs(m_size * scale) * 0.5f;
    for (int i = 0; i < 3; ++i) {
        // Applied to half extents, so the thinnest edge is 2 mm; the negated test also catches
        // NaN.
        if (!(half[i] >= kMinExtent)) half[i] = kMinExtent;
    }
    auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // Bullet keeps the margin inside the box: thin boxes need a thinner margin.
    const float minHalf = std::min({half.x, half.y, half.z});
    // A smallest half extent of 0.02 gives a margin of 0.01; from 0.08 up it is 0.04.
    shape->setMargin(std::min(0.04f, minHalf * 0.5f));
    return shape;
}

float BoxCollider::volume(const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(m_size * scale);
    return s.x * s.y * s.z;
}

}  // namespace engine
