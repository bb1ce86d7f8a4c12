#pragma once
// Base of the collider components: the shape an object has in the physics world. Without a
// Rigidbody on the object or one of its parents the collider is static (it never moves by itself,
// but follows its Transform when code moves it); with one it joins that body's compound shape.
// Shapes follow the object's world scale (Transform::lossyScale).
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>

class btCollisionShape;
class btCollisionObject;

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct PhysicsProxy;

class Collider : public Component, private TransformWatcher {
public:
    Collider();
    // A copy takes the settings (trigger flag, centre, shape sizes), never the simulation objects.
    Collider(const Collider& other);
    ~Collider() override;

    // A trigger reports overlaps (onTriggerEnter/Exit) and never pushes anything.
    bool isTrigger() const { return m_isTrigger; }
    void setIsTrigger(bool trigger) {
        m_isTrigger = trigger;
        settingsChanged();
    }
    // Offset of the shape from the object's origin, in the object's local space (scaled with it).
    const glm::vec3& center() const { return m_center; }
    void setCenter(const glm::vec3& center) {
        m_center = center;
        settingsChanged();
    }
    // The rigid body this collider belongs to (on this object or a parent), or null when static.
    Rigidbody* attachedRigidbody() const;
    // True while the collider takes part in the simulation (active object, enabled component).
    bool isSimulated() const { return m_registered; }

    void reflect(FieldVisitor& visitor) override;
    // Registers with the physics world; takes part from the next step or query.
    void onEnable() override;
    // Leaves the physics world at once; contacts it had are dropped without exit events.
    void onDisable() override;
    // Forgets ignore pairs that name this collider.
    void onDestroy() override;

protected:
    // Every setter of a setting (and reflect, which the console writes through) calls this: the
    // next sync compares the settings with what was built and rebuilds the shape if they differ.
    void settingsChanged();
    // Shape sizes as numbers, compared after a change (in code or from the console) so that a
    // different size rebuilds the shape.
    using ShapeParams = std::array<float, 4>;
    virtual ShapeParams shapeParams() const = 0;
    // A new Bullet shape with the sizes scaled by the object's world `scale`.
    virtual std::unique_ptr<btCollisionShape> createShape(const glm::vec3& scale) const = 0;
    // Rough volume of the scaled shape, cubic metres (weights the centre of mass of a compound).
    virtual float volume(const glm::vec3& scale) const = 0;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    // The transform moved (or an ancestor did): the next sync looks at it.
    void transformChanged() override;

    bool m_isTrigger = false;
    glm::vec3 m_center{0.0f};

    // Simulation state, owned by PhysicsWorld.
    bool m_registered = false;
    bool m_needsRebuild = true;                 // own object or body membership must be remade
    bool m_inCompound = false;                  // a child of m_body's compound shape
    Rigidbody* m_body = nullptr;                // body it belongs to (solid child or trigger follower)
    std::unique_ptr<btCollisionShape> m_shape;  // shape of the own object (static or trigger)
    std::unique_ptr<btCollisionObject> m_object;
    std::unique_ptr<PhysicsProxy> m_proxy;
    ShapeParams m_builtParams{};
    glm::vec3 m_builtCenter{0.0f};
    glm::vec3 m_builtScale{1.0f};
    bool m_builtTrigger = false;
    int m_builtLayer = -1;
    glm::vec3 m_builtLocalPos{0.0f};  // pose in the body's frame when m_inCompound
    glm::quat m_builtLocalRot{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint64_t m_syncedVersion = 0;  // Transform::version() the simulation last saw
    // Holds its transform's second watcher slot, so a sync looks at it only once it was told of a
    // move or a setting changed (it waits in the world's queue); a collider sharing its transform
    // with another that holds the slot is looked at every sync.
    PhysicsWorld* m_world = nullptr;  // while registered
    bool m_watching = false;
    bool m_queued = false;  // in the world's queue for the next sync
    // The own object's exact bounds (with Bullet's contact margin) as last pushed, world metres: the
    // broadphase holds a wider box around a moving static, and wakes go by these.
    glm::vec3 m_boundsMin{0.0f};
    glm::vec3 m_boundsMax{0.0f};
};

}  // namespace engine
