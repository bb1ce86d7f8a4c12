#pragma once
// Every armoured ground enemy and every prop with a health bar, by switches: the chasing tank
// (tag "militarytanker"), the rocket launcher (fires every 3 s without looking), the fixed gun
// emplacement, and statues and mail boxes ("wallstatue", "MailBox") that only take damage.
//
// Dormant until the dinosaur comes within MakeMoveFromDistance (or, with AutoStart or
// IsFixedPostion, StartWithDelay seconds after the brief closes); then it chases on the navigation
// mesh, keeps its turret and cannon on the dinosaur and fires on a timer: a bullet from the enemy
// pool for show, and DamagePercent health off the dinosaur half a second later. Player bullets and
// barrel blasts wear its health bar down; at zero it blows up, is flung by a physics push, and a
// tank counts towards the tank target.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEmitter.h"
#include "game/enemies/DamageReceiver.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

class TanksAi : public engine::Component, public DamageReceiver {
    ENGINE_COMPONENT(TanksAi)
public:
    // Score of a destroyed tank.
    static constexpr int kKillPoints = 25;
    // Seconds between rocket-launcher shots, and from a shot to its damage.
    static constexpr float kRocketRate = 3.0f;
    static constexpr float kDamageDelay = 0.5f;
    // The sight ray is this much shorter than the wake-up distance (units).
    static constexpr int kSightShortfall = 30;
    // Seconds the blast stays on a dead tank before it is hidden.
    static constexpr float kBlastLinger = 6.0f;

    bool Istanker = true;           // chases the dinosaur with its navigation agent
    bool IsRocketLauncher = false;  // fires every 3 s, no line of sight needed
    bool HasGun = true;             // shoots at all
    bool NeedRotation = true;       // the aiming reference turns towards the target
    float TankMainHealth = 100.0f;
    float TankHealth = 100.0f;                     // set to TankMainHealth when the level starts
    float CoorectionHeight = 10.0f;                // units above the target's position that it aims at
    float ShootRate = 2.0f;                        // seconds between shots of the gun variant
    engine::Ref<engine::GameObject> HealthObj;     // health bar fill; its local x scale is the health left
    engine::Ref<engine::NavAgent> m_agent;         // off while dormant; on once it starts following
    engine::Ref<engine::GameObject> TargetPos;     // the object aimed at and chased (the dinosaur, 1 s in)
    bool CanFollow = false;                        // chasing and aiming are on
    engine::Ref<engine::GameObject> RefPoint;      // invisible aiming reference that looks at the target
    engine::Ref<engine::GameObject> Uperpart_obj;  // turret: copies the reference's yaw
    engine::Ref<engine::GameObject> Cannon_obj;    // barrel: copies the reference's pitch
    engine::Ref<engine::GameObject> firepoint;     // muzzle; the sight ray and bullets leave along its +Z
    engine::Ref<engine::ParticleEmitter> fireEffect;
    engine::Ref<engine::AudioSource> Sound_Shot;  // the report of each shot (optional)
    engine::Ref<engine::GameObject> BlastEffect;  // shown at death
    engine::Ref<engine::GameObject> DestroyObj;   // hidden at death
    bool IsBlasted = false;
    bool StartedFollowing = false;                                    // the wake-up distance check has fired
    std::vector<engine::Ref<engine::Rigidbody>> ChildObjectForBlast;  // loose parts thrown at death
    bool AutoStart = false;
    float StartWithDelay = 0.5f;                  // seconds after the brief closes
    engine::Ref<engine::GameObject> Nextmission;  // activated at death: completes the mission stage
    glm::vec3 targetPosition{0.0f};               // origin of the last sight ray
    glm::vec3 direction{0.0f};                    // direction of the last sight ray
    float DamagePercent = 2.0f;                   // health off the dinosaur per hit
    bool IsFixedPostion = false;                  // never drives; also starts by itself after the brief
    bool DinoVisible = false;                     // the last sight ray that hit something hit the dinosaur
    bool runOnce = true;                          // the delayed start may still happen
    int MakeMoveFromDistance = 180;               // units: wake-up distance
    int BulletCount = 0;                          // this gun's index into the enemy bullet pool
    int force_obj = 50;                           // strength of the death fling

    // Starts chasing and the firing timer (first shot after 0.2 s), once the level has started; a
    // timer already running is kept.
    void StartFollowing();
    // Takes the player's dinosaur as the target.
    void Settarget();
    // One firing attempt (the repeating timer).
    void shotNow();
    // The damage of a shot, half a second after it.
    void ShotDino();
    // Player bullets pass 0 (the dinosaur's MakeDamage), barrel blasts twice their damage.
    void RecieveDamage(int damge);
    // A weapon hit: its damage (whole points) through RecieveDamage.
    void ReceiveHit(const Hit& hit) override { RecieveDamage(static_cast<int>(hit.damage)); }
    // The death fling of `obj` (this enemy) and, for a tank, the kill credit.
    void ForceObj(int speed, engine::GameObject* obj, bool remove, bool noY);
    // Hides the blast of a dead enemy.
    void HideBlast();

    // Seeds the draw of the loose parts' throw (tests; the game keeps one seed).
    static void seed(std::uint32_t value);

    // Level start: full health, the bar's depth, the target 1 s later.
    void start() override;
    // The delayed start, the chase and the aiming while active, and the wake-up check. The sight
    // ray is cast when a shot needs it (a ray through the city costs more than the rest together).
    void update() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    // Units the target must move before the chase is given a new destination, and the share of the
    // distance to it that counts when that is more.
    static constexpr float kRepathDistance = 3.0f;
    static constexpr float kRepathFraction = 0.1f;

    void chase();
    void aim();
    void refreshSight();
    float healthFill() const;

    bool m_hasDestination = false;
    glm::vec3 m_lastDestination{0.0f};
};
