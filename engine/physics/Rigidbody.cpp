/*
 * Holds the physics settings and velocities of a component and forwards motion commands to its
 * Bullet body. Mass, drag and freeze setters store only the setting. Velocity, force and sleep
 * calls fetch the body through liveBody(), which first lets PhysicsWorld apply a pending rebuild,
 * then change the body and copy the result into the mirrored and the applied velocities, so both
 * pairs agree after each such call. The body is in use only between onEnable() and onDisable();
 * outside that time velocities live in the mirrors and forces are dropped.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace engine {
namespace {

btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

}  // namespace

Rigidbody::Rigidbody() = default;

// Velocities come from the accessors, so a simulated source hands over its body's current motion
// rather than its mirrors. The copy starts unregistered and dirty, without a body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      m_mass(other.m_mass),
      m_isKinematic(other.m_isKinematic),
      m_useGravity(other.m_useGravity),
      m_drag(other.m_drag),
      m_angularDrag(other.m_angularDrag),
      m_freezePosX(other.m_freezePosX),
      m_freezePosY(other.m_freezePosY),
      m_freezePosZ(other.m_freezePosZ),
      m_freezeRotX(other.m_freezeRotX),
      m_freezeRotY(other.m_freezeRotY),
      m_freezeRotZ(other.m_freezeRotZ),
      m_velocity(other.velocity()),
      m_angularVelocity(other.angularVelocity()) {
    // Mirror and applied value start out equal, just as setVelocity() leaves them.
    m_appliedVelocity = m_velocity;
    m_appliedAngularVelocity = m_angularVelocity;
}

// Covers destruction while still registered. Both the engine and the physics service may already
// be gone at shutdown, so each is checked before the call.
Rigidbody::~Rigidbody() {
    if (m_registered && Engine::exists()) {
        if (auto* world = Engine::get().findService<PhysicsWorld>()) world->unregisterBody(*this);
    }
}

void Rigidbody::setMass(float mass) {
    // The negated comparison also refuses NaN, since every comparison with NaN is false;
    // isfinite() adds positive infinity.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        logWarn("physics", "Rigidbody on '{}': ignoring mass {} (must be > 0), keeping {}", name(), mass, m_mass);
        return;
    }
    m_mass = mass;
}

void Rigidbody::setDrag(float drag) {
    // Unlike mass, zero is accepted and means no damping. NaN fails the negated comparison.
    if (!(drag >= 0.0f) || !std::isfinite(drag)) {
        logWarn("physics", "Rigidbody: ignoring drag {} (must be >= 0), keeping {}", drag, m_drag);
        return;
    }
    m_drag = drag;
}

void Rigidbody::setAngularDrag(float drag) {
    if (!(drag >= 0.0f) || !std::isfinite(drag)) {
        logWarn("physics", "Rigidbody: ignoring angularDrag {} (must be >= 0), keeping {}", drag, m_angularDrag);
        return;
    }
    m_angularDrag = drag;
}

void Rigidbody::setFreezePosition(bool x, bool y, bool z) {
    m_freezePosX = x;
    m_freezePosY = y;
    m_freezePosZ = z;
}

void Rigidbody::setFreezeRotation(bool x, bool y, bool z) {
    m_freezeRotX = x;
    m_freezeRotY = y;
    m_freezeRotZ = z;
}

// Although const, this can make PhysicsWorld rebuild the body. The pointer is therefore read after
// the flush, and callers should fetch it anew for each operation instead of keeping it.
btRigidBody* Rigidbody::liveBody() const {
    if (!m_registered) return nullptr;
    if (m_dirty) {
        if (auto* world = Engine::get().findService<PhysicsWorld>()) world->flushStructure();
    }
    return m_body.get();
}

// Does not flush a pending rebuild: it reads whatever body exists now, or the mirror when there is
// none.
glm::vec3 Rigidbody::velocity() const { return m_body ? toGlm(m_body->getLinearVelocity()) : m_velocity; }

void Rigidbody::setVelocity(const glm::vec3& velocity) {
    // Stored before liveBody() is called, so the value survives without a body and is already in
    // place if that call builds one.
    m_velocity = velocity;
    m_appliedVelocity = velocity;
    if (btRigidBody* b = liveBody()) {
        b->setLinearVelocity(toBt(velocity));
        // Setting a velocity does not wake a sleeping Bullet body, so it is activated explicitly;
        // true forces this for kinematic bodies too.
        b->activate(true);
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    return m_body ? toGlm(m_body->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::setAngularVelocity(const glm::vec3& velocity) {
    m_angularVelocity = velocity;
    m_appliedAngularVelocity = velocity;
    if (btRigidBody* b = liveBody()) {
        b->setAngularVelocity(toBt(velocity));
        b->activate(true);
    }
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* b = liveBody()) return toGlm(b->getCenterOfMassPosition());
    // Without a body the offset is rotated into the world but not scaled, as it is already in
    // metres. An unrotated object at (5, 0, 0) with offset (0, 1, 0) gives (5, 1, 0).
    return transform().position() + transform().rotation() * m_comOffset;
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    btRigidBody* b = liveBody();
    if (!b || m_isKinematic) return;
    // One sum tests all three components: a NaN or infinity in any of them leaves the sum
    // non-finite.
    if (!std::isfinite(force.x + force.y + force.z)) {
        logWarn("physics", "Rigidbody on '{}': ignoring a force that is not finite", name());
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(toBt(force));
            break;
        case ForceMode::Acceleration:
            // Multiplying by mass cancels the solver's division by it: 3 m/s² on a 2 kg body
            // becomes 6 N.
            b->applyCentralForce(toBt(force * m_mass));
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(toBt(force));
            break;
        case ForceMode::VelocityChange:
            // The linear factor is applied by hand because setLinearVelocity() ignores it; an axis
            // with factor 0 gains no speed.
            b->setLinearVelocity(b->getLinearVelocity() + toBt(force) * b->getLinearFactor());
            break;
    }
    b->activate(true);
    // After Force or Acceleration this reads back an unchanged velocity, since Bullet only
    // accumulates the force until the step.
    m_velocity = m_appliedVelocity = toGlm(b->getLinearVelocity());
}

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& point, ForceMode mode) {
    btRigidBody* b = liveBody();
    if (!b || m_isKinematic) return;
    if (!std::isfinite(force.x + force.y + force.z + point.x + point.y + point.z)) {
        logWarn("physics", "Rigidbody on '{}': ignoring a force or point that is not finite", name());
        return;
    }
    // Bullet expects the lever arm from the centre of mass in world axes, not the world point
    // itself.
    const btVector3 rel = toBt(point) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(toBt(force), rel);
            break;
        case ForceMode::Acceleration:
            b->applyForce(toBt(force * m_mass), rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(toBt(force), rel);
            break;
        case ForceMode::VelocityChange:
            // The centre of mass gains exactly the given velocity (3 m/s at 2 kg is an impulse of
            // 6), while the spin still depends on the inertia.
            b->applyImpulse(toBt(force * m_mass), rel);
            break;
    }
    b->activate(true);
    m_velocity = m_appliedVelocity = toGlm(b->getLinearVelocity());
    m_angularVelocity = m_appliedAngularVelocity = toGlm(b->getAngularVelocity());
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    btRigidBody* b = liveBody();
    if (!b || m_isKinematic) return;
    if (!std::isfinite(torque.x + torque.y + torque.z)) {
        logWarn("physics", "Rigidbody on '{}': ignoring a torque that is not finite", name());
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(toBt(torque));
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(toBt(torque));
            break;
        case ForceMode::Acceleration:
            // Adds one fixed step's worth of angular acceleration directly to the velocity,
            // bypassing the inertia. Repeated every fixed step, it acts as a steady acceleration.
            b->setAngularVelocity(b->getAngularVelocity() +
                                  toBt(torque) * b->getAngularFactor() * Engine::kFixedDeltaTime);
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + toBt(torque) * b->getAngularFactor());
            break;
    }
    b->activate(true);
    m_angularVelocity = m_appliedAngularVelocity = toGlm(b->getAngularVelocity());
}

// Fall-off uses the distance to the real centre, direction the lowered blast point. With strength
// 100, radius 10, modifier 3 and a body 4 m to the side, the fall-off is 0.6 and the direction
// (0.8, 0.6, 0), so addForce() gets (48, 36, 0).
void Rigidbody::addExplosionForce(float strength, const glm::vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!liveBody()) return;
    const glm::vec3 com = worldCenterOfMass();
    const float distance = glm::length(com - centre);
    if (radius > 0.0f && distance > radius) return;
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    const glm::vec3 blast = centre - glm::vec3(0.0f, upwardsModifier, 0.0f);
    glm::vec3 dir = com - blast;
    const float len = glm::length(dir);
    // A body sitting on the blast point has no direction to normalise, so it is pushed straight
    // up.
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    addForce(dir * (strength * falloff), mode);
}

bool Rigidbody::isSleeping() const { return m_body && m_body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::wakeUp() {
    if (btRigidBody* b = liveBody()) b->activate(true);
}

void Rigidbody::sleep() {
    btRigidBody* b = liveBody();
    if (!b || m_isKinematic) return;
    // Motion is cleared before the state changes, so a later wake-up does not resume the old
    // velocity.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
    m_velocity = m_appliedVelocity = glm::vec3(0.0f);
    m_angularVelocity = m_appliedAngularVelocity = glm::vec3(0.0f);
}

void Rigidbody::reflect(FieldVisitor& visitor) {
    Component::reflect(visitor);
    visitor.field("mass", m_mass);
    visitor.field("isKinematic", m_isKinematic);
    visitor.field("useGravity", m_useGravity);
    visitor.field("drag", m_drag);
    visitor.field("angularDrag", m_angularDrag);
    // The visitor works on the mirrors, not the body. A write leaves m_appliedVelocity alone, so
    // the two then differ.
    visitor.field("velocity", m_velocity);
    visitor.field("angularVelocity", m_angularVelocity);
    visitor.field("freezePositionX", m_freezePosX);
    visitor.field("freezePositionY", m_freezePosY);
    visitor.field("freezePositionZ", m_freezePosZ);
    visitor.field("freezeRotationX", m_freezeRotX);
    visitor.field("freezeRotationY", m_freezeRotY);
    visitor.field("freezeRotationZ", m_freezeRotZ);
    bool sleeping = isSleeping();
    visitor.field("isSleeping", sleeping);  // read only: writes are ignored
    // The operations capture this, so they must not be run after the component is destroyed.
    visitor.operation("wakeUp", [this] { wakeUp(); });
    visitor.operation("sleep", [this] { sleep(); });
}

void Rigidbody::onEnable() { PhysicsWorld::get().registerBody(*this); }

void Rigidbody::onDisable() {
    if (auto* world = Engine::get().findService<PhysicsWorld>()) world->unregisterBody(*this);
}

}  // namespace engine
