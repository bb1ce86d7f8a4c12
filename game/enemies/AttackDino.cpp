/*
 * Runs an enemy dinosaur as a per-frame chase plus callbacks. update() chooses between waiting,
 * watching an unreachable player, running, and standing at attack distance; the harm itself comes
 * from the bite event or the repeating gun timer. Hits enter through ApplyDamage(), and the one
 * that empties the health disables the agent, which also ends the work of update(), then gives the
 * credit and schedules smoke and removal. m_AnimState, _isReached and mb_CanShoot carry the state
 * between these paths.
 */
#include "game/enemies/AttackDino.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/dino/DinoCollider.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/enemies/EnemyFire.h"
#include "game/enemies/projectiles/BulletType.h"
#include "game/enemies/projectiles/MyBullet.h"
#include "game/level/CityTaskScript.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/PlayArea.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace {

// A yaw-only rotation whose +Z points along `dir` (flattened); identity for a vertical direction.
bool flatLook(const glm::vec3& dir, glm::quat& out) {
    const glm::vec2 flat(dir.x, dir.z);
    // Directly above or below there is no heading to compute, and both callers then keep the
    // rotation they have.
    if (glm::length(flat) < 1e-4f) return false;
    // x goes first, so the angle is measured from +Z: a direction of (1, 0, 0) gives 90 degrees
    // about Y, which turns +Z onto +X.
    out = glm::angleAxis(std::atan2(flat.x, flat.y), glm::vec3(0.0f, 1.0f, 0.0f));
    return true;
}

// The triggers rebind() clears. Death is "Die" here but "Died" in stateName(), so that function's
// result cannot be passed to fire() for the dead state.
constexpr const char* kTriggers[] = {"Idle", "Walk", "Run", "Attack", "Die"};

}  // namespace

const char* AttackDino::stateName(e_AnimState s) {
    switch (s) {
        case e_AnimState::Idle:
            return "Idle";
        case e_AnimState::Walk:
            return "Walk";
        case e_AnimState::Run:
            return "Run";
        case e_AnimState::Attack:
            return "Attack";
        case e_AnimState::Died:
            return "Died";
    }
    return "Idle";
}

void AttackDino::start() {
    m_AnimState = e_AnimState::Idle;
    mf_Health = mf_MainHealth;
    m_hasTarget = false;
    if (!m_Animator) m_Animator = gameObject().getComponentInChildren<engine::StateMachine>(true);
    if (!m_Agent) m_Agent = getComponent<engine::NavAgent>();
    for (const auto& gun : mg_Guns) {
        if (gun) gun->setActive(mb_WithGuns);
    }
    if (mg_EnemyPoint) mg_EnemyPoint->setActive(false);
}

void AttackDino::update() {
    if (!PlayArea::mYScript || !PlayArea::mYScript->Is_GameStarted) return;
    engine::GameObject* target = enemyfire::player();
    if (!target || !m_Agent || !m_Agent->enabled()) return;
    const glm::vec3 here = transform().position();
    const glm::vec3 there = target->transform().position();
    const float distance = glm::length(there - here);
    if (distance > _fDisttoRespond) return;

    // A player the mesh cannot reach (outside the arena wall) is watched, not chased or bitten.
    if (m_DinoBehavior == e_DinoBehavior::AttackPlayerDino && playerOutOfReach()) {
        // The destination still follows the player while the agent stands, so a later path can
        // turn out complete and end the watch.
        headFor(there);
        m_Agent->setIsStopped(true);
        _isReached = false;
        if (m_AnimState != e_AnimState::Idle) {
            m_AnimState = e_AnimState::Idle;
            fire("Idle");
        }
        return;
    }

    if (!_isReached) {
        fire("Run");
        m_Agent->setSpeed(mf_RunSpeed);
    }
    if (m_DinoBehavior != e_DinoBehavior::AttackPlayerDino) return;

    headFor(there);
    // Comes before the distance test, so the guns can fire during the approach; mb_CanShoot keeps
    // the repeating timer from being started again each frame.
    if (mb_WithGuns && !mb_CanShoot) ShootwithDelay();

    // Until the crowd has a path the remaining distance reads 0: go by the straight line then.
    const bool pathKnown = m_Agent->hasPath() && !m_Agent->pathPending() && m_Agent->isOnNavMesh();
    // Path length decides, not the gap: a player 30 units away but 60 by path is still run at,
    // since 60 is above 40.
    const float remaining = pathKnown ? m_Agent->remainingDistance() : distance;
    if (remaining > kAttackDistance) {
        _isReached = false;
        m_Agent->setIsStopped(false);
        m_Agent->setSpeed(mf_RunSpeed);
        m_AnimState = e_AnimState::Run;
        fire("Run");
        return;
    }

    _relativepos = there - here;
    glm::quat facing{1.0f, 0.0f, 0.0f, 0.0f};
    if (flatLook(_relativepos, facing)) {
        // Eases round by a share of the remaining angle: with a frame of 0.02 s, t is 0.04. The
        // clamp stops a frame longer than 0.5 s from turning past the player.
        const float t = std::clamp(2.0f * engine::Time::deltaTime(), 0.0f, 1.0f);
        transform().setRotation(glm::slerp(transform().rotation(), facing, t));
    }
    if (_isReached) return;
    m_Agent->setIsStopped(true);
    m_Agent->setSpeed(0.0f);
    _isReached = true;
    // Drops a pending "Run" trigger, which could otherwise pull the machine out of the state set
    // next.
    rebind();
    if (mb_WithGuns) {
        engine::logInfo("enemy", "Idle Shoot");
        m_AnimState = e_AnimState::Idle;
        fire("Idle");
    } else {
        m_AnimState = e_AnimState::Attack;
        fire("Attack");
    }
}

// A missing or pending path does not count as out of reach, so the chase can begin before the
// first path is ready.
bool AttackDino::playerOutOfReach() const {
    return m_Agent && m_Agent->enabled() && m_Agent->isOnNavMesh() && m_Agent->hasPath() && !m_Agent->pathPending() &&
           m_Agent->pathStatus() != engine::NavPathStatus::Complete;
}

void AttackDino::headFor(const glm::vec3& target) {
    // Small steps of the player change nothing of the path: skip them (and the replanning).
    if (m_hasTarget && glm::length(target - m_lastTarget) < kRetargetDistance) return;
    m_hasTarget = true;
    // Stored only when a destination is sent, so small steps add up: three of 0.2 in one direction
    // make 0.6, past the 0.5 limit.
    m_lastTarget = target;
    m_Agent->setDestination(target);
}

void AttackDino::rebind() {
    if (!m_Animator) return;
    for (const char* t : kTriggers) {
        if (m_Animator->hasParameter(t)) m_Animator->resetTrigger(t);
    }
    if (!m_Animator->defaultState().empty()) m_Animator->play(m_Animator->defaultState());
}

// The same name is looked up as parameter and as state, so a call repeated each frame, as update()
// makes, sets nothing once that state plays.
void AttackDino::fire(const char* trigger) {
    if (!m_Animator || !m_Animator->hasParameter(trigger)) return;
    if (m_Animator->isInState(trigger)) return;
    m_Animator->setTrigger(trigger);
}

void AttackDino::Set_EnemyPoit() {
    if (mg_EnemyPoint) mg_EnemyPoint->setActive(true);
}

void AttackDino::ShootwithDelay() {
    mb_CanShoot = true;
    invokeRepeating(&AttackDino::Shoot, 1.0f, 3.0f);
}

void AttackDino::Shoot() {
    engine::GameObject* target = enemyfire::player();
    if (!target) return;
    const glm::vec3 there = target->transform().position();
    glm::quat facing{1.0f, 0.0f, 0.0f, 0.0f};
    if (flatLook(there - transform().position(), facing)) transform().setRotation(facing);
    engine::logInfo("enemy", "---- Shooting");
    if (mf_Health <= 0.0f || playerOutOfReach()) return;
    for (const auto& point : mt_FirePos) {
        if (point) point->transform().lookAt(there);
    }
    // From 1 the count goes to 2 and launches 2 and 1; from 20 it goes to 21 and launches 21 and
    // 20; from 21 it drops to 1, then 2.
    if (BulletCount > 20) BulletCount = 1;
    ++BulletCount;
    for (const auto& flash : FireEffect) {
        if (flash) flash->play();
    }
    if (mt_FirePos.size() >= 2 && mt_FirePos[0] && mt_FirePos[1]) {
        enemyfire::launchPooledBullet(BulletCount, *mt_FirePos[0]);
        enemyfire::launchPooledBullet(BulletCount - 1, *mt_FirePos[1]);
    }
    if (DinoController::myScript) DinoController::myScript->ApplyDamagetoDino(kGunPairDamage);
}

void AttackDino::DamgetoPlayer() {
    DinoController* dino = DinoController::myScript;
    if (!dino || dino->Is_InShieldPower || PlayArea::IsIn_missionComplete) return;
    if (GameTimerHandler::myScript && GameTimerHandler::myScript->Is_LevelFail) return;
    if (m_AnimState == e_AnimState::Died) return;
    if (PlayArea::mYScript) PlayArea::mYScript->Call_BloodEffect();
    // Lowers the health directly instead of through ApplyDamagetoDino(), so the shield test above
    // has to come first. The bar is refreshed afterwards to judge the new value.
    if (dino->MainDino_player) dino->MainDino_player->DinoHealth -= kBiteDamage;
    if (dino->RefreshHealthBar() <= 0.0f && PlayArea::mYScript) PlayArea::mYScript->makeFailForce();
}

void AttackDino::ApplyDamage(float val) {
    // Half of the value counts: from 100 health, bullets of 10 take 5 each and the twentieth
    // kills, while flame hits of 50 take 25 and the fourth kills.
    if (mf_Health > 0.0f) mf_Health -= val / 2.0f;
    // A full health of zero skips the division and gives an empty bar, so the first hit kills.
    const float fill = mf_MainHealth != 0.0f ? mf_Health / mf_MainHealth : 0.0f;
    if (mg_HealthObj) {
        const glm::vec3 s = mg_HealthObj->transform().localScale();
        mg_HealthObj->transform().setLocalScale(glm::vec3(fill, s.y, s.z));
    }
    if (fill > 0.0f) return;
    mf_Health = 0.0f;
    // Hits during the seconds before removal stop here, so the credit and both delayed calls
    // happen once.
    if (m_AnimState == e_AnimState::Died) return;
    m_AnimState = e_AnimState::Died;
    engine::logInfo("enemy", "---- Dead");
    if (m_Agent) m_Agent->setEnabled(false);
    if (mg_HealthObj && mg_HealthObj->parent()) mg_HealthObj->parent()->setActive(false);
    if (mg_EnemyPoint) mg_EnemyPoint->setActive(false);
    ForceObj(gameObject());
    rebind();
    fire("Die");
    invoke(&AttackDino::SmokeEffect, kSmokeDelay);
    engine::GameObject::destroy(&gameObject(), kRemoveDelay);
}

void AttackDino::SmokeEffect() {
    if (mg_SmokeEffect) mg_SmokeEffect->setActive(true);
}

void AttackDino::ForceObj(engine::GameObject& obj) {
    CityTaskScript* mission = CityTaskScript::myScript;
    DinoCollider::GiveKillCredit(DinoCollider::Count_Animals, mission ? mission->Count_Animals : 0,
                                 mission ? mission->TickObj_Animals.get() : nullptr, kKillPoints,
                                 obj.transform().position());
    obj.setTag("SecondHit");
    obj.setLayer(DinoCollider::kHitLayer);
}

// m_hasTarget and m_lastTarget are not registered; start() clears the flag, which makes the next
// headFor() send a destination whatever the distance.
void AttackDino::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("m_AnimState", m_AnimState);
    v.field("m_DinoBehavior", m_DinoBehavior);
    v.field("m_Animator", m_Animator);
    v.field("m_Agent", m_Agent);
    v.field("mf_RunSpeed", mf_RunSpeed);
    v.field("mf_MainHealth", mf_MainHealth);
    v.field("mf_Health", mf_Health);
    v.field("mg_HealthObj", mg_HealthObj);
    v.field("mg_EnemyPoint", mg_EnemyPoint);
    v.field("_fDisttoRespond", _fDisttoRespond);
    v.field("mb_WithGuns", mb_WithGuns);
    v.field("mg_Guns", mg_Guns);
    v.field("mg_SmokeEffect", mg_SmokeEffect);
    v.field("_relativepos", _relativepos);
    v.field("_isReached", _isReached);
    v.field("mb_CanShoot", mb_CanShoot);
    v.field("BulletCount", BulletCount);
    v.field("FireEffect", FireEffect);
    v.field("mt_FirePos", mt_FirePos);
    v.field("force_obj", force_obj);
    v.operation("Set_EnemyPoit", [this] { Set_EnemyPoit(); });
    v.operation("ApplyDamage", [this](double d) { ApplyDamage(static_cast<float>(d)); });
    v.operation("DamgetoPlayer", [this] { DamgetoPlayer(); });
    v.operation("ShootwithDelay", [this] { ShootwithDelay(); });
    v.operation("Shoot", [this] { Shoot(); });
    v.operation("SmokeEffect", [this] { SmokeEffect(); });
    v.operation("ForceObj", [this] { ForceObj(gameObject()); });
}
