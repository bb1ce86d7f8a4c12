/*
 * Moves one animal between grazing pauses and straight walks to random points round Home, steering
 * its rigid body each fixed step. A tag that no longer equals Kind counts as a hit: the walk ends
 * for good, physics may roll the body, and the object can be switched off after a delay.
 */
#include "content/forest/ForestWander.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>

float ForestWander::next() {
    // xorshift32: cheap, and the same from run to run.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // Keeps 24 bits, which a float holds exactly, so the result can be 0 but never 1.
    return static_cast<float>(m_state & 0xffffffu) / static_cast<float>(0x1000000);
}

void ForestWander::start() {
    // Zero would stay zero in the generator. The multiplier is odd, so no other seed can wrap to
    // zero.
    m_state = Seed == 0u ? 0x9e3779b9u : Seed * 2654435761u;
    if (Kind.empty()) Kind = gameObject().tag();
    m_graze = GrazeMin + (GrazeMax - GrazeMin) * next();
    m_walking = false;
    m_clips = gameObject().getComponentInChildren<engine::ClipPlayer>(true);
}

void ForestWander::setWalking(bool walking) {
    m_walking = walking;
    if (!m_clips) return;
    // A missing clip leaves the current one playing; the movement goes on regardless.
    if (m_clips->hasClip(walking ? "WalkNew" : "IdleNew")) m_clips->crossFade(walking ? "WalkNew" : "IdleNew", 0.3f);
}

void ForestWander::pickTarget() {
    const float a = next() * 6.2831853f;
    // The square root spreads targets evenly over the disc: a draw of 0.25 gives half the radius,
    // which encloses a quarter of the area.
    const float r = Radius * std::sqrt(next());
    m_target = glm::vec3(Home.x + r * std::cos(a), 0.0f, Home.z + r * std::sin(a));
    setWalking(true);
}

void ForestWander::fixedUpdate() {
    const float dt = engine::Time::fixedDeltaTime();
    if (m_done) {
        m_sinceHit += dt;
        // A GoneAfter of zero or less keeps the animal in place.
        if (GoneAfter > 0.0f && m_sinceHit >= GoneAfter) gameObject().setActive(false);
        return;
    }
    auto* body = getComponent<engine::Rigidbody>();
    if (!body) return;
    if (!gameObject().compareTag(Kind)) {
        // Hit: it no longer walks, and the knock may roll it over.
        m_done = true;
        if (m_clips) m_clips->stop();
        body->setFreezeRotation(false, false, false);
        return;
    }
    const glm::vec3 here = transform().position();
    const glm::vec3 v = body->velocity();
    if (!m_walking) {
        // Sideways speed is cleared each step, while v.y is kept so falling still works.
        body->setVelocity(glm::vec3(0.0f, v.y, 0.0f));
        m_graze -= dt;
        if (m_graze <= 0.0f) pickTarget();
        return;
    }
    glm::vec3 to = m_target - here;
    to.y = 0.0f;
    const float d = glm::length(to);
    // This also keeps the division below away from zero.
    if (d < 0.5f) {
        setWalking(false);
        m_graze = GrazeMin + (GrazeMax - GrazeMin) * next();
        body->setVelocity(glm::vec3(0.0f, v.y, 0.0f));
        return;
    }
    const glm::vec3 dir = to / d;
    body->wakeUp();
    body->setVelocity(glm::vec3(dir.x * Speed, v.y, dir.z * Speed));
    // The models face +X: yaw so that +X points along the walk.
    const float yaw = glm::degrees(std::atan2(-dir.z, dir.x));
    // Walking towards +Z gives atan2(-1, 0), a yaw of -90 degrees.
    transform().setEulerAngles({0.0f, yaw, 0.0f});
}

void ForestWander::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Home", Home);
    v.field("Radius", Radius);
    v.field("Speed", Speed);
    v.field("GrazeMin", GrazeMin);
    v.field("GrazeMax", GrazeMax);
    v.field("Kind", Kind);
    v.field("GoneAfter", GoneAfter);
}
