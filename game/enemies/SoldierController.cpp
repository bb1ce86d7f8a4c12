/*
 * Drives one foot soldier through waking, chasing, shooting and dying. start() queues
 * StartSoldier, which finds the dinosaur and starts the chase timer. MoveTowardsObj on that timer
 * and update() on the frame then share the work: the first sets isShooting and starts the bursts,
 * the second sets isMoving and halts or releases the agent, and both steer through m_pursuit.
 * ShootPlayer casts the rifle's ray and leaves the result in DinoVisible for ShotDino to read a
 * moment later. RecieveDamage lowers the health and at zero calls Call_Death, which clears the
 * timers and sets IsKilled.
 */
#include "game/enemies/SoldierController.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/dino/DinoCollider.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/level/CityTaskScript.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/LevelMissionpage.h"
#include "game/level/PlayArea.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Units the dinosaur must move before a running soldier is given a new destination: at a stop
// distance of 120 a few units change nothing, and every new destination costs a path search.
constexpr float kReplanDistance = 3.0f;
// Seconds from the level start to StartSoldier, and from death to the removal.
constexpr float kStartDelay = 2.0f;
constexpr float kRemoveDelay = 3.0f;
// The bar's fill sits this far in front of its frame (local units, towards the camera).
constexpr float kBarFillOffset = -0.08f;

// Without a timer handler this reads as not failed, so soldiers can still fire.
bool levelFailed() { return GameTimerHandler::myScript && GameTimerHandler::myScript->Is_LevelFail; }

void setActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace

void SoldierController::awake() {
    if (!agent) agent = getComponent<engine::NavAgent>();
    if (agent) {
        agent->setSpeed(mf_Walkspeed);
        agent->setAutoBraking(true);
    }
}

void SoldierController::start() {
    if (HealthObj) {
        glm::vec3 p = HealthObj->transform().localPosition();
        p.z = kBarFillOffset;
        HealthObj->transform().setLocalPosition(p);
    }
    invoke(&SoldierController::StartSoldier, kStartDelay);
}

void SoldierController::StartSoldier() {
    // Raised before followEvery, because MoveTowardsObj later hands it to the burst timer as its
    // period: a set-up value of 0.5 becomes 1.5, while 2 stays 2.
    mf_ShootSpeed = std::max(mf_ShootSpeed, kMinShootInterval);
    mg_CurrentTargetObj = enemyfire::player();
    followEvery();
}

void SoldierController::followEvery() {
    // One chase timer at a time: a second one would only repeat the same step.
    if (!isInvoking(&SoldierController::MoveTowardsObj)) {
        invokeRepeating(&SoldierController::MoveTowardsObj, kFollowInterval, kFollowInterval);
    }
}

float SoldierController::distanceLeft() const {
    // With no target the result exceeds any stopDistance, so the soldier counts as out of range.
    if (!mg_CurrentTargetObj) return std::numeric_limits<float>::max();
    return enemyfire::distanceLeft(IsFixedPostion ? nullptr : agent.get(), m_pursuit.hasTarget(),
                                   transform().position(), mg_CurrentTargetObj->transform().position());
}

void SoldierController::setAnimCount(int value) {
    if (_animator && _animator->hasParameter("AnimCount")) _animator->setInteger("AnimCount", value);
}

// The timed half of the chase. With stopDistance 120, a path of 118 left sets isShooting and ends
// this timer. Once 130 is left, update() sets the soldier running and restarts the timer; the next
// step here, 0.25 s later, clears isShooting so that a new arrival can be noticed.
void SoldierController::MoveTowardsObj() {
    if (!LevelMissionpage::gameStarted || !CanFollow || !mg_CurrentTargetObj) return;
    if (!IsFixedPostion && agent)
        m_pursuit.headFor(*agent, mg_CurrentTargetObj->transform().position(), kReplanDistance);
    const float left = distanceLeft();
    const float stop = static_cast<float>(stopDistance);
    if (left <= stop && !isShooting) {
        isShooting = true;
        setAnimCount(kAnimShoot);
        // The burst timer, once started, runs until death; standing again after a chase must not
        // start a second one (two timers would fire twice as often as mf_ShootSpeed allows).
        if (!isInvoking(&SoldierController::ShootPlayer)) {
            invokeRepeating(&SoldierController::ShootPlayer, 0.1f, mf_ShootSpeed);
        }
        cancelInvoke(&SoldierController::MoveTowardsObj);
        return;
    }
    if (left > stop && isShooting) {
        isShooting = false;
        followEvery();
    }
}

void SoldierController::StartFollowing() { CanFollow = true; }

void SoldierController::update() {
    // Asleep it stands still on its first pose: its animation costs nothing until it wakes.
    if (_animator && !_animator->currentState().empty()) _animator->setEnabled(CanFollow || IsKilled);
    const bool briefClosed = LevelMissionpage::gameStarted;
    if (briefClosed && AutoStart) {
        AutoStart = false;
        invoke(&SoldierController::StartFollowing, StartWithDelay);
    }
    if (briefClosed && CanFollow && !IsKilled) {
        // The agent is halted once, and isStoppedUpdate records that the level's end did it, not
        // an arrival. The next branch uses that to release a soldier still on the move if the
        // level flag is cleared.
        if (DinoCollider::Is_LeveComplete && !isStoppedUpdate) {
            isStoppedUpdate = true;
            if (agent) agent->setIsStopped(true);
            return;
        }
        if (!DinoCollider::Is_LeveComplete && isMoving && isStoppedUpdate) {
            isStoppedUpdate = false;
            if (agent) agent->setIsStopped(false);
        }
        if (!mb_IsActive || !mg_CurrentTargetObj) return;
        const glm::vec3 target = mg_CurrentTargetObj->transform().position();
        if (!IsFixedPostion && agent) m_pursuit.headFor(*agent, target, kReplanDistance);
        const float left = distanceLeft();
        const float stop = static_cast<float>(stopDistance);
        // A soldier that never walks stands idle instead of running on the spot.
        const int running = IsFixedPostion ? 0 : kAnimRun;
        // isMoving makes each switch happen once. With stopDistance 120, 121 left starts a run and
        // 120 ends it, because the limit itself counts as arrived.
        if (!isMoving && left > stop) {
            isMoving = true;
            if (agent) agent->setIsStopped(false);
            setAnimCount(running);
            followEvery();
        } else if (isMoving && left <= stop) {
            isMoving = false;
            if (agent) agent->setIsStopped(true);
            setAnimCount(kAnimShoot);
        } else if (isMoving && _animator && _animator->getInteger("AnimCount") == 0) {
            // Just woken: it sets off at a run (the counter starts at 0, standing idle).
            setAnimCount(running);
        }
    }
    // This check also runs before the brief closes, so a soldier may wake early; both halves of
    // the chase still wait for gameStarted.
    if (!CanFollow) {
        const engine::GameObject* dino = enemyfire::player();
        if (dino && glm::length(dino->transform().position() - transform().position()) <=
                        static_cast<float>(MakeMoveFromDistance)) {
            CanFollow = true;
        }
    }
}

// Climbs from the object hit through its parents, so a collider on a child at any depth counts as
// the soldier's own. Addresses are compared, so another soldier does not match.
bool SoldierController::isOwnCollider(const engine::GameObject& hit) const {
    for (const engine::Transform* t = &hit.transform(); t; t = t->parent()) {
        if (&t->gameObject() == &gameObject()) return true;
    }
    return false;
}

void SoldierController::ShootPlayer() {
    if (!CanFollow || IsKilled || PlayArea::IsIn_missionComplete || levelFailed() || !mg_CurrentTargetObj) return;
    // Taken out of the level (its object switched off), it holds its fire: delayed calls run on.
    if (!gameObject().activeInHierarchy()) return;
    const glm::vec3 there = mg_CurrentTargetObj->transform().position();
    // Turn to it, staying upright.
    const glm::vec3 flat(there.x - transform().position().x, 0.0f, there.z - transform().position().z);
    // A dinosaur straight above or below gives no heading, so the old one stays. Otherwise the
    // angle runs from +z towards +x: an offset of (10, 0, 0) gives atan2(10, 0), a quarter turn.
    if (glm::length(flat) > 1e-4f) {
        transform().setRotation(glm::angleAxis(std::atan2(flat.x, flat.z), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    if (!Bullet_Pos) return;
    Bullet_Pos->transform().lookAt(there + glm::vec3(0.0f, kAimHeight, 0.0f));
    targetPosition = Bullet_Pos->transform().position();
    direction = Bullet_Pos->transform().forward();

    engine::RaycastHit hit;
    glm::vec3 origin = targetPosition;
    float reach = kRayLength;
    bool found = engine::Physics::raycast(origin, direction, reach, hit);
    // The soldier's own body does not block its rifle.
    for (int i = 0; i < 2 && found && hit.gameObject && isOwnCollider(*hit.gameObject); ++i) {
        // Restarting 0.05 past the surface avoids meeting the same point again, and reach shrinks
        // to match: a hit at 1 unit leaves 198.95 of 200. After two skips, a further collider of
        // its own counts as an obstacle.
        reach -= hit.distance + 0.05f;
        origin = hit.point + direction * 0.05f;
        found = reach > 0.0f && engine::Physics::raycast(origin, direction, reach, hit);
    }
    if (!found || !hit.gameObject) return;  // empty space: the last sighting stands
    // The nearest foreign object decides: a wall or another soldier in between means no flash,
    // sound or damage.
    if (hit.gameObject->name() != "Dino") {
        DinoVisible = false;
        return;
    }
    DinoVisible = true;
    if (Fire_Particle) Fire_Particle->play();
    if (Sound_Fire) Sound_Fire->play();
    invoke(&SoldierController::ShotDino, kShotDelay);
}

// Bursts are at least 1.5 s apart and this follows after 0.2 s, so DinoVisible still belongs to
// the burst that queued the call. The hold is tested now, so one that began since the flash
// cancels the damage.
void SoldierController::ShotDino() {
    if (!DinoVisible || enemyfire::damageHeld()) return;
    enemyfire::strikeDinosaur(DamagePercent);
}

void SoldierController::RecieveDamage(int mdamage) {
    if (IsKilled) return;
    float damage = static_cast<float>(mdamage);
    if (mdamage == 0 && DinoController::myScript && DinoController::myScript->MainDino_player) {
        damage = DinoController::myScript->MainDino_player->MakeDamage;
    }
    personHealth -= damage;
    // A MainHealth of 0 gives 0 rather than a division by zero, so the first hit kills. With 100,
    // a hit of 40 leaves 0.6 and a contact of 100 leaves 0, which is already death.
    const float fill = MainHealth != 0.0f ? personHealth / MainHealth : 0.0f;
    if (HealthObj) HealthObj->transform().setLocalScale(glm::vec3(std::max(fill, 0.0f), 0.9f, 0.9f));
    if (fill > 0.0f) return;
    Call_Death();
    // The tag changes after Call_Death, so the kill credit and the target check inside it still
    // see the former one.
    gameObject().setTag("SecondHit");
}

void SoldierController::Call_Death() {
    engine::logInfo("enemy", "---- OLD Count :::: {}", DinoCollider::Count_Soldier);
    CityTaskScript* mission = CityTaskScript::myScript;
    DinoCollider::GiveKillCredit(DinoCollider::Count_Soldier, mission ? mission->Count_Soldier : 0,
                                 mission ? mission->TickObj_Soldier.get() : nullptr, kKillPoints,
                                 transform().position(),
                                 PlayArea::mYScript ? PlayArea::mYScript->Sound_Human.get() : nullptr);
    // Must come before the removal is queued below, which it would wipe out too. It also drops a
    // ShotDino still pending, so a dead soldier deals no late damage.
    cancelAllInvokes();
    setActive(BloodObj, true);
    IsKilled = true;
    if (agent && agent->enabled()) agent->setIsStopped(true);
    // A soldier killed asleep has its machine switched off by update(); it must run for the fall
    // to play.
    if (_animator) _animator->setEnabled(true);
    setAnimCount(kAnimDeath);
    setActive(DestroyObj, false);
    if (HealthObj && HealthObj->parent()) HealthObj->parent()->setActive(false);
    if (auto* box = getComponent<engine::BoxCollider>()) box->setIsTrigger(true);
    if (DinoCollider::myScript) DinoCollider::myScript->TargetCheck();
    invoke(&SoldierController::DestroySoldier, kRemoveDelay);
}

// Switches the object off without destroying it.
void SoldierController::DestroySoldier() { gameObject().setActive(false); }

void SoldierController::DisableUI() { setActive(obj_MapUI, false); }

void SoldierController::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("IsFixedPostion", IsFixedPostion);
    v.field("MainHealth", MainHealth);
    v.field("personHealth", personHealth);
    v.field("HealthObj", HealthObj);
    v.field("Fire_Particle", Fire_Particle);
    v.field("BloodObj", BloodObj);
    v.field("Bullet_Pos", Bullet_Pos);
    v.field("_animator", _animator);
    v.field("mf_Walkspeed", mf_Walkspeed);
    v.field("mf_ShootSpeed", mf_ShootSpeed);
    v.field("agent", agent);
    v.field("mg_CurrentTargetObj", mg_CurrentTargetObj);
    v.field("DestroyObj", DestroyObj);
    v.field("stopDistance", stopDistance);
    v.field("isShooting", isShooting);
    v.field("isMoving", isMoving);
    v.field("isStoppedUpdate", isStoppedUpdate);
    v.field("CanFollow", CanFollow);
    v.field("AutoStart", AutoStart);
    v.field("StartWithDelay", StartWithDelay);
    v.field("MakeMoveFromDistance", MakeMoveFromDistance);
    v.field("mb_IsActive", mb_IsActive);
    v.field("IsKilled", IsKilled);
    v.field("targetPosition", targetPosition);
    v.field("direction", direction);
    v.field("DinoVisible", DinoVisible);
    v.field("DamagePercent", DamagePercent);
    v.field("obj_MapUI", obj_MapUI);
    v.field("Sound_Fire", Sound_Fire);
    // The cast drops the fraction: 2.9 takes 2 points, and 0.5 becomes 0, the value that stands
    // for MakeDamage.
    v.operation("RecieveDamage", [this](double d) { RecieveDamage(static_cast<int>(d)); });
    v.operation("StartSoldier", [this] { StartSoldier(); });
    v.operation("MoveTowardsObj", [this] { MoveTowardsObj(); });
    v.operation("StartFollowing", [this] { StartFollowing(); });
    v.operation("ShootPlayer", [this] { ShootPlayer(); });
    v.operation("ShotDino", [this] { ShotDino(); });
    v.operation("Call_Death", [this] { Call_Death(); });
    v.operation("DestroySoldier", [this] { DestroySoldier(); });
    v.operation("DisableUI", [this] { DisableUI(); });
}
