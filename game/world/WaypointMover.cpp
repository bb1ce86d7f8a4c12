#include "game/world/WaypointMover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void WaypointMover::update() {
    if (Stopped || Waypoints.empty()) return;
    if (m_next >= Waypoints.size()) {
        if (!Loop) return;
        m_next = 0;
    }
    const glm::vec3 here = transform().position();
    const glm::vec3 target = Waypoints[m_next];
    const glm::vec3 to = target - here;
    const float distance = glm::length(to);
    const float step = Speed * engine::Time::deltaTime();
    if (distance <= step || distance < 1e-4f) {
        transform().setPosition(target);
        ++m_next;
        return;
    }
    const glm::vec3 dir = to / distance;
    const glm::vec3 next = here + dir * step;
    transform().setPosition(next);
    if (dir.x != 0.0f || dir.z != 0.0f) transform().lookAt(next + glm::vec3(dir.x, 0.0f, dir.z));
}

void WaypointMover::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Waypoints", Waypoints);
    v.field("Speed", Speed);
    v.field("Loop", Loop);
    v.field("Stopped", Stopped);
    v.operation("Stop", [this] { Stop(); });
}
