/*
 * Connects a collider component to the physics world. Setting and transform changes do no physics
 * work here: they queue the collider, and the world compares and rebuilds at its next sync.
 * m_world is null while unregistered, so changes made then are just stored.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

Collider::Collider() = default;

// Watcher and simulation members start at their defaults, so a copy is unregistered until its own
// onEnable().
Collider::Collider(const Collider& other)
    : Component(other), m_isTrigger(other.m_isTrigger), m_center(other.m_center) {}

Collider::~Collider() {
    if (m_registered && Engine::exists()) {
        if (auto* world = Engine::get().findService<PhysicsWorld>()) world->unregisterCollider(*this);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    // Membership is settled lazily; settle it now so a body added this frame is seen at once.
    if (m_registered) {
        if (auto* world = Engine::get().findService<PhysicsWorld>()) world->flushStructure();
    }
    return m_body;
}

void Collider::settingsChanged() {
    if (m_world) m_world->queue(*this);
}

void Collider::transformChanged() {
    if (m_world) m_world->queue(*this);
}

void Collider::reflect(FieldVisitor& visitor) {
    Component::reflect(visitor);
    // Queued before the fields are written, which works because the comparison waits for the next
    // sync.
    settingsChanged();
    visitor.field("isTrigger", m_isTrigger);
    visitor.field("center", m_center);
}

void Collider::onEnable() { PhysicsWorld::get().registerCollider(*this); }

void Collider::onDisable() {
    if (auto* world = Engine::get().findService<PhysicsWorld>()) world->unregisterCollider(*this);
}

void Collider::onDestroy() {
    if (auto* world = Engine::get().findService<PhysicsWorld>()) world->forgetCollider(*this);
}

}  // namespace engine
