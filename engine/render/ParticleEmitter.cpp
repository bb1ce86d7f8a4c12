/*
 * Spawns short-lived particles at an object's position, moves them under gravity and drag, and
 * gives each a size and colour by its age. Playing corrects unusable settings, restarts the cycle
 * and fires the first burst; each simulation step then ages and moves the live particles before
 * adding those due from the rate and from completed cycles. Every spawn goes through one capped
 * path, so the particle limit holds for bursts and steady emission alike. Stopping ends emission
 * only: live particles run out their lifetimes unless they are cleared, as happens on disable.
 */
#include "engine/render/ParticleEmitter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kGravity = 9.81f;  // metres per second squared

// Steps a process-wide sequence, so emitters copied one after another get different seeds.
std::uint32_t nextSeed() {
    static std::uint32_t seed = 12345u;
    seed = seed * 1664525u + 1013904223u;
    return seed == 0 ? 1u : seed;
}

}  // namespace

// Copies the settings but neither the live particles nor the random state, so a copy starts empty
// and does not repeat the original's pattern.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
    : Component(other), m_settings(other.m_settings), m_random(nextSeed()) {}

// Both ends, 0 and 1, can come up, so callers must cope with either.
float ParticleEmitter::random01() {
    return static_cast<float>(m_random() - std::minstd_rand::min()) /
           static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min());
}

void ParticleEmitter::play() {
    ParticleSettings& s = m_settings;
    // The negated comparisons here and below also catch NaN, which a plain `<= 0` would let
    // through. Corrections are written back into the settings.
    if (!(s.lifetime > 0.0f)) {
        logWarn("render", "particles '{}': ignoring lifetime {} (must be > 0), using 1", name(), s.lifetime);
        s.lifetime = 1.0f;
    }
    if (!(s.duration > 0.0f)) {
        logWarn("render", "particles '{}': ignoring duration {} (must be > 0), using 1", name(), s.duration);
        s.duration = 1.0f;
    }
    if (!(s.rateOverTime >= 0.0f)) {
        logWarn("render", "particles '{}': ignoring rate {} (must be >= 0), using 0", name(), s.rateOverTime);
        s.rateOverTime = 0.0f;
    }
    if (s.burstCount < 0 || s.maxParticles < 0) {
        logWarn("render", "particles '{}': ignoring burst {} / max {} (must be >= 0), using 0", name(), s.burstCount,
                s.maxParticles);
        s.burstCount = std::max(0, s.burstCount);
        s.maxParticles = std::max(0, s.maxParticles);
    }
    m_emitting = true;
    m_cycleTime = 0.0f;
    m_emitCarry = 0.0f;
    emit(s.burstCount);
}

void ParticleEmitter::stop() {
    m_emitting = false;
    m_emitCarry = 0.0f;
}

void ParticleEmitter::clear() { m_particles.clear(); }

// Particles beyond maxParticles are dropped, not queued for later.
void ParticleEmitter::emit(int count) {
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < m_settings.maxParticles; ++i) spawnOne();
}

void ParticleEmitter::spawnOne() {
    const ParticleSettings& s = m_settings;
    const Transform& t = transform();
    glm::vec3 direction(0.0f, 0.0f, 1.0f);
    if (s.shape == ParticleShape::Sphere) {
        // A uniform height z with a uniform angle spreads directions evenly over the sphere; two
        // uniform angles would crowd the poles.
        const float z = random01() * 2.0f - 1.0f;
        const float phi = random01() * glm::two_pi<float>();
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = {r * std::cos(phi), r * std::sin(phi), z};
    } else {
        const float cosMax = std::cos(glm::radians(glm::clamp(s.coneAngle, 0.0f, 180.0f)));
        // Uniform in the cosine, so directions fill the cone evenly around local +Z. With
        // coneAngle 60, cosMax is 0.5, and a draw of 0.5 gives cosTheta 0.75, about 41 degrees off
        // the axis.
        const float cosTheta = 1.0f - random01() * (1.0f - cosMax);
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = random01() * glm::two_pi<float>();
        direction = t.rotation() * glm::vec3(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    }
    Particle p;
    p.position = t.position();
    if (s.radius > 0.0f) {
        // Uniform in a ball: cube root of the radius fraction.
        const float z = random01() * 2.0f - 1.0f;
        const float phi = random01() * glm::two_pi<float>();
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        p.position += glm::vec3(r * std::cos(phi), r * std::sin(phi), z) * (s.radius * std::cbrt(random01()));
    }
    // Randomness only slows: startSpeed 10 with speedRandomness 0.3 gives 7 to 10.
    const float speed = s.startSpeed * (1.0f - glm::clamp(s.speedRandomness, 0.0f, 1.0f) * random01());
    p.velocity = direction * speed;
    // The floor keeps age / lifetime defined when full randomness would bring the lifetime to 0.
    p.lifetime = std::max(0.001f, s.lifetime * (1.0f - glm::clamp(s.lifetimeRandomness, 0.0f, 1.0f) * random01()));
    m_particles.push_back(p);
}

void ParticleEmitter::simulate(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    const ParticleSettings& s = m_settings;
    const glm::vec3 pull(0.0f, -kGravity * s.gravity * dt, 0.0f);
    // Clamped at 0 so that a long step stops a particle instead of reversing it: drag 2 over 0.6 s
    // would give -0.2.
    const float damping = std::max(0.0f, 1.0f - s.drag * dt);
    for (std::size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, so `i` stays put and that one gets its step next.
            // Order in the list is not kept.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        p.velocity = (p.velocity + pull) * damping;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!m_emitting) return;
    const float before = m_cycleTime;
    m_cycleTime += dt;
    // Emit for the part of this step that falls inside the cycle (all of it when looping).
    const float active = s.looping ? dt : std::max(0.0f, std::min(m_cycleTime, s.duration) - before);
    // A long step (a large time scale) emits at most a full emitter's worth; more would not live.
    const float most = static_cast<float>(std::max(0, s.maxParticles));
    // The fraction carries over between steps: rate 10 over 0.25 s makes 2.5, so 2 spawn now and
    // 0.5 waits.
    m_emitCarry = std::min(m_emitCarry + s.rateOverTime * active, most);
    const int due = static_cast<int>(m_emitCarry);
    m_emitCarry -= static_cast<float>(due);
    emit(due);
    if (m_cycleTime < s.duration) return;
    if (!s.looping || !(s.duration > 0.0f)) {
        m_emitting = false;
        return;
    }
    // Every cycle that ended in this step fires its burst, counted at once rather than one cycle
    // per loop turn, so no step size can keep the loop going.
    const float cycles = std::floor(m_cycleTime / s.duration);
    // Keeps the time already run in the new cycle: 3.25 s at duration 1 fires three bursts and
    // leaves 0.25.
    m_cycleTime = std::fmod(m_cycleTime, s.duration);
    const float bursts = std::min(cycles * static_cast<float>(std::max(0, s.burstCount)), most);
    emit(static_cast<int>(bursts));
}

float ParticleEmitter::sizeOf(const Particle& p) const {
    return glm::mix(m_settings.startSize, m_settings.endSize, glm::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

glm::vec4 ParticleEmitter::colorOf(const Particle& p) const {
    return glm::mix(m_settings.startColor, m_settings.endColor, glm::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

void ParticleEmitter::reflect(FieldVisitor& v) {
    Component::reflect(v);
    v.field("duration", m_settings.duration);
    v.field("looping", m_settings.looping);
    v.field("burstCount", m_settings.burstCount);
    v.field("rateOverTime", m_settings.rateOverTime);
    v.field("lifetime", m_settings.lifetime);
    v.field("startSpeed", m_settings.startSpeed);
    v.field("startSize", m_settings.startSize);
    v.field("endSize", m_settings.endSize);
    v.field("gravity", m_settings.gravity);
    // Local copies, so a visitor writing to these two changes nothing in the emitter.
    bool alive = isAlive();
    v.field("isAlive", alive);
    int count = static_cast<int>(m_particles.size());
    v.field("particleCount", count);
    v.operation("play", [this] { play(); });
    v.operation("stop", [this] { stop(); });
    v.operation("clear", [this] { clear(); });
}

void ParticleEmitter::onEnable() {
    Renderer::get().addEmitter(this);
    if (m_settings.playOnEnable) play();
}

void ParticleEmitter::onDisable() {
    // The renderer may already be gone at shutdown, hence find() rather than get().
    if (Renderer* r = Renderer::find()) r->removeEmitter(this);
    stop();
    clear();
}

}  // namespace engine
