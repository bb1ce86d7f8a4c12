/*
 * Blowing the barrel and hurting what stands near it are separate steps. The blast call marks the
 * barrel as blown and swells its box into a trigger; the damage comes later, from the trigger
 * callback, for colliders that enter before the delayed deactivation. The object's own tag serves
 * as the mark that it has already gone off. Damage to the dinosaur takes its own route and may
 * schedule the failure of the level.
 */
#include "game/world/BarrelBlast.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "game/dino/DinoCollider.h"
#include "game/enemies/DamageReceiver.h"
#include "game/enemies/EnemyFire.h"
#include "game/level/PlayArea.h"

void BarrelBlast::MakeBlast() {
    // The tag is the latch: once it reads "SecondHit", a further call skips the blast and only
    // queues the deactivation.
    if (!gameObject().compareTag("SecondHit")) {
        m_blown = true;
        if (BlastEffect) {
            // Detached first, because a child of the barrel would disappear with it when
            // Deactivate runs.
            BlastEffect->transform().setParent(nullptr, true);
            BlastEffect->setActive(true);
        }
        if (DestroyBlasterArrow) DestroyBlasterArrow->setActive(false);
        if (auto* box = getComponent<engine::BoxCollider>()) {
            box->setIsTrigger(true);
            // The growth is per side length, so a 1 x 2 x 1 box becomes 4 x 5 x 4 and each face
            // moves out by 1.5.
            box->setSize(box->size() + glm::vec3(kBlastGrowth));
        }
        gameObject().setTag("SecondHit");
        if (myobj) myobj->setEnabled(false);
    }
    invoke(&BarrelBlast::Deactivate, kBlastTime);
}

void BarrelBlast::Deactivate() { gameObject().setActive(false); }

void BarrelBlast::onTriggerEnter(engine::Collider& other) {
    // Before it blows the barrel is solid; a trigger brushing it (a bullet) is not caught in a blast.
    if (!m_blown) return;
    engine::GameObject& o = other.gameObject();
    // The default of 50 gives 100 here, while ShotDino takes 25 from the same field.
    const int damage = 2 * DamagePercent;
    if (o.compareTag("militarytanker") || o.compareTag("wallstatue") || o.compareTag("Soldier")) {
        if (DamageReceiver* receiver = DamageReceiver::on(o)) {
            receiver->ReceiveHit(Hit{HitSource::Blast, static_cast<float>(damage), &gameObject()});
        } else {
            engine::logWarn("barrel", "'{}' (tag {}) is in the blast but takes no damage: nothing on it receives hits",
                            o.name(), o.tag());
        }
        return;
    }
    if (o.compareTag("breath") || o.compareTag("Untagged")) return;
    if (DinoCollider::myScript) DinoCollider::myScript->FromBulletHit(&o, &gameObject());
}

void BarrelBlast::ShotDino() {
    if (PlayArea::IsIn_missionComplete) return;
    // The failure is queued on PlayArea rather than on the barrel, which goes inactive 0.2 s after
    // its blast, sooner than the 0.3 s delay.
    if (enemyfire::hurtDino(static_cast<float>(DamagePercent) * 0.5f) <= 0.0f && PlayArea::mYScript) {
        PlayArea::mYScript->invoke(&PlayArea::makeFailForce, kFailDelay);
    }
}

void BarrelBlast::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("myobj", myobj);
    v.field("DestroyBlasterArrow", DestroyBlasterArrow);
    v.field("BlastEffect", BlastEffect);
    v.field("DamagePercent", DamagePercent);
    v.operation("MakeBlast", [this] { MakeBlast(); });
    v.operation("ShotDino", [this] { ShotDino(); });
}
