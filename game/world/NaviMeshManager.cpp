/*
 * A repeating timer picks a point and hands it to the agent on the same object, which does the
 * actual moving. The point comes either from a random sample projected onto the navigation mesh or
 * from a list of reference objects, and falls back to the current position when neither yields
 * one. All wanderers draw from one generator, so the order of their calls decides who gets which
 * number.
 */
#include "game/world/NaviMeshManager.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <random>

namespace {
// One generator for all wanderers: deterministic in headless runs, no allocation per call.
std::minstd_rand& generator() {
    static std::minstd_rand g(20261225u);
    return g;
}
// Both ends are included: the result can be exactly 1, which the index choice below has to allow
// for.
float uniform01() {
    return static_cast<float>(generator()() - std::minstd_rand::min()) /
           static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min());
}
}  // namespace

// Zero is no usable state for this multiplicative generator, so seeds 0 and 1 give the same
// sequence.
void NaviMeshManager::seed(unsigned value) { generator().seed(value == 0 ? 1u : value); }

void NaviMeshManager::start() {
    m_agent = getComponent<engine::NavAgent>();
    invokeRepeating(&NaviMeshManager::ChangeDestination, kFirstChange, kChangeEvery);
}

void NaviMeshManager::ChangeDestination() {
    engine::NavAgent* agent = m_agent.get();
    // Only this change is skipped while the agent is off; the timer keeps running, so wandering
    // resumes at the next tick after it is enabled again.
    if (!agent || !agent->isActiveAndEnabled()) return;
    agent->setDestination(RandomNavmeshLocation(kWanderRadius));
}

glm::vec3 NaviMeshManager::RandomNavmeshLocation(float radius) {
    const glm::vec3 here = transform().position();
    if (isHumann) {
        // A uniform point inside the sphere: direction from a normal draw, distance by the cube root.
        const float u = uniform01() * 2.0f - 1.0f;
        const float angle = uniform01() * glm::two_pi<float>();
        // Volume grows with the cube of the distance, so an unscaled draw would crowd points near
        // the centre. With radius 15, a draw of 0.125 gives 7.5: an eighth of the points fall in
        // the inner half.
        const float r = radius * std::cbrt(uniform01());
        // Rounding could push the difference just below zero, and the root would then be NaN.
        const float s = std::sqrt(std::max(0.0f, 1.0f - u * u));
        const glm::vec3 point = here + r * glm::vec3(s * std::cos(angle), u, s * std::sin(angle));
        engine::NavHit hit;
        if (engine::Engine::get().service<engine::NavMesh>().samplePosition(point, radius, hit) && hit.hit) {
            return hit.position;
        }
        return here;
    }
    engine::GameObject* refs = RefPontObj.get();
    const int count = refs ? static_cast<int>(std::min<std::size_t>(refs->childCount(), kRefPoints)) : 0;
    if (count == 0) return here;
    // With 14 points a draw of 0.5 picks index 7; a draw of 1 would give 14, one past the end, and
    // is held at 13.
    const int index = std::min(count - 1, static_cast<int>(uniform01() * static_cast<float>(count)));
    goal = refs->child(static_cast<std::size_t>(index));
    return goal->transform().position();
}

void NaviMeshManager::UpdateB() {
    engine::NavAgent* agent = m_agent.get();
    // A pending path is ruled out first, since the remaining distance says nothing about arrival
    // until the path is known.
    if (!agent || agent->pathPending() || !agent->isActiveAndEnabled()) return;
    if (agent->remainingDistance() > agent->stoppingDistance()) return;
    if (agent->hasPath() && glm::length(agent->velocity()) > 0.0f) return;
    agent->setDestination(RandomNavmeshLocation(10.0f));
}

void NaviMeshManager::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("isHumann", isHumann);
    v.field("RefPontObj", RefPontObj);
    v.field("goal", goal);
    v.field("m_agent", m_agent);
    v.operation("ChangeDestination", [this] { ChangeDestination(); });
    v.operation("UpdateB", [this] { UpdateB(); });
}
