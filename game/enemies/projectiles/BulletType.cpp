/*
 * Publishes the level's bullet pools and turns held buttons into repeated fire. Pressing a button
 * sets its flag and starts a routine that fires, waits and tests the flag again; releasing it only
 * clears the flag, and the routine ends by itself. Each volley or pulse is passed on to the
 * muzzles or nozzles of the active dinosaur model. The pools must be published before a muzzle can
 * fire.
 */
#include "game/enemies/projectiles/BulletType.h"

#include "engine/core/Log.h"
#include "game/camera/CameraStick.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/enemies/projectiles/BulletGenrator.h"
#include "game/enemies/projectiles/RaycastShoot.h"

namespace {

// The active model's data, or null outside a level.
Dino_Obj* activeModel() {
    DinoController* dino = DinoController::myScript;
    return dino ? dino->MainDino_player.get() : nullptr;
}

}  // namespace

void BulletType::start() {
    mee = this;
    // An unassigned pool counts as 0 bullets. A short pool is only reported, and the level carries
    // on with it.
    const int player = AllBullets ? static_cast<int>(AllBullets->childCount()) : 0;
    const int enemy = AllBullets_Ai ? static_cast<int>(AllBullets_Ai->childCount()) : 0;
    if (player < kPlayerPoolSize)
        engine::logWarn("bullets", "player pool holds {} bullets, needs {}", player, kPlayerPoolSize);
    if (enemy < kEnemyPoolMin)
        engine::logWarn("bullets", "enemy pool holds {} bullets, needs at least {}", enemy, kEnemyPoolMin);
}

void BulletType::onDestroy() {
    // Clears the pointer only if it is still this object's, so a pool set published later is not
    // lost.
    if (mee == this) mee = nullptr;
}

void BulletType::StartShooting() {
    // The flag has to be set before the routine starts, since the loop tests it before its first
    // volley.
    CanShoot = true;
    startRoutine(gunLoop());
    CameraStick::Isdraging = true;
}

void BulletType::StopShooting() {
    CanShoot = false;
    CameraStick::Isdraging = false;
}

void BulletType::StartShootFlame() {
    CanFlame = true;
    startRoutine(flameLoop());
    CameraStick::Isdraging = true;
}

void BulletType::StopShootFlame() {
    CanFlame = false;
    CameraStick::Isdraging = false;
}

engine::Routine BulletType::gunLoop() {
    const engine::WaitSeconds pause{0.2f};
    // Firing comes before the wait, giving up to five volleys a second; with three muzzles that is
    // 15 bullets. A release during the pause takes effect when the pause ends.
    while (CanShoot) {
        ShootFromDino();
        co_await pause;
    }
}

// Same pattern as the gun loop, but a release may go unnoticed by the routine for up to 2 s; no
// pulse is sent in that time.
engine::Routine BulletType::flameLoop() {
    const engine::WaitSeconds pause{2.0f};
    while (CanFlame) {
        ShootFlameFromDino();
        co_await pause;
    }
}

void BulletType::ShootFromDino() {
    if (Dino_Obj* model = activeModel()) {
        for (const auto& muzzle : model->ShootPoint) {
            if (muzzle) muzzle->shootBullet(nullptr);
        }
    }
    // Played outside the muzzle loop, so a volley sounds once however many muzzles fire.
    if (Sound_Bullet) Sound_Bullet->play();
}

void BulletType::ShootFlameFromDino() {
    engine::logInfo("bullets", "---- Sending to RaycastShoot");
    if (Dino_Obj* model = activeModel()) {
        for (const auto& nozzle : model->scr_raycast) {
            if (nozzle) nozzle->Shoot_Ray();
        }
    }
    if (Sound_Bullet) Sound_Bullet->play();
}

void BulletType::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("AllBullets", AllBullets);
    v.field("AllBullets_Ai", AllBullets_Ai);
    v.field("Sound_Bullet", Sound_Bullet);
    v.field("CanShoot", CanShoot);
    v.field("CanFlame", CanFlame);
    v.operation("StartShooting", [this] { StartShooting(); });
    v.operation("StopShooting", [this] { StopShooting(); });
    v.operation("StartShootFlame", [this] { StartShootFlame(); });
    v.operation("StopShootFlame", [this] { StopShootFlame(); });
    v.operation("ShootFromDino", [this] { ShootFromDino(); });
    v.operation("ShootFlameFromDino", [this] { ShootFlameFromDino(); });
}

void BulletType::reflectStatics(engine::FieldVisitor& v) {
    engine::Ref<BulletType> instance(mee);
    v.field("mee", instance);
}
