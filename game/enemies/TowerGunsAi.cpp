/*
 * Drives a gun that stays put by splitting the work between the frame update and a repeating
 * timer. The update turns the gun and decides whether the dinosaur is in range; the timer reads
 * that flag, casts a sight ray and, if the dinosaur is seen, launches a pooled bullet and
 * schedules the damage separately. The flag and the last sight result are the state these steps
 * share.
 */
#include "game/enemies/TowerGunsAi.h"

#include "engine/core/Log.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/enemies/EnemyFire.h"
#include "game/level/PlayArea.h"

void TowerGunsAi::start() { invokeRepeating(&TowerGunsAi::shotNow, kFirstShot, kShootRate); }

// Turning comes before the range test, so the gun also tracks a dinosaur it cannot reach. Range is
// measured to the dinosaur's own position, not the raised aim point, and exactly 80 units still
// counts as in range.
void TowerGunsAi::update() {
    engine::GameObject* dino = enemyfire::player();
    if (!dino) return;
    const glm::vec3 there = dino->transform().position();
    transform().lookAt(there + glm::vec3(0.0f, kAimHeight, 0.0f));
    if (glm::length(there - transform().position()) > kRange) {
        StartShooting = false;
        return;
    }
    StartShooting = true;
}

void TowerGunsAi::refreshSight() {
    if (firepoint) enemyfire::castSight(*firepoint, kRange, DinoVisible, targetPosition, direction);
}

void TowerGunsAi::shotNow() {
    if (!StartShooting || enemyfire::damageHeld()) return;
    refreshSight();
    if (!DinoVisible) return;
    if (fireEffect) fireEffect->play();
    if (Sound_Shot) Sound_Shot->play();
    // Keeps the index within 0 to 20: after bullet 20 the count is 21, which wraps to 0 here.
    if (BulletCount > 20) BulletCount = 0;
    if (firepoint) enemyfire::launchPooledBullet(BulletCount, *firepoint);
    ++BulletCount;
    // The 0.5 s delay is shorter than the 2 s between attempts, so one shot's damage is settled
    // before the next shot.
    invoke(&TowerGunsAi::ShotDino, kDamageDelay);
}

void TowerGunsAi::ShotDino() {
    // A dinosaur that got behind cover in the half second is not hit.
    if (StartShooting) refreshSight();
    // The hold is tested again because it may have begun since the shot.
    if (!DinoVisible || enemyfire::damageHeld()) return;
    if (enemyfire::hurtDino(DamagePercent) <= 0.0f && PlayArea::mYScript) PlayArea::mYScript->makeFailForce();
}

void TowerGunsAi::RecieveDamage() {
    if (DinoController::myScript && DinoController::myScript->MainDino_player) {
        TankHealth -= DinoController::myScript->MainDino_player->MakeDamage;
    }
    // A zero maximum gives an empty bar instead of a division by zero; 70 health left of 100 gives
    // 0.7.
    const float fill = TankMainHealth > 0.0f ? TankHealth / TankMainHealth : 0.0f;
    if (HealthObj) HealthObj->transform().setLocalScale(glm::vec3(fill, 0.9f, 0.9f));
    if (fill > 0.0f) return;
    gameObject().setTag("SecondHit");
    IsBlasted = true;
    if (BlastEffect) BlastEffect->setActive(true);
    if (m_agent) m_agent->setEnabled(false);
}

void TowerGunsAi::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("TankMainHealth", TankMainHealth);
    v.field("TankHealth", TankHealth);
    v.field("HealthObj", HealthObj);
    v.field("BlastEffect", BlastEffect);
    v.field("IsBlasted", IsBlasted);
    v.field("StartShooting", StartShooting);
    v.field("m_agent", m_agent);
    v.field("firepoint", firepoint);
    v.field("fireEffect", fireEffect);
    v.field("Sound_Shot", Sound_Shot);
    v.field("targetPosition", targetPosition);
    v.field("direction", direction);
    v.field("DinoVisible", DinoVisible);
    v.field("BulletCount", BulletCount);
    v.field("DamagePercent", DamagePercent);
    v.operation("shotNow", [this] { shotNow(); });
    v.operation("ShotDino", [this] { ShotDino(); });
    v.operation("RecieveDamage", [this] { RecieveDamage(); });
}
