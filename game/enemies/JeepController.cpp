/*
 * Runs the jeep as two linked loops, a drive step and an aim-and-shoot cycle, passing control
 * between them by starting and cancelling timers. Each frame update refreshes the destination and
 * sets isMoving, which holds or releases the agent. MoveTowardsObj sets isShooting and swaps the
 * drive timer for the aim timer. VehicleAim and VehicleShoot then start each other in turn until
 * the distance grows beyond kShootDistance again or the jeep is wrecked.
 */
#include "game/enemies/JeepController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/dino/DinoCollider.h"

#include <algorithm>
#include <cmath>

namespace {

// Units the meeting spot must move before the jeep is given a new destination.
constexpr float kReplanDistance = 3.0f;
// Seconds between the steps of the drive, the first aim step, and the aim steps after a shot.
constexpr float kDriveInterval = 0.25f;
constexpr float kFirstAim = 0.001f;
constexpr float kAimInterval = 0.01f;

// The rotation whose +Z points along the unit vector `f`, +Y as near world up as it allows.
glm::quat lookRotation(const glm::vec3& f) {
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Close to vertical, the cross product with world up shrinks towards zero and could not be
    // normalized, so +Z stands in as up.
    if (std::abs(glm::dot(up, f)) > 0.9999f) up = glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 r = glm::normalize(glm::cross(up, f));
    return glm::quat_cast(glm::mat3(r, glm::cross(f, r), f));
}

// The spot the jeeps meet at. A level without one gets it on the player's dinosaur, so the jeeps
// still come for it; every later jeep finds that one.
engine::GameObject* meetingSpot() {
    if (engine::GameObject* spot = engine::GameObject::find(JeepController::kMeetingSpot)) return spot;
    engine::GameObject* dino = enemyfire::player();
    if (!dino) {
        engine::logWarn("enemy", "jeep: no \"{}\" and no player dinosaur; the jeep stays put",
                        JeepController::kMeetingSpot);
        return nullptr;
    }
    engine::logInfo("enemy", "jeep: the level has no \"{}\"; the jeeps meet at the player's dinosaur",
                    JeepController::kMeetingSpot);
    return engine::GameObject::create(JeepController::kMeetingSpot, dino);
}

}  // namespace

void JeepController::awake() {
    // Capped before the agent is given its speed: a set-up value of 20 drives at 15.
    Vehicle_Speed = std::min(Vehicle_Speed, kMaxSpeed);
    if (!agent) agent = getComponent<engine::NavAgent>();
    if (agent) {
        agent->setSpeed(Vehicle_Speed);
        agent->setAutoBraking(true);
    }
}

void JeepController::start() {
    VehicleFire_Delay = std::max(VehicleFire_Delay, kMinFireDelay);
    mg_MovetoPos = meetingSpot();
    mg_CurrentTargetObj = engine::GameObject::findWithTag(kAimTag);
    // A fresh pursuit has no last target, so this sets the destination whatever the distance. From
    // here on distanceLeft may trust the agent's path length.
    if (mg_MovetoPos && agent) m_pursuit.headFor(*agent, mg_MovetoPos->transform().position(), 0.0f);
    driveEvery();
}

void JeepController::driveEvery() {
    // Several places call this, so the check keeps a second drive timer from running beside the
    // first.
    if (!isInvoking(&JeepController::MoveTowardsObj)) {
        invokeRepeating(&JeepController::MoveTowardsObj, kDriveInterval, kDriveInterval);
    }
}

float JeepController::distanceLeft() const {
    // No meeting spot reads as arrived: 0 is within kShootDistance, so update holds the agent and
    // the jeep stays where it is.
    if (!mg_MovetoPos) return 0.0f;
    return enemyfire::distanceLeft(agent.get(), m_pursuit.hasTarget(), transform().position(),
                                   mg_MovetoPos->transform().position());
}

void JeepController::wreck() {
    // Nothing in this class clears the flag again. It ends update at its first line, while
    // cancelling the invokes ends the drive, aim and shot steps.
    m_wrecked = true;
    Is_TyreRot = false;
    isShooting = false;
    cancelAllInvokes();
}

void JeepController::update() {
    if (m_wrecked) return;
    // Knocked away by the dinosaur (or a blast): a wreck neither drives nor shoots.
    if (gameObject().tag() == "SecondHit") {
        wreck();
        return;
    }
    // isStoppedUpdate makes this a single stop rather than one per frame.
    if (DinoCollider::Is_LeveComplete && !isStoppedUpdate) {
        isStoppedUpdate = true;
        if (agent) agent->setIsStopped(true);
        return;
    }
    // Only a jeep that was driving is released; one parked to shoot has isMoving false and stays
    // held.
    if (!DinoCollider::Is_LeveComplete && isMoving && isStoppedUpdate) {
        isStoppedUpdate = false;
        if (agent) agent->setIsStopped(false);
    }
    if (Is_TyreRot) {
        const glm::quat spin =
            glm::angleAxis(glm::radians(TyreRotation_Speed * engine::Time::deltaTime()), glm::vec3(-1.0f, 0.0f, 0.0f));
        for (const auto& tyre : VehicleTyres) {
            // Multiplying on the right turns each tyre about its own X axis, whatever its current
            // rotation. At 360 degrees per second a 0.02 s frame adds 7.2 degrees.
            if (tyre) tyre->transform().setLocalRotation(tyre->transform().localRotation() * spin);
        }
    }
    if (!mb_IsActive) return;
    if (mg_MovetoPos && agent) m_pursuit.headFor(*agent, mg_MovetoPos->transform().position(), kReplanDistance);
    const float left = distanceLeft();
    if (!isMoving) {
        if (left > kShootDistance) {
            isMoving = true;
            if (agent) agent->setIsStopped(false);
            // MoveTowardsObj cancelled its own timer when the shooting began, so it must be
            // started again here, or nothing would switch the gun off.
            driveEvery();
        }
    } else if (left <= kShootDistance) {
        isMoving = false;
        if (agent) agent->setIsStopped(true);
    }
}

void JeepController::MoveTowardsObj() {
    Is_TyreRot = true;
    const float left = distanceLeft();
    // Uses the same limit as update, with exactly 35 counting as in range, so both agree on when
    // the jeep has arrived.
    if (left <= kShootDistance && !isShooting) {
        Is_TyreRot = false;
        isShooting = true;
        if (!isInvoking(&JeepController::VehicleAim))
            invokeRepeating(&JeepController::VehicleAim, kFirstAim, kAimInterval);
        cancelInvoke(&JeepController::MoveTowardsObj);
        return;
    }
    if (left > kShootDistance && isShooting) {
        isShooting = false;
        Is_TyreRot = true;
        driveEvery();
        cancelInvoke(&JeepController::VehicleAim);
        // A shot still waiting would start the aim again while driving, and with the next stop a
        // second aim-and-shoot loop would join it.
        cancelInvoke(&JeepController::VehicleShoot);
    }
}

void JeepController::VehicleAim() {
    if (!mg_CurrentTargetObj || !Gun) return;
    engine::Transform& gun = Gun->transform();
    glm::vec3 dir = mg_CurrentTargetObj->transform().position() - gun.position();
    // Target and gun in the same place give no direction, and normalizing a zero vector would
    // yield NaN. The timer keeps running, so the next step tries again.
    if (glm::dot(dir, dir) < 1e-8f) return;
    dir = glm::normalize(dir);
    // The mount barely tilts: the vertical part is clamped and the rest stays level, so the unit
    // aim direction never rises or dips more than kMaxTilt.
    const float y = std::clamp(dir.y, -kMaxTilt, kMaxTilt);
    glm::vec2 flat(dir.x, dir.z);
    // A target straight above or below has no heading; the gun keeps its present one, or takes +Z
    // if it has none either.
    if (glm::length(flat) < 1e-6f) {
        const glm::vec3 f = gun.forward();
        flat = glm::vec2(f.x, f.z);
        if (glm::length(flat) < 1e-6f) flat = glm::vec2(0.0f, 1.0f);
    }
    // Scaling the level part keeps the vector at unit length: a rise of 0.5 is clamped to 0.07 and
    // the level part becomes about 0.998, a tilt of roughly 4 degrees.
    flat = glm::normalize(flat) * std::sqrt(1.0f - y * y);
    Shoot_Direction = glm::vec3(flat.x, y, flat.y);
    AimDirection = lookRotation(Shoot_Direction);
    m_aimEuler = engine::Transform::toEuler(AimDirection);

    const glm::quat current = gun.rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value; the cap at 1
    // keeps rounding from pushing acos out of its range.
    const float cosHalf = std::min(1.0f, std::abs(glm::dot(current, AimDirection)));
    ShootAngle = glm::degrees(2.0f * std::acos(cosHalf));
    TimetoAim = ShootAngle / kAimSpeed;
    const float dt = engine::Time::deltaTime();
    // The share of the remaining turn this step covers. With 90 degrees left TimetoAim is 0.9 s,
    // so a dt of 0.02 gives about 0.022, or 2 degrees.
    donePercentage = TimetoAim > 1e-6f ? std::min(1.0f, dt / TimetoAim) : 1.0f;
    gun.setRotation(glm::slerp(current, AimDirection, donePercentage));
    if (donePercentage >= 1.0f) {
        // Aiming pauses until the shot has gone off, so one timer of the cycle is pending at a
        // time.
        cancelInvoke(&JeepController::VehicleAim);
        invoke(&JeepController::VehicleShoot, VehicleFire_Delay);
        donePercentage = 0.0f;
    }
}

void JeepController::VehicleShoot() {
    // The delay may outlast the reason to shoot, so the state is checked again. Returning here
    // does not restart the aim.
    if (!mb_IsActive || !isShooting || !gameObject().activeInHierarchy()) return;
    if (Muzzle_Effect && Bullet_Pos) {
        engine::GameObject* flash = engine::GameObject::instantiate(*Muzzle_Effect, Bullet_Pos->transform().position(),
                                                                    Bullet_Pos->transform().rotation());
        // Parented to the muzzle so the flash follows the gun, then its local pose is reset to sit
        // exactly on it.
        flash->transform().setParent(&Bullet_Pos->transform(), false);
        flash->transform().setLocalPosition(glm::vec3(0.0f));
        flash->transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        flash->setActive(true);
    }
    invokeRepeating(&JeepController::VehicleAim, kAimInterval, kAimInterval);
}

void JeepController::DisableUI() {
    if (obj_MapUI) obj_MapUI->setActive(false);
}

void JeepController::ReceiveHit(const Hit& hit) {
    // The jeep changes nothing of its own here; it becomes a wreck when update finds the tag
    // "SecondHit".
    if (DinoCollider::myScript) DinoCollider::myScript->FromBulletHit(&gameObject(), hit.from);
}

void JeepController::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("mg_MovetoPos", mg_MovetoPos);
    v.field("mg_CurrentTargetObj", mg_CurrentTargetObj);
    v.field("Gun", Gun);
    v.field("Bullet_Pos", Bullet_Pos);
    v.field("Muzzle_Effect", Muzzle_Effect);
    v.field("Vehicle_Speed", Vehicle_Speed);
    v.field("VehicleFire_Delay", VehicleFire_Delay);
    v.field("donePercentage", donePercentage);
    v.field("ShootAngle", ShootAngle);
    v.field("TimetoAim", TimetoAim);
    v.field("Shoot_Direction", Shoot_Direction);
    // Shows the Euler copy, which VehicleAim overwrites at each step; writing to it does not turn
    // the gun.
    v.field("AimDirection", m_aimEuler);
    v.field("agent", agent);
    v.field("VehicleTyres", VehicleTyres);
    v.field("TyreRotation_Speed", TyreRotation_Speed);
    v.field("Is_TyreRot", Is_TyreRot);
    v.field("isStoppedUpdate", isStoppedUpdate);
    v.field("isShooting", isShooting);
    v.field("isMoving", isMoving);
    v.field("mb_IsActive", mb_IsActive);
    v.field("obj_MapUI", obj_MapUI);
    v.operation("MoveTowardsObj", [this] { MoveTowardsObj(); });
    v.operation("VehicleAim", [this] { VehicleAim(); });
    v.operation("VehicleShoot", [this] { VehicleShoot(); });
    v.operation("DisableUI", [this] { DisableUI(); });
}
