/*
 * Moves a pooled bullet and settles what it strikes. Activation opens the homing period, each
 * update sets the velocity and adds up the distance, and a trigger hit picks the damage from the
 * struck object's tag. The bullet ends by going back to its pool, at once when its range is spent
 * and after a short impact effect on a trigger hit.
 */
#include "game/enemies/projectiles/MyBullet.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/DamageReceiver.h"

namespace {

void setActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace

void MyBullet::onEnable() {
    _islookat = true;
    // At the default 200 units per second, homing lasts for about the first 100 units.
    invoke(&MyBullet::EndLookAt, 0.5f);
}

void MyBullet::EndLookAt() { _islookat = false; }

void MyBullet::update() {
    if (!canMove) return;
    if (Trans && _islookat) transform().lookAt(Trans->transform().position());
    if (auto* body = getComponent<engine::Rigidbody>()) body->setVelocity(transform().forward() * speed);
    // Distance is added up from speed and frame time, not measured; at the defaults 350 units take
    // 1.75 s.
    dist += speed * engine::Time::deltaTime();
    if (dist >= range) {
        canMove = false;
        resetobj();
    }
}

void MyBullet::onTriggerEnter(engine::Collider& other) {
    // A spent bullet showing its impact hits nothing more: one shot, one hit.
    if (!canMove) return;
    HitObject(other.gameObject());
}

void MyBullet::HitObject(engine::GameObject& other) {
    const std::string& tag = other.tag();
    const auto contains = [&tag](std::string_view part) { return tag.find(part) != std::string::npos; };
    // The tag picks the damage; the receiver on the object turns it into its own rule.
    const auto strike = [&](DamageReceiver* receiver, float damage) {
        if (receiver) {
            receiver->ReceiveHit(Hit{HitSource::Bullet, damage, &gameObject()});
        } else {
            engine::logWarn("bullets", "'{}' (tag {}) takes no damage: nothing on it receives hits", other.name(), tag);
        }
    };
    // Exact tags are tested before partial ones, and the first match wins: a tag holding both
    // "Animal" and "Robot" takes the Animal branch and its 10 damage.
    if (tag == "militarytanker" || tag == "wallstatue" || tag == "MailBox") {
        strike(DamageReceiver::on(other), 0.0f);  // 0: the dinosaur's own MakeDamage
    } else if (tag == "Soldier") {
        strike(DamageReceiver::on(other), 0.0f);
    } else if (contains("Drone")) {
        strike(DamageReceiver::on(other), 0.0f);
    } else if (contains("Animal")) {
        // The receiver is looked up through the parents here, so a hit on a child part can reach
        // the animal it belongs to.
        strike(DamageReceiver::inParent(other), 10.0f);
    } else if (contains("Robot")) {
        strike(DamageReceiver::on(other), 1.0f);
    } else {
        FromBulletHit(&other, &gameObject());
    }
    // Clearing the flag blocks further trigger hits during the half second in which the effect
    // shows.
    canMove = false;
    setActive(contains("AttackDino") ? BloodParticle : ExploPtcl, true);
    invoke(&MyBullet::resetobj, 0.5f);
}

// Unlike a trigger hit, a solid contact skips the tag's damage table and returns the bullet
// without waiting for an effect.
void MyBullet::onCollisionEnter(const engine::Collision& collision) {
    engine::logInfo("bullets", "blast ");
    if (collision.other) FromBulletHit(collision.other, &gameObject());
    resetobj();
}

// Deactivation comes last, after the state is cleared, so the next activation runs onEnable and
// starts a fresh homing period.
void MyBullet::resetobj() {
    dist = 0.0f;
    transform().setLocalPosition(glm::vec3(0.0f));
    if (auto* body = getComponent<engine::Rigidbody>()) {
        body->setVelocity(glm::vec3(0.0f));
        body->setIsKinematic(false);
    }
    setActive(ExploPtcl, false);
    setActive(BloodParticle, false);
    _islookat = false;
    gameObject().setActive(false);
}

void MyBullet::reflect(engine::FieldVisitor& v) {
    DinoCollider::reflect(v);
    v.field("speed", speed);
    v.field("range", range);
    v.field("dist", dist);
    v.field("canMove", canMove);
    v.field("ExploPtcl", ExploPtcl);
    v.field("BloodParticle", BloodParticle);
    v.field("Trans", Trans);
    v.field("_islookat", _islookat);
    v.operation("resetobj", [this] { resetobj(); });
}
