#pragma once
// A capsule collider: a cylinder with half-sphere caps along one local axis.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
public:
    // Local axis the capsule runs along.
    enum class Direction { X = 0, Y = 1, Z = 2 };

    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, Direction direction = Direction::Y,
                    const glm::vec3& center = glm::vec3(0.0f));

    // Radius of the caps and the cylinder, local units, > 0.
    float radius() const { return m_radius; }
    void setRadius(float radius);
    // Total length including both caps, local units; values below 2 x radius make a sphere.
    float height() const { return m_height; }
    void setHeight(float height);
    Direction direction() const { return m_direction; }
    void setDirection(Direction direction) {
        m_direction = direction;
        settingsChanged();
    }

    void reflect(FieldVisitor& visitor) override;

protected:
    ShapeParams shapeParams() const override { return {m_radius, m_height, static_cast<float>(m_direction), 0.0f}; }
    std::unique_ptr<btCollisionShape> createShape(const glm::vec3& scale) const override;
    float volume(const glm::vec3& scale) const override;

private:
    // Scaled radius and total height for the object's world scale.
    void scaledSize(const glm::vec3& scale, float& radius, float& height) const;

    float m_radius = 0.5f;
    float m_height = 2.0f;
    Direction m_direction = Direction::Y;
};

}  // namespace engine
