#pragma once
// A hovering drone (tag "Drone"). It stays where it was placed; once the player's dinosaur comes
// within mf_DisttoShoot its two cannons turn to it and from then on, for as long as it lives and
// wherever the dinosaur goes, it fires a pair of pooled enemy bullets every 0.7 s, each pair taking
// 5 health through the dinosaur's damage entry (so the shield stops it). A player bullet takes half
// the dinosaur's MakeDamage; at zero it blows up, its loose parts fall, and it counts for the drone
// target.
#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleEmitter.h"
#include "game/enemies/DamageReceiver.h"

#include <vector>

class DroneController : public engine::Component, public DamageReceiver {
    ENGINE_COMPONENT(DroneController)
public:
    // Seconds to the first pair once engaged, and between pairs.
    static constexpr float kFirstShot = 1.0f;
    static constexpr float kShootInterval = 0.7f;
    // Health each pair takes through the dinosaur's damage entry.
    static constexpr float kPairDamage = 5.0f;
    // Height (units) above the dinosaur's pivot that the cannons aim at.
    static constexpr float kAimHeight = 2.0f;
    // Score of a kill.
    static constexpr int kKillPoints = 100;
    // Seconds the blast shows.
    static constexpr float kBlastShowTime = 2.5f;
    // Units from the dinosaur beyond which the hover and the rotors stand still (too far to see).
    static constexpr float kAnimateDistance = 500.0f;

    std::vector<engine::Ref<engine::GameObject>> mg_Canons;        // [0], [1]: turn to the target
    std::vector<engine::Ref<engine::GameObject>> mt_FirePos;       // [0], [1]: fire points
    std::vector<engine::Ref<engine::ParticleEmitter>> FireEffect;  // [0], [1]: muzzle flashes
    engine::Ref<engine::GameObject> mg_Target;                     // the player dinosaur's object
    engine::Ref<engine::GameObject> mg_HealthObj;  // fill of the health bar; its parent is the bar's frame
    engine::Ref<engine::GameObject> mg_BlastEffect;
    float mf_DisttoShoot = 150.0f;  // units: engages when the dinosaur is this close
    float mf_MainHealth = 100.0f;
    float mf_Health = 100.0f;
    float _dist = 0.0f;                             // last measured distance to the dinosaur
    bool mb_CanShoot = false;                       // the firing timer runs
    engine::Ref<engine::GameObject> mg_EnemyPoint;  // enemy marker, hidden at death
    // Loose parts that fall at death; each gets its rigid body (and a box collider) then, so a
    // hovering drone adds nothing to the physics world.
    std::vector<engine::Ref<engine::GameObject>> mlist_Obj;
    int BulletCount = 1;                          // index into the enemy bullet pool
    int force_obj = 50;                           // strength of the death throw
    engine::Ref<engine::GameObject> Nextmission;  // activated at death: completes the mission stage
    engine::Ref<engine::AudioSource> Sound_Fire;  // the cannons' report, once per pair

    // A player bullet: half the dinosaur's MakeDamage.
    void ApplyDamage();
    // Bullets hurt it; blasts and the flame do not.
    void ReceiveHit(const Hit& hit) override;

    // One pair of shots.
    void Shoot();
    // The kill credit (tag "Drone" only), the falling parts, then the mission stage.
    void ForceObj(int speed, engine::GameObject* obj);
    void HideBlast();

    // The level starts: full health, the target, the bar's fill in front of its frame.
    void start() override;
    // While alive: the distance, the cannons' aim, and the firing timer once in range.
    void update() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    bool m_dead = false;
    engine::Ref<engine::ClipPlayer> m_hover;  // the hover and rotor animation, when the model has one
};
