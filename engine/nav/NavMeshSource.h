#pragma once
// Marks an object as level geometry for NavMesh::buildFromScene: a box in the object's local space
// that is either walkable (ground, pavements, ramps: its upward faces become mesh) or an obstacle
// (buildings, walls: the volume is cut out of the mesh, with the agent radius kept clear around it).
#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

namespace engine {

enum class NavSourceKind { Walkable = 0, Obstacle = 1 };

class NavMeshSource final : public Component {
    ENGINE_COMPONENT(NavMeshSource)
public:
    NavMeshSource() = default;
    NavMeshSource(NavSourceKind kind, const glm::vec3& size, const glm::vec3& center = glm::vec3(0.0f))
        : m_kind(kind), m_size(size), m_center(center) {}

    NavSourceKind kind() const { return m_kind; }
    void setKind(NavSourceKind kind) { m_kind = kind; }
    // Full box size in local units (scaled by the transform), metres at scale 1.
    const glm::vec3& size() const { return m_size; }
    void setSize(const glm::vec3& size) { m_size = size; }
    // Box centre in local space.
    const glm::vec3& center() const { return m_center; }
    void setCenter(const glm::vec3& center) { m_center = center; }

    // The box in world space, through the object's transform.
    NavBox worldBox() const;

    // Console fields: kind (0 walkable, 1 obstacle), size, center.
    void reflect(FieldVisitor& visitor) override;

private:
    NavSourceKind m_kind = NavSourceKind::Walkable;
    glm::vec3 m_size{1.0f};
    glm::vec3 m_center{0.0f};
};

}  // namespace engine
