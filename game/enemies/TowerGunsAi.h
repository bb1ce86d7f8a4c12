#pragma once
// A fixed gun on a tower or a wall. It always turns to the dinosaur; while the dinosaur is within
// 80 units and in its line of sight it fires every 2 s: a bullet from the enemy pool for show and,
// half a second later, DamagePercent health off the dinosaur (no shield, no blood flash). The
// game's weapons do not hurt it: its damage entry exists but nothing in the game calls it.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/ParticleEmitter.h"
#include "game/enemies/DamageReceiver.h"

#include <glm/glm.hpp>

class TowerGunsAi : public engine::Component, public DamageReceiver {
    ENGINE_COMPONENT(TowerGunsAi)
public:
    // Units: the gun engages the dinosaur at this distance or closer; its sight ray reaches as far.
    static constexpr float kRange = 80.0f;
    // Seconds: the first shot after the level starts, the time between shots, shot to damage.
    static constexpr float kFirstShot = 1.0f;
    static constexpr float kShootRate = 2.0f;
    static constexpr float kDamageDelay = 0.5f;
    // Units above the dinosaur's position that the gun looks at.
    static constexpr float kAimHeight = 5.0f;

    float TankMainHealth = 100.0f;
    float TankHealth = 100.0f;
    engine::Ref<engine::GameObject> HealthObj;
    engine::Ref<engine::GameObject> BlastEffect;
    bool IsBlasted = false;
    bool StartShooting = false;             // the dinosaur is within range
    engine::Ref<engine::NavAgent> m_agent;  // optional; disabled when destroyed
    engine::Ref<engine::GameObject> firepoint;
    engine::Ref<engine::ParticleEmitter> fireEffect;
    engine::Ref<engine::AudioSource> Sound_Shot;  // the report of each shot (optional)
    glm::vec3 targetPosition{0.0f};               // origin of the last sight ray
    glm::vec3 direction{0.0f};                    // direction of the last sight ray
    bool DinoVisible = false;                     // the last sight ray that hit something hit the dinosaur
    int BulletCount = 0;                          // index into the enemy bullet pool
    float DamagePercent = 5.0f;                   // health off the dinosaur per hit

    // One firing attempt (the repeating timer).
    void shotNow();
    // The damage of a shot, half a second after it.
    void ShotDino();
    // Takes the dinosaur's MakeDamage off the tower's health; at zero it is marked destroyed.
    void RecieveDamage();
    // Armoured: the game's weapons leave a tower gun unharmed.
    void ReceiveHit(const Hit&) override {}

    // Level start: the firing timer (first attempt after 1 s, then every 2 s, for the whole level).
    void start() override;
    // Turning to the dinosaur and the range check.
    void update() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    // The sight ray, cast when a shot or its damage needs it rather than every frame.
    void refreshSight();
};
