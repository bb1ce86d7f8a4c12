#pragma once
// An armed jeep: from the level start it races over the navigation mesh to the meeting spot (the
// object named "Dino_OLD"), wheels spinning, stops within 35 units of it, swings its mounted gun
// onto the player (the first object tagged "Player") at about 100 degrees per second and fires
// muzzle flashes, VehicleFire_Delay seconds after each time the gun comes on target. Its shots never
// take health: the jeep harasses. It has no health either; the dinosaur smashes it as a "Vehicle".
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "game/enemies/DamageReceiver.h"
#include "game/enemies/EnemyFire.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

class JeepController : public engine::Component, public DamageReceiver {
    ENGINE_COMPONENT(JeepController)
public:
    // Name of the spot the jeeps converge on, and the tag of what their guns aim at.
    static constexpr const char* kMeetingSpot = "Dino_OLD";
    static constexpr const char* kAimTag = "Player";
    // Units of path left at which a jeep stops to shoot.
    static constexpr float kShootDistance = 35.0f;
    static constexpr float kMaxSpeed = 15.0f;     // units per second
    static constexpr float kMinFireDelay = 1.5f;  // seconds
    // Limit of the vertical part of the gun's aim (unit vector): the mount barely tilts.
    static constexpr float kMaxTilt = 0.07f;
    // Degrees per second the gun turns.
    static constexpr float kAimSpeed = 100.0f;

    engine::Ref<engine::GameObject> mg_MovetoPos;         // "Dino_OLD", found when the level starts
    engine::Ref<engine::GameObject> mg_CurrentTargetObj;  // the first object tagged "Player"
    engine::Ref<engine::GameObject> Gun;                  // the turning gun
    engine::Ref<engine::GameObject> Bullet_Pos;           // the muzzle
    engine::Ref<engine::GameObject> Muzzle_Effect;        // template of the flash (it removes itself)
    float Vehicle_Speed = 1.0f;                           // units per second, at most kMaxSpeed
    float VehicleFire_Delay = 1.5f;                       // seconds from on-target to the shot, at least kMinFireDelay
    float donePercentage = 0.0f;
    float ShootAngle = 0.0f;  // degrees between the gun and its aim
    float TimetoAim = 0.0f;   // seconds the gun still needs
    glm::vec3 Shoot_Direction{0.0f, 0.0f, 1.0f};
    glm::quat AimDirection{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Ref<engine::NavAgent> agent;
    std::vector<engine::Ref<engine::GameObject>> VehicleTyres;
    float TyreRotation_Speed = 360.0f;  // degrees per second
    bool Is_TyreRot = false;
    bool isStoppedUpdate = false;
    bool isShooting = false;
    bool isMoving = true;
    bool mb_IsActive = true;  // the level set-up's switch for driving and shooting
    engine::Ref<engine::GameObject> obj_MapUI;

    // The navigation agent (the property the set-up reads).
    engine::NavAgent* Agent() const { return agent.get(); }

    // Timed steps: the drive every 0.25 s, the aim every 0.01 s, one shot.
    void MoveTowardsObj();
    void VehicleAim();
    void VehicleShoot();
    // Hides the minimap icon.
    void DisableUI();
    // A weapon hit smashes it as the vehicle it is (the dinosaur's classification).
    void ReceiveHit(const Hit& hit) override;

    // Creation: the speed limit and the agent's settings.
    void awake() override;
    // The level starts: finds the spot and the aim target and sets off.
    void start() override;
    // The frame step: the level-complete stop, the wheels, and switching between driving and shooting.
    void update() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    void driveEvery();
    // Stops everything once the dinosaur has knocked the jeep away.
    void wreck();
    float distanceLeft() const;

    enemyfire::Pursuit m_pursuit;
    bool m_wrecked = false;
    glm::vec3 m_aimEuler{0.0f};  // AimDirection in degrees, for the console
};
