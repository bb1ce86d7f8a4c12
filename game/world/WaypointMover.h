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

    void Stop() { Stopped = true; }
    void update() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    std::size_t m_next = 0;
};
