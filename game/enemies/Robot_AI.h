#pragma once
// A walking robot (tag "Robot"). Dormant until the level runs and the player's dinosaur comes within
// MakeMoveFromDistance; then it walks after it over the navigation mesh, halts at the agent's
// stopping distance, and fires a pooled enemy bullet every 3 s; each shot takes DamagePercent
// health half a second later, seen or not. A player bullet takes 1 health, the dinosaur's body
// contact 101: at zero it blows apart (its loose parts fly), counts for the robot target and, with
// a Nextmission object, completes the mission stage.
//
// Animation parameters: the float "Forwards" (1 while walking, 0 while halted) and the trigger
// "Dead2" (the fall).
#include "engine/anim/StateMachine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/ParticleEmitter.h"
#include "game/enemies/DamageReceiver.h"
#include "game/enemies/EnemyFire.h"

#include <vector>

class Robot_AI : public engine::Component, public DamageReceiver {
    ENGINE_COMPONENT(Robot_AI)
public:
    // Seconds between shots, and from a shot to its damage.
    static constexpr float kShootInterval = 3.0f;
    static constexpr float kShotDelay = 0.5f;
    // Score of a kill.
    static constexpr int kKillPoints = 100;
    // Seconds the blast shows, and until the knocked-away body is removed.
    static constexpr float kBlastShowTime = 2.5f;
    static constexpr float kBodyRemoveDelay = 3.0f;

    bool HasGun = true;        // the damage step applies
    bool NeedRotation = true;  // RefPoint turns to the target
    float TankMainHealth = 100.0f;
    float TankHealth = 100.0f;
    float CoorectionHeight = 10.0f;             // units above the target's pivot that RefPoint aims at
    engine::Ref<engine::GameObject> HealthObj;  // fill of the health bar; its parent is the bar's frame
    engine::Ref<engine::NavAgent> m_agent;
    engine::Ref<engine::StateMachine> m_Animator;
    engine::Ref<engine::GameObject> TargetPos;  // the player dinosaur's object, 1 s into the level
    bool CanFollow = false;
    bool IsBlasted = false;
    bool StartedFollowing = false;
    engine::Ref<engine::GameObject> RefPoint;   // aiming reference (carries the gun arm)
    engine::Ref<engine::GameObject> firepoint;  // the muzzle the pooled bullets leave from
    std::vector<engine::Ref<engine::ParticleEmitter>> fireEffect;
    engine::Ref<engine::GameObject> BlastEffect;  // explosion shown at death
    engine::Ref<engine::GameObject> DestroyObj;   // hidden at death (the armoured upper body)
    // Loose parts thrown at death; each gets its rigid body (and a box collider) then, so a standing
    // robot adds nothing to the physics world.
    std::vector<engine::Ref<engine::GameObject>> ChildObjectForBlast;
    engine::Ref<engine::GameObject> Nextmission;  // activated at death: completes the mission stage
    float DamagePercent = 10.0f;
    bool IsFixedPostion = false;
    int MakeMoveFromDistance = 180;               // units: wakes when the dinosaur is this close
    int BulletCount = 0;                          // index into the enemy bullet pool
    int force_obj = 50;                           // strength of the death fling
    engine::Ref<engine::AudioSource> Sound_Fire;  // the gun's report, once per shot

    // Damage from bullets (1) and the dinosaur's contact (101); 0 stands for the dinosaur's MakeDamage.
    void RecieveDamage(int damge);
    // A weapon hit: its damage (whole points) through RecieveDamage.
    void ReceiveHit(const Hit& hit) override { RecieveDamage(static_cast<int>(hit.damage)); }

    // Timed steps: the target 1 s into the level, the wake-up, one shot, its damage.
    void Settarget();
    void StartFollowing();
    void shotNow();
    void ShotDino();
    // The death fling and the kill credit (tag "Robot" only), then the mission stage.
    void ForceObj(int speed, engine::GameObject* obj, bool remove, bool noY);
    void HideBlast();

    // The level starts: full health, own agent and animation machine, the target 1 s later.
    void start() override;
    // The frame step: the chase and the aim, the wake-up check, halting at the stopping distance.
    void update() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    void setWalking(bool walking);
    void throwParts(int speed);

    enemyfire::Pursuit m_pursuit;
    int m_halted = -1;  // the agent's stop state last set: -1 not yet, 0 walking, 1 halted
};
