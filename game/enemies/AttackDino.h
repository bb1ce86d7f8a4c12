#pragma once
// A rival dinosaur of the battle area (an "animal" of the mission). Dormant until the player's
// dinosaur comes within its response distance; then it runs at it over the navigation mesh, stops
// 40 units away facing it, and bites (the bite event of its "Attack" clip) or, wearing guns, fires
// a pair of bullets every 3 s. Player bullets and the flamer wear it down; at zero health it dies
// once, counts for the animal target, smokes after 2 s and is removed after 7 s.
#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/ParticleEmitter.h"
#include "game/enemies/DamageReceiver.h"

#include <glm/glm.hpp>

#include <vector>

class AttackDino : public engine::Component, public DamageReceiver {
    ENGINE_COMPONENT(AttackDino)
public:
    enum class e_AnimState { Idle = 0, Walk = 1, Run = 2, Attack = 3, Died = 4 };
    enum class e_DinoBehavior { AttackPlayerDino = 0, AttackOthers = 1 };

    // Path length (units) at which it stops running and attacks.
    static constexpr float kAttackDistance = 40.0f;
    // Health the bite takes from the player's dinosaur, and each gun pair.
    static constexpr float kBiteDamage = 5.0f;
    static constexpr float kGunPairDamage = 4.0f;
    // Seconds from death to the smoke, and to the removal of the object.
    static constexpr float kSmokeDelay = 2.0f;
    static constexpr float kRemoveDelay = 7.0f;
    // Score of a kill.
    static constexpr int kKillPoints = 100;

    e_AnimState m_AnimState = e_AnimState::Idle;
    e_DinoBehavior m_DinoBehavior = e_DinoBehavior::AttackPlayerDino;
    engine::Ref<engine::StateMachine> m_Animator;  // found in the children when null at start
    engine::Ref<engine::NavAgent> m_Agent;         // found on the object when null at start
    float mf_RunSpeed = 18.0f;                     // units per second while running
    float mf_MainHealth = 100.0f;
    float mf_Health = 100.0f;
    engine::Ref<engine::GameObject> mg_HealthObj;   // fill of the health bar; its parent is the frame
    engine::Ref<engine::GameObject> mg_EnemyPoint;  // enemy marker, hidden until the battle starts
    float _fDisttoRespond = 140.0f;                 // units: wakes when the player is this close
    bool mb_WithGuns = false;
    std::vector<engine::Ref<engine::GameObject>> mg_Guns;
    engine::Ref<engine::GameObject> mg_SmokeEffect;
    glm::vec3 _relativepos{0.0f};  // towards the player while standing at attack distance
    bool _isReached = false;
    bool mb_CanShoot = false;                                      // the gun timer runs
    int BulletCount = 1;                                           // index into the enemy bullet pool
    std::vector<engine::Ref<engine::ParticleEmitter>> FireEffect;  // two muzzle flashes
    std::vector<engine::Ref<engine::GameObject>> mt_FirePos;       // two fire points
    int force_obj = 50;

    // Shows the enemy marker (the player entered the battle area).
    void Set_EnemyPoit();
    // Player bullets pass 10, the flame ray 50; the dinosaur loses half of it.
    void ApplyDamage(float val);
    // A weapon hit: its damage through ApplyDamage.
    void ReceiveHit(const Hit& hit) override { ApplyDamage(hit.damage); }
    // The bite, called by the "Attack" clip's event: 5 health unless shielded, completing or failed.
    void DamgetoPlayer();
    // Starts the gun timer: the first pair after 1 s, then one every 3 s.
    void ShootwithDelay();
    // One gun pair at the player's dinosaur.
    void Shoot();
    // Shows the smoke of a dead dinosaur.
    void SmokeEffect();
    // The kill credit and the dead-object marks.
    void ForceObj(engine::GameObject& obj);

    // The state's name for the console and the animation triggers ("Idle" ... "Died").
    static const char* stateName(e_AnimState s);

    void start() override;
    void update() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    // Units the player must move before the chase is given a new destination.
    static constexpr float kRetargetDistance = 0.5f;
    // The chase path ends short of the player (a wall between them); never before a path is known.
    bool playerOutOfReach() const;
    // Sends the agent after `target` unless it is about where it already heads.
    void headFor(const glm::vec3& target);
    // Puts the animation machine back to its entry state with no trigger pending.
    void rebind();
    // Sets a trigger unless its state is already playing (a stale trigger would win a later fade).
    void fire(const char* trigger);

    bool m_hasTarget = false;
    glm::vec3 m_lastTarget{0.0f};
};
