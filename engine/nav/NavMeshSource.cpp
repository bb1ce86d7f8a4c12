/*
 * Carries a box set in local space over to world space, and exposes its settings to the field
 * visitor.
 */
#include "engine/nav/NavMeshSource.h"

#include "engine/core/GameObject.h"

namespace engine {

NavBox NavMeshSource::worldBox() const {
    const Transform& t = transform();
    NavBox box;
    box.center = t.transformPoint(m_center);
    // A mirrored scale still gives positive extents: size 4 at scale -2 gives 4.
    box.halfExtents = glm::abs(m_size * t.lossyScale()) * 0.5f;
    box.rotation = t.rotation();
    return box;
}

void NavMeshSource::reflect(FieldVisitor& visitor) {
    Component::reflect(visitor);
    visitor.field("kind", m_kind);
    visitor.field("size", m_size);
    visitor.field("center", m_center);
}

}  // namespace engine
