/*
 * Drives a stationary drone that measures the distance to the player each frame, aims while in
 * range and starts a repeating fire timer on the first contact. The timer runs on by itself until
 * death cancels it. Bullets lower the health through ApplyDamage(), and the first time it is used
 * up m_dead is set, the blast shown and ForceObj() called to give the credit, drop the parts and,
 * where one is set, open the next mission stage.
 */
#include "game/enemies/DroneController.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/dino/DinoCollider.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/enemies/EnemyFire.h"
#include "game/level/CityTaskScript.h"
#include "game/level/PlayArea.h"

#include <algorithm>

namespace {

// The bar's fill sits this far in front of its frame (local units, towards the camera).
constexpr float kBarFillOffset = -0.1f;

void setActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace

void DroneController::start() {
    mf_Health = mf_MainHealth;
    mg_Target = enemyfire::player();
    m_hover = gameObject().getComponentInChildren<engine::ClipPlayer>(true);
    if (mg_HealthObj) {
        glm::vec3 p = mg_HealthObj->transform().localPosition();
        // Only z is changed, so the fill keeps its placing within the frame.
        p.z = kBarFillOffset;
        mg_HealthObj->transform().setLocalPosition(p);
    }
}

void DroneController::update() {
    // Without this a dead drone near the player would have its hover animation switched on again
    // below, after ForceObj() has stopped it.
    if (mf_Health <= 0.0f) return;
    const engine::GameObject* dino = enemyfire::player();
    if (!dino) return;
    _dist = glm::length(dino->transform().position() - transform().position());
    const bool seen = _dist <= kAnimateDistance;
    if (m_hover && m_hover->enabled() != seen) m_hover->setEnabled(seen);
    // Out of range only the aiming stops; a timer already started keeps firing.
    if (_dist > mf_DisttoShoot || !mg_Target) return;
    const glm::vec3 aim = mg_Target->transform().position() + glm::vec3(0.0f, kAimHeight, 0.0f);
    for (const auto& cannon : mg_Canons) {
        if (cannon) cannon->transform().lookAt(aim);
    }
    // Set once and not cleared at death or out of range, so the repeating call is never stacked on
    // itself.
    if (!mb_CanShoot) {
        engine::logInfo("enemy", "---- Shoot Now");
        mb_CanShoot = true;
        invokeRepeating(&DroneController::Shoot, kFirstShot, kShootInterval);
    }
}

void DroneController::Shoot() {
    // Taken out of the level (its object switched off), it holds its fire: delayed calls run on.
    if (mf_Health <= 0.0f || !gameObject().activeInHierarchy()) return;
    // Keeps the count between 2 and 21 after the step below: 21 drops to 1, then 2, and the pair
    // launched is 2 and 1.
    if (BulletCount > 20) BulletCount = 1;
    ++BulletCount;
    for (const auto& flash : FireEffect) {
        if (flash) flash->play();
    }
    if (mt_FirePos.size() >= 2) {
        if (mt_FirePos[0]) enemyfire::launchPooledBullet(BulletCount, *mt_FirePos[0]);
        if (mt_FirePos[1]) enemyfire::launchPooledBullet(BulletCount - 1, *mt_FirePos[1]);
    }
    if (Sound_Fire) Sound_Fire->play();
    // A level already won is not lost to a drone left behind in the city.
    if (enemyfire::levelWon()) return;
    if (DinoController::myScript) DinoController::myScript->ApplyDamagetoDino(kPairDamage);
}

void DroneController::ReceiveHit(const Hit& hit) {
    // The hit's own damage value is not used; ApplyDamage() takes the amount from the player's
    // model.
    if (hit.source == HitSource::Bullet) ApplyDamage();
}

void DroneController::ApplyDamage() {
    if (mf_Health > 0.0f) {
        const Dino_Obj* model = DinoController::myScript ? DinoController::myScript->MainDino_player.get() : nullptr;
        // With a MakeDamage of 20 each bullet takes 10, so 100 health lasts ten hits. Without a
        // model the hit takes nothing.
        mf_Health -= (model ? model->MakeDamage : 0.0f) / 2.0f;
    } else {
        engine::logInfo("enemy", "---- Drone Blast");
    }
    const float fill = mf_MainHealth != 0.0f ? mf_Health / mf_MainHealth : 0.0f;
    if (mg_HealthObj) {
        const glm::vec3 s = mg_HealthObj->transform().localScale();
        // The last hit may overshoot: 5 health less 10 gives a fill of -0.05, which is held at 0
        // so the bar does not turn inside out.
        mg_HealthObj->transform().setLocalScale(glm::vec3(std::max(fill, 0.0f), s.y, s.z));
    }
    // A bullet arriving after death still gets this far, and m_dead keeps it from giving the
    // credit and throwing the parts again.
    if (fill > 0.0f || m_dead) return;
    m_dead = true;
    cancelInvoke(&DroneController::Shoot);
    setActive(mg_BlastEffect, true);
    if (mg_HealthObj && mg_HealthObj->parent()) mg_HealthObj->parent()->setActive(false);
    setActive(mg_EnemyPoint, false);
    ForceObj(force_obj, &gameObject());
}

void DroneController::HideBlast() { setActive(mg_BlastEffect, false); }

void DroneController::ForceObj(int speed, engine::GameObject* obj) {
    if (!obj) return;
    engine::logInfo("enemy", "blasted {}", obj->tag());
    // The tag is read before it is replaced below, so a second call on the same object finds
    // "SecondHit" and gives no credit.
    if (obj->tag() == "Drone") {
        CityTaskScript* mission = CityTaskScript::myScript;
        DinoCollider::GiveKillCredit(DinoCollider::Count_Drones, mission ? mission->Count_Drones : 0,
                                     mission ? mission->TickObj_Drone.get() : nullptr, kKillPoints,
                                     obj->transform().position(),
                                     PlayArea::mYScript ? PlayArea::mYScript->Sound_Blast2.get() : nullptr);
        // The blast plays out before it goes (hidden at once it would never be seen).
        invoke(&DroneController::HideBlast, kBlastShowTime);
    }
    obj->setTag("SecondHit");
    obj->setLayer(DinoCollider::kHitLayer);
    // What is left in the air is the parts falling: the hovering body's collider no longer stops
    // bullets or sight lines up there.
    if (obj == &gameObject()) {
        for (engine::Collider* c : obj->getComponents<engine::Collider>()) c->setEnabled(false);
        // The hover and the rotors stop: the parts are the physics' now.
        for (engine::ClipPlayer* p : obj->getComponentsInChildren<engine::ClipPlayer>(true)) p->setEnabled(false);
    }
    engine::Transform* keep = transform().parent();
    for (const auto& part : mlist_Obj) {
        if (!part) continue;
        // Moved up to the drone's own parent, the parts fall by themselves instead of hanging
        // under the hovering object.
        part->transform().setParent(keep, true);
        part->setLayer(DinoCollider::kHitLayer);
        // Its own collider for the ground (a model may bring one, switched off until now).
        engine::Collider* shape = part->getComponent<engine::Collider>();
        // A part without a collider gets a box, since a body with no shape would drop through the
        // ground.
        if (!shape) shape = part->addComponent<engine::BoxCollider>();
        shape->setEnabled(true);
        auto* body = part->getComponent<engine::Rigidbody>();
        if (!body) body = part->addComponent<engine::Rigidbody>();
        body->setIsKinematic(false);
        body->setUseGravity(true);
        const float a = static_cast<float>(enemyfire::randomInt(-5, 4));
        const float b = static_cast<float>(enemyfire::randomInt(2, 4));
        // Sideways and upward draws are scaled by the strength: -3 and 2 with a strength of 50
        // push with (-150, 100, 0).
        body->addForce(glm::vec3(a, b, 0.0f) * static_cast<float>(speed));
        body->setAngularVelocity(glm::vec3(static_cast<float>(enemyfire::randomInt(-1, 0)),
                                           static_cast<float>(enemyfire::randomInt(-1, 0)),
                                           static_cast<float>(enemyfire::randomInt(-1, 0))));
    }
    // Called after the tag, layer and colliders have changed, so it runs against the drone's dead
    // state.
    if (DinoCollider::myScript) DinoCollider::myScript->TargetCheck();
    if (Nextmission) {
        // Raised before the next stage is activated; AttackDino::DamgetoPlayer() reads the same
        // flag, so bites stop hurting the player from here on.
        PlayArea::IsIn_missionComplete = true;
        Nextmission->setActive(true);
        if (PlayArea::mYScript) PlayArea::mYScript->MissionCompleteIn();
    }
}

// m_dead and m_hover are not registered; start() looks the hover animation up again.
void DroneController::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("mg_Canons", mg_Canons);
    v.field("mt_FirePos", mt_FirePos);
    v.field("FireEffect", FireEffect);
    v.field("mg_Target", mg_Target);
    v.field("mg_HealthObj", mg_HealthObj);
    v.field("mg_BlastEffect", mg_BlastEffect);
    v.field("mf_DisttoShoot", mf_DisttoShoot);
    v.field("mf_MainHealth", mf_MainHealth);
    v.field("mf_Health", mf_Health);
    v.field("_dist", _dist);
    v.field("mb_CanShoot", mb_CanShoot);
    v.field("mg_EnemyPoint", mg_EnemyPoint);
    v.field("mlist_Obj", mlist_Obj);
    v.field("BulletCount", BulletCount);
    v.field("force_obj", force_obj);
    v.field("Nextmission", Nextmission);
    v.field("Sound_Fire", Sound_Fire);
    v.operation("ApplyDamage", [this] { ApplyDamage(); });
    v.operation("Shoot", [this] { Shoot(); });
    // The cast drops the fraction, so a strength of 50.9 acts as 50.
    v.operation("ForceObj", [this](double speed) { ForceObj(static_cast<int>(speed), &gameObject()); });
}
