#pragma once
// Random wandering on the navigation mesh, for people and for vehicles: every 10 s (first after
// 1 s) the object's agent is sent somewhere new — people to a random mesh point near them, vehicles
// and animals to one of the 14 reference points under RefPontObj. Re-planning only on that timer
// keeps a crowd of wanderers cheap. The collision handler switches it off with the agent when a
// vehicle is hit.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"

#include <glm/glm.hpp>

class NaviMeshManager : public engine::Component {
    ENGINE_COMPONENT(NaviMeshManager)
public:
    static constexpr int kRefPoints = 14;          // reference points a vehicle picks from
    static constexpr float kFirstChange = 1.0f;    // seconds after the level start
    static constexpr float kChangeEvery = 10.0f;   // seconds between new destinations
    static constexpr float kWanderRadius = 15.0f;  // metres around a person

    bool isHumann = true;                        // people: a nearby mesh point; others: a reference point
    engine::Ref<engine::GameObject> RefPontObj;  // its children are the reference points
    engine::Ref<engine::GameObject> goal;        // the reference point chosen last
    engine::Ref<engine::NavAgent> m_agent;       // taken when the level starts

    // Sends the agent to RandomNavmeshLocation(kWanderRadius), only while it is active and enabled.
    void ChangeDestination();
    // People: the mesh point nearest a random point within `radius` of the object, found within
    // `radius`; none found: the object's own position (it stays where it is). Others: one of the
    // first 14 children of RefPontObj, uniformly (stored in goal); no reference points: the own position.
    glm::vec3 RandomNavmeshLocation(float radius);
    // The arrival check by remaining distance (not driven by the game): a new destination within
    // 10 m once the agent has stopped at its goal.
    void UpdateB();

    void start() override;
    void reflect(engine::FieldVisitor& v) override;

    // Seeds the shared generator of every wanderer (tests; levels keep the default seed).
    static void seed(unsigned value);
};
