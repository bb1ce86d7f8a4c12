/*
 * Launches the player's bullets by reusing children of the pool that BulletType publishes. All
 * muzzles draw from one running index, so a volley takes consecutive bullets. The muzzle supplies
 * position and target, and the bullet then steers itself.
 */
#include "game/enemies/projectiles/BulletGenrator.h"

#include "engine/core/Log.h"
#include "game/dino/Dino_Obj.h"
#include "game/enemies/projectiles/BulletType.h"
#include "game/enemies/projectiles/MyBullet.h"

void BulletGenrator::start() {
    const Dino_Obj* model = Dino_Obj::_instance;
    if (model && model->TargetPoint) transform().lookAt(model->TargetPoint->transform().position());
}

void BulletGenrator::shootBullet(engine::GameObject* /*target*/) {
    if (FireeEffect) FireeEffect->play();
    BulletType* pools = BulletType::mee;
    if (!pools || !pools->AllBullets) {
        engine::logWarn("bullets", "{}: no player bullet pool in the level; not firing", gameObject().name());
        return;
    }
    // Valid indices are 0 to 47, so 48 wraps to 0; the negative test also covers a value set from
    // outside.
    if (mb_ulletCount >= BulletType::kPlayerPoolSize || mb_ulletCount < 0) mb_ulletCount = 0;
    engine::GameObject* bullet = pools->AllBullets->child(static_cast<std::size_t>(mb_ulletCount));
    MyBullet* shot = bullet ? bullet->getComponent<MyBullet>() : nullptr;
    if (!shot) {
        engine::logWarn("bullets", "player pool has no bullet {}; skipping it", mb_ulletCount);
        // Stepping past the bad slot keeps later shots from stalling on it.
        ++mb_ulletCount;
        return;
    }
    bullet->transform().setPosition(transform().position());
    // The bullet's update does nothing until this flag is set. Activation starts its homing
    // period, and the muzzle's rotation is not copied: the heading comes from looking at the
    // target.
    shot->canMove = true;
    bullet->setActive(true);
    shot->Trans = TargetPos;
    ++mb_ulletCount;
}

void BulletGenrator::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("FireeEffect", FireeEffect);
    v.field("TargetPos", TargetPos);
    v.operation("shootBullet", [this] { shootBullet(nullptr); });
}

void BulletGenrator::reflectStatics(engine::FieldVisitor& v) { v.field("mb_ulletCount", mb_ulletCount); }
