/*
 * Moves the object in two stages: update() banks frame time and decides whether this frame moves
 * at all, then drive() spends the resulting distance leg by leg. m_next keeps the current target
 * between calls.
 */
#include "game/world/WaypointMover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/dino/DinoController.h"

void WaypointMover::update() {
    if (Stopped || Waypoints.empty()) return;
    m_pending += engine::Time::deltaTime();
    // Time skipped while far away stays banked: at 6 m/s, 0.25 s becomes one step of 1.5 m, so the
    // average speed is kept.
    if (m_pending < kFarBatchSeconds) {
        if (const DinoController* dino = DinoController::myScript) {
            const glm::vec3 d = dino->transform().position() - transform().position();
            if (d.x * d.x + d.z * d.z > kFarDistance * kFarDistance) return;
        }
    }
    const float seconds = m_pending;
    m_pending = 0.0f;
    drive(Speed * seconds);
}

void WaypointMover::drive(float distance) {
    glm::vec3 here = transform().position();
    glm::vec3 dir(0.0f);
    // A few legs at most per call; a zero-length leg counts as reached.
    for (std::size_t guard = 0; guard <= Waypoints.size() && distance > 0.0f; ++guard) {
        if (m_next >= Waypoints.size()) {
            if (!Loop) break;
            m_next = 0;
        }
        const glm::vec3 to = Waypoints[m_next] - here;
        const float length = glm::length(to);
        if (length > 1e-4f) dir = to / length;
        if (length <= distance) {
            here = Waypoints[m_next];
            // A zero-length leg uses up no distance, so with Loop on and all points equal only the
            // guard ends the loop.
            distance -= length;
            ++m_next;
            continue;
        }
        here += dir * distance;
        distance = 0.0f;
    }
    transform().setPosition(here);
    if (dir.x != 0.0f || dir.z != 0.0f) transform().lookAt(here + glm::vec3(dir.x, 0.0f, dir.z));
}

void WaypointMover::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Waypoints", Waypoints);
    v.field("Speed", Speed);
    v.field("Loop", Loop);
    v.field("Stopped", Stopped);
    v.operation("Stop", [this] { Stop(); });
}
