/*
 * Throws a rigid body once at start, with a set spin and a single push. The helpers turn a force
 * lasting one physics step into an immediate change of velocity.
 */
#include "game/world/ApplyForce_obj.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void ApplyForce_obj::pushForOneStep(engine::Rigidbody& body, const glm::vec3& force) {
    // Velocity gained is force x time / mass: for a step of 0.02 s, a force of 500 on a mass of 10
    // adds 1.
    body.addForce(force * (engine::Engine::kFixedDeltaTime / body.mass()), engine::ForceMode::VelocityChange);
}

void ApplyForce_obj::blastForOneStep(engine::Rigidbody& body, float strength, const glm::vec3& centre, float reach,
                                     float upwardsModifier) {
    body.addExplosionForce(strength * engine::Engine::kFixedDeltaTime / body.mass(), centre, reach, upwardsModifier,
                           engine::ForceMode::VelocityChange);
}

void ApplyForce_obj::start() {
    if (!obj) obj = getComponent<engine::Rigidbody>();
    if (!obj) {
        engine::logWarn("debris", "'{}' has no rigid body to throw; it stays put", name());
        return;
    }
    // Comes before the push, since a kinematic body does not respond to forces.
    obj->setIsKinematic(false);
    obj->setAngularVelocity(kSpin);
    pushForOneStep(*obj, kPush);
}

void ApplyForce_obj::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("obj", obj);
}
