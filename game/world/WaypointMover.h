#pragma once
// Drives an object along a route of points at a constant speed, facing the way it goes; loops or
// stops at the end. Stop() ends the movement for good (a car the dinosaur hit).
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <vector>

class WaypointMover : public engine::Component {
    ENGINE_COMPONENT(WaypointMover)
public:
    std::vector<glm::vec3> Waypoints;  // world positions
    float Speed = 6.0f;                // metres per second
    bool Loop = true;
    bool Stopped = false;

    // Far from the dinosaur a car moves in steps of up to this much game time (the same route,
    // coarser steps), so a city of traffic costs little.
    static constexpr float kFarBatchSeconds = 0.25f;
    static constexpr float kFarDistance = 150.0f;  // metres from the dinosaur

    void Stop() { Stopped = true; }
    void update() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    // Drives `distance` metres along the route, through as many points as that reaches.
    void drive(float distance);
    std::size_t m_next = 0;
    float m_pending = 0.0f;  // seconds of driving not yet applied
};
