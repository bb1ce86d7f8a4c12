#pragma once
// An axis-aligned (in the object's frame) box collider.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)
public:
    BoxCollider() = default;
    explicit BoxCollider(const glm::vec3& size, const glm::vec3& center = glm::vec3(0.0f));

    // Full edge lengths in local units (metres before scale); each must be > 0.
    const glm::vec3& size() const { return m_size; }
    void setSize(const glm::vec3& size);

    void reflect(FieldVisitor& visitor) override;

protected:
    ShapeParams shapeParams() const override { return {m_size.x, m_size.y, m_size.z, 0.0f}; }
    std::unique_ptr<btCollisionShape> createShape(const glm::vec3& scale) const override;
    float volume(const glm::vec3& scale) const override;

private:
    glm::vec3 m_size{1.0f};
};

}  // namespace engine
