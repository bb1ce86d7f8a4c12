/*
 * Rotates the owning object a little each frame about an axis fixed in its own local frame.
 */
#include "content/city/Spinner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace content {

void Spinner::update() {
    const float len = glm::length(m_axis);
    // A near-zero axis has no direction, and dividing by its length below would give NaNs.
    if (len < 1e-6f) return;
    const float angle = glm::radians(m_degreesPerSecond * engine::Time::deltaTime());
    engine::Transform& t = transform();
    t.setLocalRotation(t.localRotation() * glm::angleAxis(angle, m_axis / len));
}

void Spinner::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("axis", m_axis);
    v.field("degreesPerSecond", m_degreesPerSecond);
}

}  // namespace content
