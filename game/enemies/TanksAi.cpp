/*
 * Runs one tank, rocket launcher or fixed gun from its wake-up to its wreck. update() wakes it by
 * distance or after a delay, and StartFollowing then enables the agent and starts a single shot
 * timer; from there the frame step chases and aims while shotNow fires on the timer. Istanker,
 * IsRocketLauncher and IsFixedPostion choose which of these steps apply. RecieveDamage sets
 * IsBlasted at zero health, which ends chase, aim and fire, and passes the wreck to ForceObj for
 * the credit, the fling and the mission stage.
 */
#include "game/enemies/TanksAi.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/dino/DinoCollider.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/enemies/EnemyFire.h"
#include "game/level/CityTaskScript.h"
#include "game/level/LevelMissionpage.h"
#include "game/level/PlayArea.h"
#include "game/world/ApplyForce_obj.h"

#include <algorithm>
#include <random>

namespace {

// One generator serves all tanks, and its fixed first seed makes the sequence of draws repeat from
// run to run unless seed() restarts it with another value.
std::mt19937& generator() {
    static std::mt19937 rng(5202u);
    return rng;
}

int drawInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(generator()); }

}  // namespace

void TanksAi::seed(std::uint32_t value) { generator().seed(value); }

void TanksAi::start() {
    TankHealth = TankMainHealth;
    // A sleeping tank keeps out of the crowd (the crowd steers every agent it holds, every frame).
    if (m_agent && !CanFollow) m_agent->setEnabled(false);
    if (HealthObj) {
        const glm::vec3 p = HealthObj->transform().localPosition();
        HealthObj->transform().setLocalPosition(glm::vec3(p.x, p.y, -0.1f));
    }
    // While TargetPos is still empty, chase() returns at once and aim() leaves RefPoint unturned.
    invoke(&TanksAi::Settarget, 1.0f);
}

void TanksAi::Settarget() { TargetPos = enemyfire::player(); }

void TanksAi::update() {
    // runOnce limits this to one queued start: IsFixedPostion stays set and would otherwise pass
    // the test again on the next frame.
    if (LevelMissionpage::gameStarted && (AutoStart || IsFixedPostion) && runOnce) {
        AutoStart = false;
        runOnce = false;
        invoke(&TanksAi::StartFollowing, StartWithDelay);
    }
    if (CanFollow) {
        chase();
        if (!IsBlasted) aim();
    }
    if (!StartedFollowing) {
        engine::GameObject* dino = enemyfire::player();
        if (dino && glm::length(dino->transform().position() - transform().position()) <=
                        static_cast<float>(MakeMoveFromDistance)) {
            StartedFollowing = true;
            StartFollowing();
        }
    }
}

void TanksAi::chase() {
    if (IsBlasted || IsFixedPostion || !Istanker || !m_agent || !TargetPos || !m_agent->enabled()) return;
    // The crowd replans on every new destination: only a target that moved enough gets one, and the
    // farther the tank the more it must have moved (a tenth of the way, at least kRepathDistance).
    const glm::vec3 there = TargetPos->transform().position();
    // Movement is measured from the last destination sent, not from the last frame, so a slow walk
    // still adds up. At 300 units away the dinosaur must have moved 30, unless kRepathDistance is
    // larger.
    const float slack = std::max(kRepathDistance, kRepathFraction * glm::length(there - transform().position()));
    if (m_hasDestination && glm::length(there - m_lastDestination) < slack) return;
    m_hasDestination = true;
    m_lastDestination = there;
    m_agent->setDestination(there);
}

// RefPoint looks straight at the dinosaur, and its local angles are then split. Angles of (-10,
// 35, 0) give the upper part 35 about y and the cannon -10 about x, so the upper part turns
// without tilting. With NeedRotation off, both copy RefPoint as it stands.
void TanksAi::aim() {
    if (NeedRotation && TargetPos && RefPoint) {
        RefPoint->transform().lookAt(TargetPos->transform().position() + glm::vec3(0.0f, CoorectionHeight, 0.0f));
    }
    if ((Istanker || IsRocketLauncher) && RefPoint) {
        const glm::vec3 e = RefPoint->transform().localEulerAngles();
        if (Uperpart_obj) Uperpart_obj->transform().setLocalEulerAngles(glm::vec3(0.0f, e.y, 0.0f));
        if (Cannon_obj) Cannon_obj->transform().setLocalEulerAngles(glm::vec3(e.x, 0.0f, 0.0f));
    }
}

void TanksAi::refreshSight() {
    if (!HasGun || !firepoint) return;
    enemyfire::castSight(*firepoint, static_cast<float>(MakeMoveFromDistance - kSightShortfall), DinoVisible,
                         targetPosition, direction);
}

void TanksAi::StartFollowing() {
    if (!PlayArea::mYScript || !PlayArea::mYScript->Is_GameStarted) return;
    CanFollow = true;
    // Undoes the switch-off in start(); a fixed or blasted tank stays out of the crowd.
    if (m_agent && Istanker && !IsFixedPostion && !IsBlasted) m_agent->setEnabled(true);
    // The delayed start and the wake-up check may both call this: one timer, one fire rate.
    if (isInvoking(&TanksAi::shotNow)) return;
    invokeRepeating(&TanksAi::shotNow, 0.2f, IsRocketLauncher ? kRocketRate : ShootRate);
}

// The timer's step for guns and launchers alike. A gun without sight of the dinosaur spends no
// bullet, flash or damage, and the timer simply tries again at its next turn.
void TanksAi::shotNow() {
    if (IsBlasted) {
        // The wreck's timer ends here, with any shot still on its way; the blast keeps its own timer.
        cancelInvoke(&TanksAi::shotNow);
        cancelInvoke(&TanksAi::ShotDino);
        cancelInvoke(&TanksAi::StartFollowing);
        cancelInvoke(&TanksAi::Settarget);
        return;
    }
    if (!HasGun || enemyfire::damageHeld()) return;
    if (!IsRocketLauncher) {
        refreshSight();
        if (!DinoVisible) return;
        if (fireEffect) fireEffect->play();
        if (Sound_Shot) Sound_Shot->play();
        // A line a shot from every gun in the street: debug level, so the log stays readable.
        engine::logDebug("enemies", "---- Shooting");
        // The index runs from 0 to 20: the shot with 20 leaves 21, which the next shot resets to
        // 0, so a bullet comes round again after 21 shots.
        if (BulletCount > 20) BulletCount = 0;
        if (firepoint) enemyfire::launchPooledBullet(BulletCount, *firepoint);
        ++BulletCount;
        invoke(&TanksAi::ShotDino, kDamageDelay);
        return;
    }
    // The launcher lobs its rocket whether it sees the dinosaur or not, always with the same bullet.
    if (BulletCount > 9) BulletCount = 0;
    if (fireEffect) fireEffect->play();
    if (Sound_Shot) Sound_Shot->play();
    if (firepoint) enemyfire::launchPooledBullet(BulletCount, *firepoint);
    invoke(&TanksAi::ShotDino, kDamageDelay);
}

// Damage lands by the clock, whatever the pooled bullet does. Sight is not tested again, but the
// hold is, as it may have begun since the shot.
void TanksAi::ShotDino() {
    if (!HasGun || enemyfire::damageHeld()) return;
    enemyfire::strikeDinosaur(DamagePercent);
}

// A TankMainHealth of 0 or less gives 0, so the first hit destroys the tank and nothing is divided
// by zero.
float TanksAi::healthFill() const { return TankMainHealth > 0.0f ? TankHealth / TankMainHealth : 0.0f; }

void TanksAi::RecieveDamage(int damge) {
    // A wreck is no longer a target: it cannot die (and count) twice.
    if (IsBlasted) return;
    float damage = static_cast<float>(damge);
    if (damge == 0 && DinoController::myScript && DinoController::myScript->MainDino_player) {
        damage = DinoController::myScript->MainDino_player->MakeDamage;
    }
    TankHealth -= damage;
    const float fill = healthFill();
    if (HealthObj) {
        const glm::vec3 s = HealthObj->transform().localScale();
        // The fill can be below zero here: 100 health less 130 gives -0.3. It does not show,
        // because the same call goes on to hide the bar.
        HealthObj->transform().setLocalScale(glm::vec3(fill, s.y, s.z));
    }
    if (fill > 0.0f) return;
    // Set before the steps below, so damage that arrives while they run is ignored.
    IsBlasted = true;
    if ((Istanker || IsRocketLauncher) && m_agent) m_agent->setEnabled(false);
    if (BlastEffect) BlastEffect->setActive(true);
    if (HealthObj) HealthObj->setActive(false);
    ForceObj(force_obj, &gameObject(), false, true);
    if (DestroyObj) DestroyObj->setActive(false);
    if (IsRocketLauncher && HealthObj && HealthObj->parent()) HealthObj->parent()->setActive(false);
}

void TanksAi::ForceObj(int speed, engine::GameObject* obj, bool remove, bool noY) {
    if (!obj) return;
    // The tag decides the credit and, once replaced below, prevents a second one: another call
    // finds SecondHit and gives none. The mission steps at the end do not depend on it.
    if (obj->compareTag("militarytanker")) {
        CityTaskScript* mission = CityTaskScript::myScript;
        PlayArea* flow = PlayArea::mYScript;
        DinoCollider::GiveKillCredit(DinoCollider::Count_Tanker, mission ? mission->Count_Tanker : 0,
                                     mission ? mission->TickObj_Tanker.get() : nullptr, kKillPoints,
                                     obj->transform().position(), flow ? flow->Sound_Blast2.get() : nullptr);
        engine::logInfo("enemies", " ----- Count Tanker::::: {}", mission ? mission->Count_Tanker : 0);
        // The explosion plays out on the wreck before it goes.
        invoke(&TanksAi::HideBlast, kBlastLinger);
    }
    obj->setTag("SecondHit");
    obj->setLayer(DinoCollider::kHitLayer);
    // Scales the pushes: with speed 50 the wreck gets (-150, 0, 0) when noY is set and (-150, 100,
    // 0) when it is not.
    const float strength = static_cast<float>(speed);
    if (speed <= 0) {
        obj->setTag("Finish");
    } else {
        auto* body = obj->getComponent<engine::Rigidbody>();
        if (!body) body = obj->addComponent<engine::Rigidbody>();
        if (noY) {
            const glm::bvec3 frozen = body->freezePosition();
            body->setFreezePosition(frozen.x, true, frozen.z);
        }
        // A frozen axis gets no push either: the body is made this frame, before its freeze applies.
        ApplyForce_obj::pushForOneStep(*body, glm::vec3(-3.0f, noY ? 0.0f : 2.0f, 0.0f) * strength);
        engine::logInfo("enemies", "destroy {}", obj->name());
        // The body is destroyed after 3 s, not the object it belongs to.
        engine::GameObject::destroy(body, 3.0f);
    }
    if (remove) obj->setActive(false);
    for (const auto& part : ChildObjectForBlast) {
        if (!part) continue;
        // The part flies on its own: off the wreck, which moves under its own body. Parts may wait
        // switched off (no cost while they ride along): they come on now.
        part->transform().setParent(obj->transform().parent(), true);
        for (engine::Collider* c : part->gameObject().getComponents<engine::Collider>()) c->setEnabled(true);
        part->setEnabled(true);
        // A kinematic body ignores forces and gravity, so this must be off for the push to work.
        part->setIsKinematic(false);
        part->setUseGravity(true);
        // Sideways can go either way, but up is at least 2: with strength 50, x lies between -250
        // and 200 and y between 100 and 200, so no part is pushed downwards.
        const float a = static_cast<float>(drawInt(-5, 4));
        const float b = static_cast<float>(drawInt(2, 4));
        ApplyForce_obj::pushForOneStep(*part, glm::vec3(a, b, 0.0f) * strength);
    }
    if (DinoCollider::myScript) DinoCollider::myScript->TargetCheck();
    if (Nextmission) {
        // Raised before the object is switched on, so code run by its activation already sees the
        // flag. The soldiers' ShootPlayer also holds fire on it.
        PlayArea::IsIn_missionComplete = true;
        Nextmission->setActive(true);
        if (PlayArea::mYScript) PlayArea::mYScript->MissionCompleteIn();
    }
}

void TanksAi::HideBlast() {
    if (BlastEffect) BlastEffect->setActive(false);
}

void TanksAi::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Istanker", Istanker);
    v.field("IsRocketLauncher", IsRocketLauncher);
    v.field("HasGun", HasGun);
    v.field("NeedRotation", NeedRotation);
    v.field("TankMainHealth", TankMainHealth);
    v.field("TankHealth", TankHealth);
    v.field("CoorectionHeight", CoorectionHeight);
    v.field("ShootRate", ShootRate);
    v.field("HealthObj", HealthObj);
    v.field("m_agent", m_agent);
    v.field("TargetPos", TargetPos);
    v.field("CanFollow", CanFollow);
    v.field("RefPoint", RefPoint);
    v.field("Uperpart_obj", Uperpart_obj);
    v.field("Cannon_obj", Cannon_obj);
    v.field("firepoint", firepoint);
    v.field("fireEffect", fireEffect);
    v.field("Sound_Shot", Sound_Shot);
    v.field("BlastEffect", BlastEffect);
    v.field("DestroyObj", DestroyObj);
    v.field("IsBlasted", IsBlasted);
    v.field("StartedFollowing", StartedFollowing);
    v.field("ChildObjectForBlast", ChildObjectForBlast);
    v.field("AutoStart", AutoStart);
    v.field("StartWithDelay", StartWithDelay);
    v.field("Nextmission", Nextmission);
    v.field("targetPosition", targetPosition);
    v.field("direction", direction);
    v.field("DamagePercent", DamagePercent);
    v.field("IsFixedPostion", IsFixedPostion);
    v.field("DinoVisible", DinoVisible);
    v.field("runOnce", runOnce);
    v.field("MakeMoveFromDistance", MakeMoveFromDistance);
    v.field("BulletCount", BulletCount);
    v.field("force_obj", force_obj);
    v.operation("StartFollowing", [this] { StartFollowing(); });
    v.operation("Settarget", [this] { Settarget(); });
    v.operation("shotNow", [this] { shotNow(); });
    v.operation("ShotDino", [this] { ShotDino(); });
    v.operation("RecieveDamage", [this](double d) { RecieveDamage(static_cast<int>(d)); });
    // Called by name, the fling acts on the tank itself, keeps it active and locks y; the speed is
    // cut to a whole number.
    v.operation("ForceObj", [this](double speed) { ForceObj(static_cast<int>(speed), &gameObject(), false, true); });
    v.operation("HideBlast", [this] { HideBlast(); });
}
