#pragma once
// Puts an object under physics control: it falls, collides and is pushed. The colliders on the
// object and its children (down to another Rigidbody) form one compound body. After every step
// the body's pose is written to the Transform; when code moves the Transform the body is
// teleported there on the next step and keeps its velocity. Removing the component (destroy,
// disable, deactivate) makes its colliders static again.
#include "engine/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace engine {

class Collider;
class PhysicsWorld;
struct PhysicsProxy;

// How addForce / addTorque interpret their vector.
enum class ForceMode {
    Force,           // newtons, spread over the next step (depends on mass)
    Acceleration,    // metres per second squared over the next step (ignores mass)
    Impulse,         // newton-seconds, applied at once (depends on mass)
    VelocityChange,  // metres per second, applied at once (ignores mass)
};

class Rigidbody : public Component {
    ENGINE_COMPONENT(Rigidbody)
public:
    Rigidbody();
    // A copy takes the settings and the current velocities, never the simulation body.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    // Kilograms, > 0.
    float mass() const { return m_mass; }
    void setMass(float mass);
    // A kinematic body is moved only by its Transform and pushes dynamic bodies without being pushed.
    bool isKinematic() const { return m_isKinematic; }
    void setIsKinematic(bool kinematic) { m_isKinematic = kinematic; }
    bool useGravity() const { return m_useGravity; }
    void setUseGravity(bool use) { m_useGravity = use; }
    // Linear damping, 1/seconds (0 = none): the velocity shrinks by 1 / (1 + drag x dt) per step.
    float drag() const { return m_drag; }
    void setDrag(float drag);
    // Angular damping, 1/seconds, same rule as drag.
    float angularDrag() const { return m_angularDrag; }
    void setAngularDrag(float drag);

    // Freezing an axis stops motion along (position) or about (rotation) that world axis.
    void setFreezePosition(bool x, bool y, bool z);
    void setFreezeRotation(bool x, bool y, bool z);
    glm::bvec3 freezePosition() const { return {m_freezePosX, m_freezePosY, m_freezePosZ}; }
    glm::bvec3 freezeRotation() const { return {m_freezeRotX, m_freezeRotY, m_freezeRotZ}; }

    // Linear velocity, metres per second (world).
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& velocity);
    // Angular velocity, radians per second about world axes.
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& velocity);
    // World position of the centre of mass (the transform origin when the shapes are centred there).
    glm::vec3 worldCenterOfMass() const;

    // Pushes the body at its centre of mass (see ForceMode for units). No effect while kinematic.
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // Pushes at a world point, which also spins the body.
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& point, ForceMode mode = ForceMode::Force);
    // Spins the body about world axes (newton-metres for Force; radians/s for VelocityChange).
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // A blast at `centre`: pushes away from it with `strength` x (1 - distance / radius), nothing
    // beyond radius (radius <= 0: no fall-off). `upwardsModifier` lowers the blast point by that
    // many metres so bodies are lifted as well. The default mode Force acts over one step only, so
    // a one-off blast usually wants ForceMode::Impulse.
    void addExplosionForce(float strength, const glm::vec3& centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // A sleeping body is at rest and skipped by the solver until something touches or wakes it.
    bool isSleeping() const;
    void wakeUp();
    void sleep();

    void reflect(FieldVisitor& visitor) override;
    // Registers with the physics world; the body is built before the next step or query.
    void onEnable() override;
    // Leaves the world at once; its colliders become static.
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsProxy;
    // The simulation body, built now if it is due (null when not simulated).
    btRigidBody* liveBody() const;

    // Settings.
    float m_mass = 1.0f;
    bool m_isKinematic = false;
    bool m_useGravity = true;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_freezePosX = false, m_freezePosY = false, m_freezePosZ = false;
    bool m_freezeRotX = false, m_freezeRotY = false, m_freezeRotZ = false;
    // Mirrors of the body's velocities, refreshed after each step (console reads and writes them).
    glm::vec3 m_velocity{0.0f};
    glm::vec3 m_angularVelocity{0.0f};

    // Simulation state, owned by PhysicsWorld.
    bool m_registered = false;
    bool m_dirty = true;  // the body must be rebuilt (membership, shape or mass changed)
    std::unique_ptr<btRigidBody> m_body;
    std::unique_ptr<btCompoundShape> m_compound;
    std::vector<std::unique_ptr<btCollisionShape>> m_childShapes;
    std::vector<Collider*> m_solids;  // compound child index -> collider (null once it left)
    std::unique_ptr<PhysicsProxy> m_proxy;
    glm::vec3 m_comOffset{0.0f};        // centre of mass in the object's frame (unscaled, metres)
    std::uint64_t m_syncedVersion = 0;  // Transform::version() after the last write or teleport
    glm::vec3 m_appliedVelocity{0.0f};
    glm::vec3 m_appliedAngularVelocity{0.0f};
    glm::vec3 m_preStepVelocity{0.0f};
    float m_builtMass = 0.0f;
    bool m_builtKinematic = false;
    // Applied cheap settings; compared each step.
    bool m_appliedGravity = true;
    float m_appliedDrag = -1.0f;
    float m_appliedAngularDrag = -1.0f;
    unsigned m_appliedFreeze = 0xffffffffu;
};

}  // namespace engine
