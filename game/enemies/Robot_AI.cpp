#include "game/enemies/Robot_AI.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/dino/DinoCollider.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/level/CityTaskScript.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/PlayArea.h"

#include <algorithm>

namespace {

// Units the dinosaur must move before a walking robot is given a new destination.
constexpr float kReplanDistance = 3.0f;
// Seconds from the level start to Settarget; from the wake-up to the first shot.
constexpr float kTargetDelay = 1.0f;
constexpr float kFirstShot = 0.2f;
// The bar's fill sits this far in front of its frame (local units, towards the camera).
constexpr float kBarFillOffset = -0.1f;

bool levelFailed() { return GameTimerHandler::myScript && GameTimerHandler::myScript->Is_LevelFail; }

void setActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace

void Robot_AI::start() {
    TankHealth = TankMainHealth;
    if (!m_Animator) m_Animator = gameObject().getComponentInChildren<engine::StateMachine>(true);
    if (!m_agent) m_agent = getComponent<engine::NavAgent>();
    invoke(&Robot_AI::Settarget, kTargetDelay);
    if (HealthObj) {
        glm::vec3 p = HealthObj->transform().localPosition();
        p.z = kBarFillOffset;
        HealthObj->transform().setLocalPosition(p);
    }
}

void Robot_AI::Settarget() { TargetPos = enemyfire::player(); }

void Robot_AI::setWalking(bool walking) {
    if (m_Animator && m_Animator->hasParameter("Forwards")) m_Animator->setFloat("Forwards", walking ? 1.0f : 0.0f);
}

void Robot_AI::update() {
    if (CanFollow && !IsBlasted && TargetPos) {
        const glm::vec3 target = TargetPos->transform().position();
        if (!IsFixedPostion && m_agent && m_agent->enabled()) m_pursuit.headFor(*m_agent, target, kReplanDistance);
        if (NeedRotation && RefPoint) RefPoint->transform().lookAt(target + glm::vec3(0.0f, CoorectionHeight, 0.0f));
    }
    if (!StartedFollowing && PlayArea::mYScript && PlayArea::mYScript->Is_GameStarted) {
        const engine::GameObject* dino = enemyfire::player();
        if (dino && glm::length(dino->transform().position() - transform().position()) <=
                        static_cast<float>(MakeMoveFromDistance)) {
            StartedFollowing = true;
            StartFollowing();
        }
    }
    // Asleep it stands still on its first pose: its animation costs nothing until it wakes.
    if (m_Animator && !m_Animator->currentState().empty()) m_Animator->setEnabled(CanFollow || IsBlasted);
    if (IsBlasted || !m_agent || !m_agent->enabled()) return;
    // Halt at the agent's stopping distance; walk on when the dinosaur gets away. Nothing to walk to
    // (no target, a robot that never walks) counts as arrived.
    bool halt = true;
    if (CanFollow && TargetPos && !IsFixedPostion) {
        const float left = enemyfire::distanceLeft(m_agent.get(), m_pursuit.hasTarget(), transform().position(),
                                                   TargetPos->transform().position());
        halt = left <= m_agent->stoppingDistance();
    }
    const int state = halt ? 1 : 0;
    if (state == m_halted) return;
    m_halted = state;
    m_agent->setIsStopped(halt);
    if (CanFollow) setWalking(!halt);
}

void Robot_AI::StartFollowing() {
    if (!PlayArea::mYScript || !PlayArea::mYScript->Is_GameStarted) return;
    CanFollow = true;
    setWalking(true);
    m_halted = -1;  // the next frame step sets the walk to what the distance says
    invokeRepeating(&Robot_AI::shotNow, kFirstShot, kShootInterval);
}

void Robot_AI::shotNow() {
    if (IsBlasted) {
        // The gun is gone: no more shots, and a shot in the air lands no damage. (The blast's own
        // clean-up keeps its timer.)
        cancelInvoke(&Robot_AI::shotNow);
        cancelInvoke(&Robot_AI::ShotDino);
        return;
    }
    // Taken out of the level (its object switched off), it holds its fire: delayed calls run on.
    if (PlayArea::IsIn_missionComplete || levelFailed() || !gameObject().activeInHierarchy()) return;
    for (const auto& flash : fireEffect) {
        if (flash) flash->play();
    }
    engine::logInfo("enemy", "---- Shooting");
    if (BulletCount > 20) BulletCount = 0;
    if (firepoint) enemyfire::launchPooledBullet(BulletCount, *firepoint);
    ++BulletCount;
    if (Sound_Fire) Sound_Fire->play();
    invoke(&Robot_AI::ShotDino, kShotDelay);
}

void Robot_AI::ShotDino() {
    if (!HasGun || enemyfire::damageHeld()) return;
    enemyfire::strikeDinosaur(DamagePercent);
}

void Robot_AI::RecieveDamage(int damge) {
    if (IsBlasted) return;
    float damage = static_cast<float>(damge);
    if (damge == 0 && DinoController::myScript && DinoController::myScript->MainDino_player) {
        damage = DinoController::myScript->MainDino_player->MakeDamage;
    }
    TankHealth -= damage;
    const float fill = TankMainHealth != 0.0f ? TankHealth / TankMainHealth : 0.0f;
    if (HealthObj) {
        const glm::vec3 s = HealthObj->transform().localScale();
        HealthObj->transform().setLocalScale(glm::vec3(std::max(fill, 0.0f), s.y, s.z));
    }
    if (fill > 0.0f) return;
    IsBlasted = true;
    if (m_agent) m_agent->setEnabled(false);
    setActive(BlastEffect, true);
    setActive(HealthObj, false);
    if (m_Animator) m_Animator->setEnabled(true);
    if (m_Animator && m_Animator->hasParameter("Dead2")) m_Animator->setTrigger("Dead2");
    ForceObj(force_obj, &gameObject(), false, true);
    setActive(DestroyObj, false);
    if (HealthObj && HealthObj->parent()) HealthObj->parent()->setActive(false);
}

void Robot_AI::HideBlast() { setActive(BlastEffect, false); }

void Robot_AI::throwParts(int speed) {
    engine::Transform* keep = transform().parent();
    for (const auto& part : ChildObjectForBlast) {
        if (!part) continue;
        // Off the robot first, so the wreck's own fling does not drag the parts along.
        part->transform().setParent(keep, true);
        part->setLayer(DinoCollider::kHitLayer);
        // Its own collider for the ground (a model may bring one, switched off until now).
        engine::Collider* shape = part->getComponent<engine::Collider>();
        if (!shape) shape = part->addComponent<engine::BoxCollider>();
        shape->setEnabled(true);
        auto* body = part->getComponent<engine::Rigidbody>();
        if (!body) body = part->addComponent<engine::Rigidbody>();
        body->setIsKinematic(false);
        body->setUseGravity(true);
        const float a = static_cast<float>(enemyfire::randomInt(-5, 4));
        const float b = static_cast<float>(enemyfire::randomInt(2, 4));
        body->addForce(glm::vec3(a, b, 0.0f) * static_cast<float>(speed));
    }
}

void Robot_AI::ForceObj(int speed, engine::GameObject* obj, bool remove, bool noY) {
    if (!obj) return;
    if (obj->tag() == "Robot") {
        CityTaskScript* mission = CityTaskScript::myScript;
        DinoCollider::GiveKillCredit(DinoCollider::Count_Robots, mission ? mission->Count_Robots : 0,
                                     mission ? mission->TickObj_Robots.get() : nullptr, kKillPoints,
                                     obj->transform().position(),
                                     PlayArea::mYScript ? PlayArea::mYScript->Sound_Blast2.get() : nullptr);
        // The blast plays out before it goes (hidden at once it would never be seen).
        invoke(&Robot_AI::HideBlast, kBlastShowTime);
    }
    obj->setTag("SecondHit");
    obj->setLayer(DinoCollider::kHitLayer);
    if (speed <= 0) {
        obj->setTag("Finish");
    } else {
        auto* body = obj->getComponent<engine::Rigidbody>();
        if (!body) body = obj->addComponent<engine::Rigidbody>();
        if (noY) {
            const glm::bvec3 frozen = body->freezePosition();
            body->setFreezePosition(frozen.x, true, frozen.z);
        }
        body->addForce(glm::vec3(-3.0f, 2.0f, 0.0f) * static_cast<float>(speed));
        engine::logInfo("enemy", "destroy {}", obj->name());
        engine::GameObject::destroy(body, kBodyRemoveDelay);
    }
    if (remove) obj->setActive(false);
    throwParts(speed);
    if (DinoCollider::myScript) DinoCollider::myScript->TargetCheck();
    if (Nextmission) {
        PlayArea::IsIn_missionComplete = true;
        Nextmission->setActive(true);
        if (PlayArea::mYScript) PlayArea::mYScript->MissionCompleteIn();
    }
}

void Robot_AI::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("HasGun", HasGun);
    v.field("NeedRotation", NeedRotation);
    v.field("TankMainHealth", TankMainHealth);
    v.field("TankHealth", TankHealth);
    v.field("CoorectionHeight", CoorectionHeight);
    v.field("HealthObj", HealthObj);
    v.field("m_agent", m_agent);
    v.field("m_Animator", m_Animator);
    v.field("TargetPos", TargetPos);
    v.field("CanFollow", CanFollow);
    v.field("IsBlasted", IsBlasted);
    v.field("StartedFollowing", StartedFollowing);
    v.field("RefPoint", RefPoint);
    v.field("firepoint", firepoint);
    v.field("fireEffect", fireEffect);
    v.field("BlastEffect", BlastEffect);
    v.field("DestroyObj", DestroyObj);
    v.field("ChildObjectForBlast", ChildObjectForBlast);
    v.field("Nextmission", Nextmission);
    v.field("DamagePercent", DamagePercent);
    v.field("IsFixedPostion", IsFixedPostion);
    v.field("MakeMoveFromDistance", MakeMoveFromDistance);
    v.field("BulletCount", BulletCount);
    v.field("force_obj", force_obj);
    v.field("Sound_Fire", Sound_Fire);
    v.operation("RecieveDamage", [this](double d) { RecieveDamage(static_cast<int>(d)); });
    v.operation("Settarget", [this] { Settarget(); });
    v.operation("StartFollowing", [this] { StartFollowing(); });
    v.operation("shotNow", [this] { shotNow(); });
    v.operation("ShotDino", [this] { ShotDino(); });
    v.operation("ForceObj", [this](double speed) { ForceObj(static_cast<int>(speed), &gameObject(), false, true); });
}
