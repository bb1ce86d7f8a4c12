#pragma once
// A foot soldier (tag "Soldier"). Dormant until the player's dinosaur comes within
// MakeMoveFromDistance; then it runs at it over the navigation mesh, stops when the path left is
// stopDistance, turns to it and fires bursts: a muzzle flash and a line-of-sight ray, and a ray that
// reaches the dinosaur (the object named "Dino") takes DamagePercent health 0.2 s later. It dies
// from bullets, the dinosaur's contact or a barrel blast, counts for the soldier target and is
// removed 3 s after death.
//
// The animation machine reads one integer, "AnimCount": 5 running, 10 standing and shooting,
// 20 dead (0, its starting value, stands idle).
#include "engine/anim/StateMachine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/ParticleEmitter.h"
#include "game/enemies/DamageReceiver.h"
#include "game/enemies/EnemyFire.h"

#include <glm/glm.hpp>

class SoldierController : public engine::Component, public DamageReceiver {
    ENGINE_COMPONENT(SoldierController)
public:
    static constexpr int kAnimRun = 5;
    static constexpr int kAnimShoot = 10;
    static constexpr int kAnimDeath = 20;
    // Seconds between bursts can be no shorter than this.
    static constexpr float kMinShootInterval = 1.5f;
    // Seconds from the muzzle flash to the damage.
    static constexpr float kShotDelay = 0.2f;
    // Units the rifle's ray reaches.
    static constexpr float kRayLength = 200.0f;
    // Height (units) above the dinosaur's pivot that the rifle aims at.
    static constexpr float kAimHeight = 8.0f;
    // Seconds between the steps of the chase while moving.
    static constexpr float kFollowInterval = 0.25f;
    // Score of a kill.
    static constexpr int kKillPoints = 50;

    bool IsFixedPostion = false;  // never walks (it still turns and shoots)
    float MainHealth = 100.0f;
    float personHealth = 100.0f;
    engine::Ref<engine::GameObject> HealthObj;           // fill of the health bar; its parent is the bar's frame
    engine::Ref<engine::ParticleEmitter> Fire_Particle;  // muzzle flash
    engine::Ref<engine::GameObject> BloodObj;            // shown at death
    engine::Ref<engine::GameObject> Bullet_Pos;          // the muzzle: aims and casts the ray
    engine::Ref<engine::StateMachine> _animator;
    float mf_Walkspeed = 12.0f;  // units per second on the navigation mesh
    float mf_ShootSpeed = 1.5f;  // seconds between bursts, raised to kMinShootInterval
    engine::Ref<engine::NavAgent> agent;
    engine::Ref<engine::GameObject> mg_CurrentTargetObj;  // the player dinosaur's object
    engine::Ref<engine::GameObject> DestroyObj;           // hidden at death (the rifle)
    int stopDistance = 120;                               // units of path left at which it stops and shoots
    bool isShooting = false;
    bool isMoving = true;
    bool isStoppedUpdate = false;
    bool CanFollow = false;  // awake
    bool AutoStart = false;  // wakes StartWithDelay seconds after the brief closes, wherever the dinosaur is
    float StartWithDelay = 0.5f;
    int MakeMoveFromDistance = 150;  // units: wakes when the dinosaur is this close
    bool mb_IsActive = true;         // the level set-up's switch for the chase in the frame step
    bool IsKilled = false;
    glm::vec3 targetPosition{0.0f};               // origin of the last ray
    glm::vec3 direction{0.0f};                    // direction of the last ray
    bool DinoVisible = false;                     // the last ray that hit something hit the dinosaur
    float DamagePercent = 2.0f;                   // health per burst that reaches the dinosaur
    engine::Ref<engine::GameObject> obj_MapUI;    // minimap icon
    engine::Ref<engine::AudioSource> Sound_Fire;  // the rifle's report, once per burst

    // Damage from bullets (0 stands for the dinosaur's MakeDamage), contact (100) and barrel blasts
    // (twice the barrel's damage).
    void RecieveDamage(int mdamage);
    // A weapon hit: its damage (whole points) through RecieveDamage.
    void ReceiveHit(const Hit& hit) override { RecieveDamage(static_cast<int>(hit.damage)); }

    // Timed steps: the start 2 s into the level, the chase every 0.25 s, one burst, its damage.
    void StartSoldier();
    void MoveTowardsObj();
    void StartFollowing();
    void ShootPlayer();
    void ShotDino();
    // Death: the kill credit, the blood, the fall, and removal 3 s later.
    void Call_Death();
    void DestroySoldier();
    // Hides the minimap icon.
    void DisableUI();

    // Creation: the agent takes the walking speed and brakes to a stop.
    void awake() override;
    // The level starts: the bar's fill moves in front of its frame; StartSoldier 2 s later.
    void start() override;
    // The frame step: the delayed auto start, switching between running and shooting, the wake-up.
    void update() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    void setAnimCount(int value);
    void followEvery();
    // Path left to the target (the straight line for a soldier that never walks).
    float distanceLeft() const;
    bool isOwnCollider(const engine::GameObject& hit) const;

    enemyfire::Pursuit m_pursuit;
};
