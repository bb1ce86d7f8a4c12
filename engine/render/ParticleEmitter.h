#pragma once
// Camera-facing particles for blasts, smoke, blood, muzzle flashes and fire. Simulation runs on
// game time in the Update phase, also headless (so isAlive() and timed clean-up behave the same
// without a window); only drawing needs the GL back end. Particles live in world space.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <random>
#include <vector>

namespace engine {

// Where new particles start and which way they fly.
enum class ParticleShape {
    Cone,    // along the object's +Z, spread up to coneAngle from it
    Sphere,  // any direction
};

// How particles mix with what is behind them.
enum class ParticleBlend {
    Alpha,     // smoke, dust, blood
    Additive,  // fire, sparks, flashes
};

// Settings of an emitter; plain data, copied by instantiate.
struct ParticleSettings {
    float duration = 1.0f;            // seconds of game time per emission cycle
    bool looping = false;             // restart the cycle (and its burst) when it ends
    bool playOnEnable = true;         // play() when the component becomes enabled
    int burstCount = 0;               // particles at the start of each cycle
    float rateOverTime = 10.0f;       // particles per second while the cycle runs
    float lifetime = 1.0f;            // seconds each particle lives
    float lifetimeRandomness = 0.0f;  // 0-1: lifetime varies down to lifetime x (1 - this)
    float startSpeed = 5.0f;          // metres per second
    float speedRandomness = 0.0f;     // 0-1: speed varies down to startSpeed x (1 - this)
    ParticleShape shape = ParticleShape::Cone;
    float coneAngle = 25.0f;                     // degrees from +Z for Cone
    float radius = 0.0f;                         // metres: particles start within this distance of the origin
    float startSize = 0.5f;                      // metres across at birth
    float endSize = 0.5f;                        // metres across at death (linear in between)
    glm::vec4 startColor{1.0f};                  // RGBA at birth
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};  // RGBA at death (linear in between)
    float gravity = 0.0f;                        // multiple of 9.81 m/s^2 pulling down (negative rises)
    float drag = 0.0f;                           // per second: velocity shrinks by this fraction each second
    ParticleBlend blend = ParticleBlend::Alpha;
    int maxParticles = 500;  // live particles beyond this are not emitted
};

class ParticleEmitter : public Component {
    ENGINE_COMPONENT(ParticleEmitter)
public:
    // One live particle (world space).
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f;       // seconds
        float lifetime = 1.0f;  // seconds
    };

    ParticleEmitter() = default;
    explicit ParticleEmitter(const ParticleSettings& settings) : m_settings(settings) {}
    // Copies the settings only; the copy starts with no particles.
    ParticleEmitter(const ParticleEmitter& other);

    ParticleSettings& settings() { return m_settings; }
    const ParticleSettings& settings() const { return m_settings; }

    // Starts a new cycle (with its burst); existing particles keep flying.
    void play();
    // Ends emission; live particles finish their lives.
    void stop();
    // Removes every live particle (emission state unchanged).
    void clear();
    // Emits `count` particles now, whether playing or not.
    void emit(int count);
    // Emitting, or particles still alive.
    bool isAlive() const { return m_emitting || !m_particles.empty(); }
    bool isEmitting() const { return m_emitting; }
    std::size_t particleCount() const { return m_particles.size(); }
    const std::vector<Particle>& particles() const { return m_particles; }
    // Size (metres) and colour of a particle at its age.
    float sizeOf(const Particle& p) const;
    glm::vec4 colorOf(const Particle& p) const;

    // Advances by `dt` seconds of game time (the renderer's Update hook calls this).
    void simulate(float dt);

    void reflect(FieldVisitor& v) override;
    // Joins the renderer's simulation list; plays when settings().playOnEnable.
    void onEnable() override;
    // Leaves the list, stops and clears (an inactive object shows no particles).
    void onDisable() override;

private:
    void spawnOne();
    float random01();

    ParticleSettings m_settings;
    std::vector<Particle> m_particles;
    bool m_emitting = false;
    float m_cycleTime = 0.0f;  // seconds into the current cycle
    float m_emitCarry = 0.0f;  // fractional particles owed by rateOverTime
    std::minstd_rand m_random{12345u};
};

}  // namespace engine
