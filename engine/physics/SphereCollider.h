#pragma once
// A sphere collider; with a non-uniform scale the largest axis scales the radius.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    ENGINE_COMPONENT(SphereCollider)
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, const glm::vec3& center = glm::vec3(0.0f));

    // Radius in local units (metres before scale), > 0.
    float radius() const { return m_radius; }
    void setRadius(float radius);

    void reflect(FieldVisitor& visitor) override;

protected:
    ShapeParams shapeParams() const override { return {m_radius, 0.0f, 0.0f, 0.0f}; }
    std::unique_ptr<btCollisionShape> createShape(const glm::vec3& scale) const override;
    float volume(const glm::vec3& scale) const override;

private:
    float m_radius = 0.5f;
};

}  // namespace engine
