#pragma once
// Turns its object steadily about one of its local axes: fan blades, the health pick-up.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace content {

class Spinner : public engine::Component {
    ENGINE_COMPONENT(Spinner)
public:
    Spinner() = default;
    Spinner(const glm::vec3& axis, float degreesPerSecond) : m_axis(axis), m_degreesPerSecond(degreesPerSecond) {}

    // Every frame: turns by degreesPerSecond x Time::deltaTime() about the local axis.
    void update() override;
    // Console fields: axis (local, any length), degreesPerSecond.
    void reflect(engine::FieldVisitor& v) override;

    float degreesPerSecond() const { return m_degreesPerSecond; }

private:
    glm::vec3 m_axis{0.0f, 1.0f, 0.0f};
    float m_degreesPerSecond = 90.0f;
};

}  // namespace content
