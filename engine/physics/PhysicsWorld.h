#pragma once
// The physics simulation: one Bullet dynamics world per Engine, reached through
// Engine::get().service<PhysicsWorld>() (or PhysicsWorld::get()). It steps exactly once per
// engine fixed step (0.02 s of game time, so a time scale of 0 holds everything), and around
// each step:
//   1. pushes changes in: colliders and bodies added or removed, changed sizes, trigger flags,
//      layers and body settings, and Transforms that code moved (statics follow them, bodies are
//      teleported keeping their velocity, kinematic bodies are driven by them);
//   2. simulates one step;
//   3. writes the pose of every awake dynamic body back to its Transform;
//   4. compares the touching collider pairs with the previous step's and sends onCollisionEnter /
//      onCollisionExit and onTriggerEnter / onTriggerExit to every component of both objects (and
//      of the body's object when the collider sits on a child). A trigger with any other collider
//      reports trigger events; two solid colliders report collision events only when at least one
//      belongs to a non-kinematic body. Objects destroyed or deactivated by a handler get no further
//      events in that step. As in the engines this mirrors, disabled components still get them.
#include "engine/physics/Collider.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class btDiscreteDynamicsWorld;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btCollisionObject;
class btVector3;
class btOverlapFilterCallback;

namespace engine {

class GameObject;
class Rigidbody;

// What a cast or ray hit.
struct RaycastHit {
    Collider* collider = nullptr;      // the collider hit
    GameObject* gameObject = nullptr;  // its object
    Rigidbody* rigidbody = nullptr;    // the body it belongs to, or null when static
    glm::vec3 point{0.0f};             // world point of impact
    glm::vec3 normal{0.0f};            // world surface normal at the point (unit)
    float distance = 0.0f;             // metres from the origin along the direction
};

// Which Collider / Rigidbody a Bullet collision object stands for (its user pointer).
struct PhysicsProxy {
    Collider* collider = nullptr;   // set for the own object of a static or trigger collider
    Rigidbody* body = nullptr;      // body of the collider, or the body whose compound this is
    bool isCompound = false;        // the object is a Rigidbody's compound
    bool trigger = false;           // no contact response
    bool dynamic = false;           // belongs to a non-kinematic body
    std::uint32_t layerBits = 0;    // layers of the colliders in the object
    std::uint32_t collideMask = 0;  // layers those collide with
    // The collider of compound child `index` (or the own collider).
    Collider* resolve(int index) const;
};

class PhysicsWorld {
public:
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine (made on first use).
    static PhysicsWorld& get();

    // Metres per second squared; (0, -9.81, 0) by default.
    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& gravity);

    // Whether objects on layers a and b (0-31) touch at all; all pairs do by default. Symmetric.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    // Stops (or restores) contacts and events between two colliders. Forgotten when either leaves
    // the simulation (disabled, deactivated, destroyed).
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool isIgnoringCollision(const Collider& a, const Collider& b) const;

    // The first collider along the ray within maxDistance metres (direction need not be unit).
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 std::uint32_t layerMask = kAllLayers, bool hitTriggers = false);
    // The first collider a sphere of `radius` touches when swept along the ray. Colliders that
    // already overlap the sphere at the origin are not reported.
    bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                    RaycastHit& hit, std::uint32_t layerMask = kAllLayers, bool hitTriggers = false);
    // Every collider touching or inside the sphere, each once.
    std::vector<Collider*> overlapSphere(const glm::vec3& centre, float radius, std::uint32_t layerMask = kAllLayers,
                                         bool hitTriggers = false);

    // One simulation step of dt seconds with events (the fixed-step hook calls this).
    void step(float dt);
    // Pushes pending changes (see above) without stepping; queries call it first.
    void syncTransforms();
    // Steps taken so far.
    std::uint64_t stepCount() const { return m_stepCount; }
    // Number of colliders and bodies taking part.
    std::size_t colliderCount() const { return m_colliders.size(); }
    std::size_t bodyCount() const { return m_bodies.size(); }
    // The underlying Bullet world (debug drawing, benchmarks).
    btDiscreteDynamicsWorld& bulletWorld() { return *m_world; }

    // ---- Used by Collider and Rigidbody ----
    void registerCollider(Collider& collider);
    void unregisterCollider(Collider& collider);
    void forgetCollider(Collider& collider);
    void registerBody(Rigidbody& body);
    void unregisterBody(Rigidbody& body);
    // Resolves collider membership and (re)builds what is due, so a body added this frame can be
    // pushed at once.
    void flushStructure();
    // The collider is looked at in the next sync (its transform moved or a setting changed).
    void queue(Collider& collider);
    // Whether these two simulation objects may interact at all (layers, ignore pairs, kinds).
    bool objectsMayInteract(const btCollisionObject& a, const btCollisionObject& b) const;
    // Whether two colliders may interact (the exact, per-collider rule).
    bool collidersMayInteract(const Collider& a, const Collider& b) const;

private:
    struct PairRecord {
        Collider* a = nullptr;  // a < b (pointer order)
        Collider* b = nullptr;
        glm::vec3 point{0.0f};
        glm::vec3 normalOnB{0.0f};  // from b towards a
        float distance = 0.0f;
        bool trigger = false;
    };
    class Dispatcher;
    class FilterCallback;

    // The registered body that a collider belongs to: the first on its object or the nearest
    // ancestor; `owners` are the objects holding a registered body, sorted.
    Rigidbody* findBodyFor(const Collider& collider, const std::vector<const GameObject*>& owners) const;
    void rebuildOwnObject(Collider& collider);
    void removeOwnObject(Collider& collider);
    void rebuildBody(Rigidbody& body);
    void removeBodyObject(Rigidbody& body);
    void applyBodySettings(Rigidbody& body);
    // Takes (or gives back) the collider's transform's second watcher slot.
    void watch(Collider& collider);
    void unwatch(Collider& collider);
    // Pushes a collider's moved transform in (statics follow, a child collider reshapes its body).
    void syncPose(Collider& collider);
    void updateProxyLayers(PhysicsProxy& proxy, std::uint32_t layerBits);
    void purgeDisallowedPairs();
    void writeBack();
    void collectContacts(std::vector<PairRecord>& out) const;
    void dispatchEvents(const std::vector<PairRecord>& entered, const std::vector<PairRecord>& exited);
    void dispatchSide(Collider& self, Collider& other, const PairRecord& rec, bool selfIsA, bool enter);
    void dropPairsWith(const Collider& collider);
    void dropPair(const Collider& a, const Collider& b);
    bool isTouching(const Collider& a, const Collider& b) const;
    // Wakes the dynamic bodies whose broadphase boxes overlap the box (something under or on them changed).
    void wakeBodiesIn(const btVector3& lo, const btVector3& hi);
    void wakeAround(btCollisionObject& object);
    // The same for a collider that moved from the old box to the new one.
    void wakeAround(const btVector3& oldMin, const btVector3& oldMax, const btVector3& newMin, const btVector3& newMax);
    static bool pairLess(const PairRecord& x, const PairRecord& y);

    // Up to this many bodies a wake tests each body itself; beyond, it asks the broadphase tree.
    static constexpr std::size_t kDirectWakeBodies = 64;

    std::unique_ptr<btDefaultCollisionConfiguration> m_config;
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;
    std::unique_ptr<FilterCallback> m_filter;
    std::uint64_t m_hook = 0;

    std::vector<Collider*> m_colliders;
    std::vector<Collider*> m_queued;   // to look at in the next sync (see Collider::m_watching)
    std::vector<Collider*> m_polled;   // not watching (their transform's slot is taken): every sync
    std::vector<Collider*> m_looking;  // the queue taken by the sync under way (kept for its storage)
    std::vector<Rigidbody*> m_bodies;
    std::uint32_t m_layerMatrix[32];
    std::set<std::pair<const Collider*, const Collider*>> m_ignored;
    std::vector<PairRecord> m_touching;  // pairs touching after the previous step, sorted
    bool m_structureDirty = false;
    bool m_filtersDirty = false;
    bool m_refreshAll = false;  // a filter was relaxed: every object looks for pairs again
    bool m_destroying = false;
    std::uint64_t m_seenLayerStamp = 0;  // GameObject::layerStamp() at the last sync
    std::uint64_t m_stepCount = 0;
};

// Shorthands for queries on the current engine's world.
class Physics {
public:
    static constexpr std::uint32_t kAllLayers = PhysicsWorld::kAllLayers;
    // See PhysicsWorld::raycast.
    static bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                        std::uint32_t layerMask = kAllLayers, bool hitTriggers = false);
    // See PhysicsWorld::sphereCast.
    static bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, std::uint32_t layerMask = kAllLayers, bool hitTriggers = false);
    // See PhysicsWorld::overlapSphere.
    static std::vector<Collider*> overlapSphere(const glm::vec3& centre, float radius,
                                                std::uint32_t layerMask = kAllLayers, bool hitTriggers = false);
    // See PhysicsWorld::setLayerCollision / layersCollide / ignoreCollision.
    static void setLayerCollision(int a, int b, bool collide);
    static bool layersCollide(int a, int b);
    static void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
};

}  // namespace engine
