/*
 * Keeps a flame nozzle pointed at the dinosaur's aim point and, on request, sends one ray along
 * that heading. There is no projectile: damage is delivered in the same call, and only to objects
 * whose tag contains "Animal".
 */
#include "game/enemies/projectiles/RaycastShoot.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "game/dino/Dino_Obj.h"
#include "game/enemies/DamageReceiver.h"

void RaycastShoot::update() {
    const Dino_Obj* model = Dino_Obj::_instance;
    if (model && model->TargetPoint) transform().lookAt(model->TargetPoint->transform().position());
}

void RaycastShoot::Shoot_Ray() {
    engine::logInfo("bullets", "--- Shooting Ray");
    if (FireeEffect) FireeEffect->play();
    // The old result is wiped first, so after a miss the reflected "hit" field is empty instead of
    // showing the previous target.
    hit = engine::RaycastHit{};
    hitObject = nullptr;
    if (!engine::Physics::raycast(transform().position(), transform().forward(), kRange, hit,
                                  static_cast<std::uint32_t>(RayLayerMask))) {
        return;
    }
    hitObject = hit.gameObject;
    // Anything else the ray meets is still recorded as the hit object but takes no damage.
    if (!hit.gameObject || hit.gameObject->tag().find("Animal") == std::string::npos) return;
    if (DamageReceiver* rival = DamageReceiver::inParent(*hit.gameObject)) {
        rival->ReceiveHit(Hit{HitSource::Flame, kDamage, &gameObject()});
    }
}

void RaycastShoot::Stop_Ray() {
    if (FireeEffect) FireeEffect->stop();
}

void RaycastShoot::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("FireeEffect", FireeEffect);
    v.field("hit", hitObject);
    v.field("RayLayerMask", RayLayerMask);
    v.operation("Shoot_Ray", [this] { Shoot_Ray(); });
    v.operation("Stop_Ray", [this] { Stop_Ray(); });
}
