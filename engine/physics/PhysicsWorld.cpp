/*
 * Keeps Bullet's world in step with the game's transforms and turns its contacts into enter and
 * exit events. Registration mostly marks work as pending, and syncTransforms builds or moves the
 * Bullet objects before a step or a query reads them. A solid collider under a registered
 * Rigidbody becomes a child of that body's compound shape, while triggers and solids without a
 * body get a static object of their own. Each step syncs, simulates, writes moved bodies back to
 * their transforms, then compares the sorted contact pairs with m_touching to find which began or
 * ended.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

// The user pointer must hold a PhysicsProxy or null, since the cast cannot check it.
// rebuildOwnObject and rebuildBody set it; an object that was given none yields null.
PhysicsProxy* physics_detail::proxyOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsProxy*>(object->getUserPointer()) : nullptr;
}

using namespace physics_detail;
namespace {

// Bullet multiplies the friction of the two objects by default, so two surfaces at 0.6 slide with
// 0.36.
constexpr float kFriction = 0.6f;
// A new pair counts as touching when its closest points are this near (metres); a touching pair
// stays so until they part by more than kStayDistance, so resting contacts do not flicker.
constexpr float kEnterDistance = 0.005f;
constexpr float kStayDistance = 0.04f;
// Contact manifolds and collision algorithms kept in Bullet's preallocated pools; past these it
// allocates more from the heap as needed. Bullet's default of 4096 each keeps ~4 MB resident, where
// a level's battle has about 30 pairs near contact at a time.
constexpr int kManifoldPool = 512;
constexpr int kAlgorithmPool = 512;
// A static collider that code moves (walkers, traffic, an animated part) gets a broadphase box this
// much wider on every side than its bounds (metres), and the box is pushed again only once the
// bounds leave it: a walker re-files itself in the broadphase every 0.5 s instead of every step.
// The box is only a filter: contacts still come from the exact shapes at their current pose.
constexpr float kMovingStaticMargin = 1.0f;

// An object's exact bounds as Bullet files them: the shape's box at its pose, grown by the
// contact threshold (what btCollisionWorld::updateSingleAabb pushes).
void exactBounds(const btCollisionObject& object, btVector3& lo, btVector3& hi) {
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
}

// Bullet damping (fraction of velocity lost per second) that matches a per-step factor of
// 1 / (1 + drag x dt).
float dampingFor(float drag) {
    // Bullet scales velocity by (1 - damping)^dt in a step, so the per-step factor is raised to 1
    // / dt here to cancel that power. Example with dt 0.02 and drag 1: the factor is 1 / 1.02 =
    // 0.980, to the power 50 it is 0.372, and the damping becomes 0.628. Zero, negative and NaN
    // drag give no damping.
    if (!(drag > 0.0f)) return 0.0f;
    const float dt = Engine::kFixedDeltaTime;
    const float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

// Wakes the dynamic bodies whose bounds overlap a box (something under or on them changed).
struct WakeCallback final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // Static and kinematic objects are passed over, as they do not fall or get pushed and have
        // nothing to wake for.
        if (object && !object->isStaticOrKinematicObject()) object->activate(true);
        return true;
    }
};

}  // namespace

// Finds the collider behind a contact or hit. An object with one collider ignores the index. For a
// compound the index is the child's position, which matches m_solids because rebuildBody fills
// both in the same order. An index outside the list, such as -1, is answered only when the body
// has a single solid; otherwise the result is null. A slot can itself be null after
// unregisterCollider, so callers must check.
Collider* PhysicsProxy::resolve(int index) const {
    if (!isCompound) return collider;
    if (!body) return nullptr;
    const auto& solids = body->m_solids;
    if (index >= 0 && static_cast<std::size_t>(index) < solids.size()) return solids[static_cast<std::size_t>(index)];
    return solids.size() == 1 ? solids[0] : nullptr;
}

// Decides which broadphase pairs get an exact shape test. Colliders' own objects are put to sleep
// when built, so a pair of resting objects is dropped here cheaply, before the layer and ignore
// rules are looked at.
class PhysicsWorld::Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, const PhysicsWorld& world)
        : btCollisionDispatcher(config), m_world(world) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!a->isActive() && !b->isActive()) {
            // Statics rest; a trigger still has to notice a static or sleeping neighbour.
            const PhysicsProxy* pa = proxyOf(a);
            const PhysicsProxy* pb = proxyOf(b);
            if (!(pa && pa->trigger) && !(pb && pb->trigger)) return false;
        }
        return m_world.objectsMayInteract(*a, *b);
    }

private:
    const PhysicsWorld& m_world;
};

// Applies the same rules when the broadphase is about to create a pair. Installing it replaces
// Bullet's group and mask test, so the groups passed to addCollisionObject do not decide which
// pairs form.
class PhysicsWorld::FilterCallback final : public btOverlapFilterCallback {
public:
    explicit FilterCallback(const PhysicsWorld& world) : m_world(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return a && b && m_world.objectsMayInteract(*a, *b);
    }

private:
    const PhysicsWorld& m_world;
};

PhysicsWorld& PhysicsWorld::get() { return Engine::get().service<PhysicsWorld>(); }

PhysicsWorld::PhysicsWorld() {
    // Every layer starts out colliding with every other; setLayerCollision takes pairs away.
    for (auto& row : m_layerMatrix) row = kAllLayers;
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
    m_config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    m_dispatcher = std::make_unique<Dispatcher>(m_config.get(), *this);
    {
        auto broadphase = std::make_unique<btDbvtBroadphase>();
        // The tree of resting colliders gets one rebalancing pass a step instead of one per 1% of
        // its leaves: it changes only where walkers re-file, and queries do not depend on its shape.
        broadphase->m_fupdates = 0;
        m_broadphase = std::move(broadphase);
    }
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world keeps raw pointers to the dispatcher, broadphase, solver and configuration, so
    // these must exist before it and outlive it. The destructor resets the world first for that
    // reason.
    m_world = std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(),
                                                        m_config.get());
    m_filter = std::make_unique<FilterCallback>(*this);
    m_broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_filter.get());
    m_world->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Statics keep their bounds until we move them (updateSingleAabb), which saves a pass per step.
    m_world->setForceUpdateAllAabbs(false);
    // The hook captures this, so it has to be removed before the world goes away, which the
    // destructor does first.
    m_hook = Engine::get().addHook(
        FramePhase::FixedStep, [this] { step(Engine::kFixedDeltaTime); }, 0, FrameSection::Physics);
}

PhysicsWorld::~PhysicsWorld() {
    if (Engine::exists()) Engine::get().removeHook(m_hook);
    // Set before anything is removed, so that the removals below skip waking neighbours that are
    // about to be removed as well.
    m_destroying = true;
    // Colliders and bodies can outlive the world. Clearing m_registered makes a later unregister
    // call return at once, and unwatch takes the collider out of its transform.
    for (Collider* c : m_colliders) {
        removeOwnObject(*c);
        unwatch(*c);
        c->m_registered = false;
        c->m_body = nullptr;
        c->m_inCompound = false;
    }
    for (Rigidbody* rb : m_bodies) {
        removeBodyObject(*rb);
        rb->m_registered = false;
    }
    m_colliders.clear();
    m_bodies.clear();
    // Objects are already out of the world at this point. The rest goes in the reverse order of
    // use, and m_filter is left to member destruction, so it outlasts the pair cache that points
    // to it.
    m_world.reset();
    m_solver.reset();
    m_broadphase.reset();
    m_dispatcher.reset();
    m_config.reset();
}

glm::vec3 PhysicsWorld::gravity() const { return toGlm(m_world->getGravity()); }

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
    // One NaN in gravity would spread through velocities into the poses of the bodies it acts on,
    // so the old value is kept.
    if (!finite(gravity)) {
        logWarn("physics", "ignoring gravity that is not finite, keeping ({}, {}, {})", m_world->getGravity().x(),
                m_world->getGravity().y(), m_world->getGravity().z());
        return;
    }
    m_world->setGravity(toBt(gravity));  // bodies without gravity keep theirs (BT_DISABLE_WORLD_GRAVITY)
    for (Rigidbody* rb : m_bodies) {
        if (rb->m_body) rb->m_body->activate(true);
    }
}

// Sets both halves of the matrix, so it stays symmetric and the order of a and b does not matter.
// Example: allowing 3 and 5 sets bit 5 in row 3 and bit 3 in row 5. Layers outside 0-31 are
// refused, as they would index past the rows and shift too far.
void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        logWarn("physics", "setLayerCollision: ignoring layers {} and {} (must be 0-31)", a, b);
        return;
    }
    const bool before = layersCollide(a, b);
    if (collide) {
        m_layerMatrix[a] |= 1u << b;
        m_layerMatrix[b] |= 1u << a;
    } else {
        m_layerMatrix[a] &= ~(1u << b);
        m_layerMatrix[b] &= ~(1u << a);
    }
    // The proxies hold copies of these masks, which the next syncTransforms refreshes. Forbidding
    // a pair only needs the existing broadphase pairs purged; allowing one also needs a full
    // refresh, because a pair that was refused earlier is not stored anywhere.
    if (before != collide) {
        m_filtersDirty = true;
        if (collide) m_refreshAll = true;
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (m_layerMatrix[a] >> b) & 1u;
}

namespace {
// Puts the lower address first, so that (a, b) and (b, a) give the same key. std::less is used
// because plain < on unrelated pointers has no guaranteed order.
std::pair<const Collider*, const Collider*> orderedPair(const Collider& a, const Collider& b) {
    return std::less<const Collider*>()(&a, &b) ? std::make_pair(&a, &b) : std::make_pair(&b, &a);
}
}  // namespace

// Adds or removes a pair in m_ignored. Ignoring removes a touching pair without an exit event. If
// the pair still touches when the ignore is lifted, a later step reports a new enter. Repeating a
// call that changes nothing marks nothing dirty, and a collider paired with itself is skipped.
void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    const auto key = orderedPair(a, b);
    if (ignore) {
        if (m_ignored.insert(key).second) m_filtersDirty = true;
        // The pair's events stop at once, not after the next step.
        dropPair(a, b);
    } else if (m_ignored.erase(key) > 0) {
        m_filtersDirty = true;
        m_refreshAll = true;
    }
}

bool PhysicsWorld::isIgnoringCollision(const Collider& a, const Collider& b) const {
    return !m_ignored.empty() && m_ignored.count(orderedPair(a, b)) > 0;
}

// The coarse test on whole objects, used by the broadphase filter, the dispatcher and
// purgeDisallowedPairs. It refuses objects of the same body, such as a trigger riding on it, then
// layers that do not collide, then two solids of which neither is dynamic. A trigger may pair with
// a static object, since it has to report it.
bool PhysicsWorld::objectsMayInteract(const btCollisionObject& a, const btCollisionObject& b) const {
    const PhysicsProxy* pa = proxyOf(&a);
    const PhysicsProxy* pb = proxyOf(&b);
    if (!pa || !pb) return true;
    if (pa->body && pa->body == pb->body) return false;
    // Both sides can cover several layers, so this passes if at least one combination may collide.
    // collidersMayInteract checks the exact pair later.
    if ((pa->layerBits & pb->collideMask) == 0) return false;
    if (!pa->trigger && !pb->trigger && !pa->dynamic && !pb->dynamic) return false;
    if (!m_ignored.empty()) {
        // With -1 a compound resolves only when it has a single solid. For a body with more, the
        // result is null and the ignore list is consulted per collider in collectContacts.
        const Collider* ca = pa->resolve(-1);
        const Collider* cb = pb->resolve(-1);
        if (ca && cb && isIgnoringCollision(*ca, *cb)) return false;
    }
    return true;
}

// The exact test for two single colliders, needed after the coarse one because a compound's masks
// join the layers of its shapes.
bool PhysicsWorld::collidersMayInteract(const Collider& a, const Collider& b) const {
    if (&a == &b) return false;
    if (a.m_body && a.m_body == b.m_body) return false;
    if (!layersCollide(a.gameObject().layer(), b.gameObject().layer())) return false;
    return !isIgnoringCollision(a, b);
}

// ---- Registration ----

void PhysicsWorld::registerCollider(Collider& collider) {
    if (collider.m_registered) return;
    collider.m_registered = true;
    collider.m_needsRebuild = true;
    collider.m_body = nullptr;
    collider.m_inCompound = false;
    m_colliders.push_back(&collider);
    watch(collider);
    m_structureDirty = true;
}

// Arranges for changes to the collider to be noticed. A transform has one slot for a second
// watcher: the first collider takes it, and further ones on the same transform go into m_polled
// and are checked at each sync. The collider is queued as well, so that its first state is looked
// at.
void PhysicsWorld::watch(Collider& collider) {
    Transform& t = collider.transform();
    collider.m_world = this;
    collider.m_watching = !t.secondWatcher();
    if (collider.m_watching) {
        t.setSecondWatcher(&collider);
    } else {
        m_polled.push_back(&collider);
    }
    queue(collider);
}

// Undoes watch by the route that was taken: the slot is freed if this collider still holds it,
// otherwise the collider leaves m_polled. It must also leave m_queued, or the next sync would
// follow a pointer to a collider that is gone.
void PhysicsWorld::unwatch(Collider& collider) {
    if (collider.m_queued) {
        std::erase(m_queued, &collider);
        collider.m_queued = false;
    }
    if (collider.m_watching) {
        Transform& t = collider.transform();
        if (t.secondWatcher() == &collider) t.setSecondWatcher(nullptr);
        collider.m_watching = false;
    } else if (collider.m_world) {
        std::erase(m_polled, &collider);
    }
    collider.m_world = nullptr;
}

// Marks a collider to be looked at in the next syncTransforms. The flag keeps it in the list at
// most once, however often it changes in between.
void PhysicsWorld::queue(Collider& collider) {
    if (collider.m_queued) return;
    collider.m_queued = true;
    m_queued.push_back(&collider);
}

// Takes a collider out of the world and out of each list that points to it. No exit events are
// sent for its pairs, because dropPairsWith removes them before a step could see them end.
void PhysicsWorld::unregisterCollider(Collider& collider) {
    if (!collider.m_registered) return;
    removeOwnObject(collider);
    if (collider.m_inCompound && collider.m_body) {
        Rigidbody& body = *collider.m_body;
        body.m_dirty = true;
        // The slot is nulled, not erased: the compound keeps its children until the body is
        // rebuilt, so removing an entry would shift the later ones and make resolve return the
        // wrong collider.
        std::replace(body.m_solids.begin(), body.m_solids.end(), &collider, static_cast<Collider*>(nullptr));
    }
    collider.m_inCompound = false;
    collider.m_body = nullptr;
    collider.m_registered = false;
    unwatch(collider);
    auto it = std::find(m_colliders.begin(), m_colliders.end(), &collider);
    // The last entry fills the gap, which avoids shifting a long list; the order of m_colliders is
    // therefore not stable.
    if (it != m_colliders.end()) {
        *it = m_colliders.back();
        m_colliders.pop_back();
    }
    dropPairsWith(collider);
    forgetCollider(collider);
    m_structureDirty = true;
}

// Removes the ignored pairs that name this collider. Otherwise a later collider placed at the same
// address would inherit them.
void PhysicsWorld::forgetCollider(Collider& collider) {
    for (auto it = m_ignored.begin(); it != m_ignored.end();) {
        if (it->first == &collider || it->second == &collider) {
            it = m_ignored.erase(it);
        } else {
            ++it;
        }
    }
}

void PhysicsWorld::registerBody(Rigidbody& body) {
    if (body.m_registered) return;
    body.m_registered = true;
    body.m_dirty = true;
    m_bodies.push_back(&body);
    m_structureDirty = true;
}

// Saves the current velocities to the component first, so a body registered again starts with
// them. Its colliders are then cut loose and marked for rebuild, and the next flushStructure gives
// them to a body further up or makes them static.
void PhysicsWorld::unregisterBody(Rigidbody& body) {
    if (!body.m_registered) return;
    if (body.m_body) {
        body.m_velocity = toGlm(body.m_body->getLinearVelocity());
        body.m_angularVelocity = toGlm(body.m_body->getAngularVelocity());
    }
    removeBodyObject(body);
    for (Collider* c : m_colliders) {
        if (c->m_body != &body) continue;
        c->m_body = nullptr;
        c->m_inCompound = false;
        c->m_needsRebuild = true;
        // A trigger keeps its own object and proxy until it is rebuilt, so its pointer to the body
        // has to be cleared now.
        if (c->m_proxy) c->m_proxy->body = nullptr;
    }
    body.m_registered = false;
    auto it = std::find(m_bodies.begin(), m_bodies.end(), &body);
    if (it != m_bodies.end()) m_bodies.erase(it);
    m_structureDirty = true;
}

// Walks from the collider's own object to the root and returns the first registered body, so the
// nearest one wins. owners must be sorted, as the binary search relies on it. Null means the
// collider belongs to no body.
Rigidbody* PhysicsWorld::findBodyFor(const Collider& collider, const std::vector<const GameObject*>& owners) const {
    for (const GameObject* o = &collider.gameObject(); o; o = o->parent()) {
        // Most objects up the chain hold no body: a look in the sorted owners saves the type checks.
        if (!std::binary_search(owners.begin(), owners.end(), o)) continue;
        for (const auto& comp : o->components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && rb->m_registered) return rb;
        }
    }
    return nullptr;
}

// Works in two passes: it first settles which body each collider belongs to, then rebuilds the
// bodies marked dirty. A body that gains or loses several colliders is thus rebuilt once. With
// nothing dirty it costs one look at each body.
void PhysicsWorld::flushStructure() {
    if (m_structureDirty) {
        m_structureDirty = false;
        std::vector<const GameObject*> owners;
        owners.reserve(m_bodies.size());
        for (const Rigidbody* rb : m_bodies) owners.push_back(&rb->gameObject());
        std::sort(owners.begin(), owners.end());
        for (Collider* c : m_colliders) {
            Rigidbody* want = findBodyFor(*c, owners);
            if (want == c->m_body && !c->m_needsRebuild) continue;
            c->m_needsRebuild = false;
            // The body that held this collider must lose the shape, even if the collider moves to
            // another body or becomes a trigger.
            if (c->m_inCompound && c->m_body) c->m_body->m_dirty = true;
            c->m_inCompound = false;
            c->m_body = want;
            // A solid with a body gives up its own object and becomes part of the compound. A
            // trigger keeps its own object even on a body, as it must report contacts without
            // pushing anything.
            if (want && !c->m_isTrigger) {
                removeOwnObject(*c);
                c->m_inCompound = true;
                want->m_dirty = true;
            } else {
                rebuildOwnObject(*c);
            }
        }
    }
    for (Rigidbody* rb : m_bodies) {
        if (rb->m_dirty) rebuildBody(*rb);
    }
}

// ---- Building simulation objects ----

void PhysicsWorld::updateProxyLayers(PhysicsProxy& proxy, std::uint32_t layerBits) {
    proxy.layerBits = layerBits;
    std::uint32_t mask = 0;
    for (int i = 0; i < 32; ++i) {
        if ((layerBits >> i) & 1u) mask |= m_layerMatrix[i];
    }
    proxy.collideMask = mask;
}

// Builds the static object of a trigger or of a solid without a body, replacing an earlier one.
// The m_built values record what it was made from; syncTransforms compares them with the collider
// to see whether a rebuild is due.
void PhysicsWorld::rebuildOwnObject(Collider& c) {
    removeOwnObject(c);
    const Transform& t = c.transform();
    const glm::vec3 scale = t.lossyScale();
    c.m_shape = c.createShape(scale);
    c.m_object = std::make_unique<btCollisionObject>();
    c.m_object->setCollisionShape(c.m_shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.m_isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.m_object->setCollisionFlags(flags);
    c.m_object->setFriction(kFriction);
    c.m_proxy = std::make_unique<PhysicsProxy>();
    c.m_proxy->collider = &c;
    c.m_proxy->body = c.m_body;
    c.m_proxy->trigger = c.m_isTrigger;
    c.m_proxy->dynamic = c.m_body && !c.m_body->m_isKinematic;
    c.m_builtLayer = c.gameObject().layer();
    updateProxyLayers(*c.m_proxy, 1u << c.m_builtLayer);
    c.m_object->setUserPointer(c.m_proxy.get());
    const glm::quat rot = t.rotation();
    // The centre offset is scaled, then rotated, then added to the position. Example: centre (0,
    // 1, 0) at scale 2 with a 90 degree turn about z gives an offset of (-2, 0, 0).
    c.m_object->setWorldTransform(btTransform(toBt(rot), toBt(t.position() + rot * (c.m_center * scale))));
    // Asleep from the start, so the dispatcher skips pairs between this object and others at rest
    // unless a trigger is involved.
    c.m_object->setActivationState(ISLAND_SLEEPING);
    m_world->addCollisionObject(c.m_object.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    c.m_builtParams = c.shapeParams();
    c.m_builtCenter = c.m_center;
    c.m_builtScale = scale;
    c.m_builtTrigger = c.m_isTrigger;
    c.m_syncedVersion = t.version();
    btVector3 lo, hi;
    // The exact bounds are stored apart from the broadphase box, because syncPose can pad that box
    // and waking should use the true extent.
    exactBounds(*c.m_object, lo, hi);
    c.m_boundsMin = toGlm(lo);
    c.m_boundsMax = toGlm(hi);
    // A new solid may appear inside or under a sleeping body, which would not react until woken.
    if (!c.m_isTrigger) wakeBodiesIn(lo, hi);
}

void PhysicsWorld::removeOwnObject(Collider& c) {
    if (c.m_object) {
        // Uses the trigger state the object was built with, since m_isTrigger may have changed
        // since. Bodies are woken before the removal, so those that rested on it begin to fall.
        if (!c.m_builtTrigger && !m_destroying) wakeBodiesIn(toBt(c.m_boundsMin), toBt(c.m_boundsMax));
        // Bullet holds raw pointers to the object, its shape and its proxy, so the object leaves
        // the world before these are freed.
        m_world->removeCollisionObject(c.m_object.get());
    }
    c.m_object.reset();
    c.m_shape.reset();
    c.m_proxy.reset();
}

// Wakes the dynamic bodies whose broadphase boxes meet the given one. With more than
// kDirectWakeBodies bodies it asks the broadphase tree; with fewer it tests each body directly.
// Both ways must select the same bodies, so a change to one condition belongs in the other too.
void PhysicsWorld::wakeBodiesIn(const btVector3& lo, const btVector3& hi) {
    if (m_bodies.size() > kDirectWakeBodies) {
        WakeCallback wake;
        m_broadphase->aabbTest(lo, hi, wake);
        return;
    }
    // Only bodies can be woken (every collider of its own is static), and a city holds a handful:
    // test each body's broadphase leaf, the same box the tree query tests, instead of walking the
    // tree of every collider.
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (Rigidbody* rb : m_bodies) {
        btRigidBody* b = rb->m_body.get();
        if (!b || b->isStaticOrKinematicObject()) continue;
        const auto* proxy = static_cast<const btDbvtProxy*>(b->getBroadphaseHandle());
        if (proxy && proxy->leaf && Intersect(proxy->leaf->volume, box)) b->activate(true);
    }
}

void PhysicsWorld::wakeAround(btCollisionObject& object) {
    if (m_destroying || !object.getBroadphaseHandle()) return;
    const btBroadphaseProxy* handle = object.getBroadphaseHandle();
    wakeBodiesIn(handle->m_aabbMin, handle->m_aabbMax);
}

// Wakes bodies around a collider that moved. Example: a 1 m box moved by 0.3 m makes a joint box
// 1.3 m long, grown by 0.3, so one query does; moved by 50 m it has grown by 50, and the old and
// new places are asked separately. The limit is 1 m on each axis.
void PhysicsWorld::wakeAround(const btVector3& oldMin, const btVector3& oldMax, const btVector3& newMin,
                              const btVector3& newMax) {
    if (m_destroying) return;
    btVector3 lo = newMin, hi = newMax;
    lo.setMin(oldMin);
    hi.setMax(oldMax);
    // A small step: one query over both boxes. A jump (a teleport): each box on its own, so the
    // bodies in between are left asleep.
    const btVector3 grown = (hi - lo) - (newMax - newMin);
    if (grown.x() < 1.0f && grown.y() < 1.0f && grown.z() < 1.0f) {
        wakeBodiesIn(lo, hi);
        return;
    }
    wakeBodiesIn(oldMin, oldMax);
    wakeBodiesIn(newMin, newMax);
}

// Rebuilds a body from the colliders that flushStructure assigned to it: it collects their shapes,
// finds the centre of mass, then makes the compound, the rigid body and the proxy. Bullet takes a
// body's origin as its centre of mass, so the children are shifted by -com and the body is placed
// at pos + rot * com.
void PhysicsWorld::rebuildBody(Rigidbody& rb) {
    glm::vec3 linear = rb.m_velocity;
    glm::vec3 angular = rb.m_angularVelocity;
    if (rb.m_body) {
        linear = toGlm(rb.m_body->getLinearVelocity());
        angular = toGlm(rb.m_body->getAngularVelocity());
    }
    removeBodyObject(rb);
    rb.m_dirty = false;

    const Transform& t = rb.transform();
    const glm::vec3 pos = t.position();
    const glm::quat rot = t.rotation();
    const glm::quat invRot = glm::inverse(rot);
    struct Child {
        Collider* collider;
        std::unique_ptr<btCollisionShape> shape;
        glm::vec3 localPos;
        glm::quat localRot;
        float volume;
    };
    std::vector<Child> children;
    std::uint32_t layerBits = 0;
    for (Collider* c : m_colliders) {
        if (c->m_body != &rb || !c->m_inCompound) continue;
        const Transform& ct = c->transform();
        const glm::vec3 scale = ct.lossyScale();
        const glm::quat crot = ct.rotation();
        const glm::vec3 cpos = ct.position() + crot * (c->m_center * scale);
        // Poses are stored relative to the body's transform, so syncPose can tell a child that
        // moved on the body from one that was merely carried along. The volume has a small floor,
        // so that flat shapes still count and the total stays above zero.
        Child child{c, c->createShape(scale), invRot * (cpos - pos), glm::normalize(invRot * crot),
                    std::max(c->volume(scale), 1e-6f)};
        c->m_builtParams = c->shapeParams();
        c->m_builtCenter = c->m_center;
        c->m_builtScale = scale;
        c->m_builtTrigger = c->m_isTrigger;
        c->m_builtLayer = c->gameObject().layer();
        c->m_builtLocalPos = child.localPos;
        c->m_builtLocalRot = child.localRot;
        c->m_syncedVersion = ct.version();
        layerBits |= 1u << c->m_builtLayer;
        children.push_back(std::move(child));
    }
    // A body without solids has no shape to take a layer from and uses that of its own object.
    if (children.empty()) layerBits = 1u << rb.gameObject().layer();

    // Centre of mass: the volume-weighted middle of the shapes (rotation about the pivot would
    // look wrong for a building whose origin is at its base).
    glm::vec3 com(0.0f);
    float total = 0.0f;
    for (const Child& child : children) {
        com += child.localPos * child.volume;
        total += child.volume;
    }
    // Example: volume 1 at height 0 and volume 3 at height 4 give a centre at (0 + 12) / 4 = 3, so
    // the children end up at heights -3 and 1 in the compound.
    if (total > 0.0f) com /= total;
    rb.m_comOffset = com;

    rb.m_compound = std::make_unique<btCompoundShape>(true, static_cast<int>(children.size()));
    for (Child& child : children) {
        rb.m_compound->addChildShape(btTransform(toBt(child.localRot), toBt(child.localPos - com)), child.shape.get());
        // The compound does not own its child shapes, so m_childShapes keeps them alive. Shape and
        // collider are added in the same pass, which keeps the child index valid for m_solids.
        rb.m_childShapes.push_back(std::move(child.shape));
        rb.m_solids.push_back(child.collider);
    }

    const bool kinematic = rb.m_isKinematic;
    // Bullet treats mass 0 as immovable, which is what a kinematic body needs: it pushes others
    // and is moved only by its transform.
    const float mass = kinematic ? 0.0f : rb.m_mass;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (!kinematic && !children.empty()) rb.m_compound->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, rb.m_compound.get(), inertia);
    info.m_friction = kFriction;
    info.m_restitution = 0.0f;
    info.m_startWorldTransform = btTransform(toBt(rot), toBt(pos + rot * com));
    rb.m_body = std::make_unique<btRigidBody>(info);
    if (kinematic) {
        rb.m_body->setCollisionFlags(rb.m_body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Keeps a kinematic body active at all times, so the dispatcher still tests it against
        // sleeping neighbours.
        rb.m_body->setActivationState(DISABLE_DEACTIVATION);
    }
    rb.m_proxy = std::make_unique<PhysicsProxy>();
    rb.m_proxy->body = &rb;
    rb.m_proxy->isCompound = true;
    rb.m_proxy->dynamic = !kinematic;
    updateProxyLayers(*rb.m_proxy, layerBits);
    rb.m_body->setUserPointer(rb.m_proxy.get());
    m_world->addRigidBody(rb.m_body.get());

    rb.m_builtMass = rb.m_mass;
    rb.m_builtKinematic = kinematic;
    // These values are chosen to differ from the real settings, so applyBodySettings pushes them
    // to the new body. Freeze masks run from 0 to 63 and cannot equal 0xffffffff, and the gravity
    // flag is simply inverted.
    rb.m_appliedDrag = -1.0f;
    rb.m_appliedFreeze = 0xffffffffu;
    rb.m_appliedGravity = !rb.m_useGravity;
    // Has to come after addRigidBody, which gives the body the world's gravity and would undo a
    // disabled one. It also has to come before the velocities, which are multiplied by the freeze
    // factors set here.
    applyBodySettings(rb);
    if (!kinematic) {
        rb.m_body->setLinearVelocity(toBt(linear) * rb.m_body->getLinearFactor());
        rb.m_body->setAngularVelocity(toBt(angular) * rb.m_body->getAngularFactor());
    }
    // Setting the field and its applied copy to the same value tells syncTransforms that no
    // velocity is waiting to be pushed.
    rb.m_velocity = rb.m_appliedVelocity = toGlm(rb.m_body->getLinearVelocity());
    rb.m_angularVelocity = rb.m_appliedAngularVelocity = toGlm(rb.m_body->getAngularVelocity());
    rb.m_syncedVersion = t.version();

    // Triggers that ride on this body follow its kind.
    for (Collider* c : m_colliders) {
        if (c->m_body == &rb && c->m_proxy) {
            c->m_proxy->body = &rb;
            c->m_proxy->dynamic = !kinematic;
        }
    }
}

// Wakes the neighbours while the body still has its broadphase box, then frees things from the
// user down to the used: body, compound, child shapes. Safe to call for a body that has not been
// built.
void PhysicsWorld::removeBodyObject(Rigidbody& rb) {
    if (rb.m_body) {
        wakeAround(*rb.m_body);
        m_world->removeRigidBody(rb.m_body.get());
    }
    rb.m_body.reset();
    rb.m_compound.reset();
    rb.m_childShapes.clear();
    rb.m_solids.clear();
    rb.m_proxy.reset();
}

// Pushes freeze, drag and gravity to Bullet, each only when it differs from the value applied
// last. This runs for each body at each sync, so an unchanged body costs a few comparisons.
void PhysicsWorld::applyBodySettings(Rigidbody& rb) {
    btRigidBody* b = rb.m_body.get();
    if (!b) return;
    // One bit per frozen axis, so six flags compare as one number. Freezing position X and
    // rotation Y gives 1 + 16 = 17.
    const unsigned freeze = (rb.m_freezePosX ? 1u : 0u) | (rb.m_freezePosY ? 2u : 0u) | (rb.m_freezePosZ ? 4u : 0u) |
                            (rb.m_freezeRotX ? 8u : 0u) | (rb.m_freezeRotY ? 16u : 0u) | (rb.m_freezeRotZ ? 32u : 0u);
    if (freeze != rb.m_appliedFreeze) {
        rb.m_appliedFreeze = freeze;
        b->setLinearFactor(
            btVector3(rb.m_freezePosX ? 0.0f : 1.0f, rb.m_freezePosY ? 0.0f : 1.0f, rb.m_freezePosZ ? 0.0f : 1.0f));
        b->setAngularFactor(
            btVector3(rb.m_freezeRotX ? 0.0f : 1.0f, rb.m_freezeRotY ? 0.0f : 1.0f, rb.m_freezeRotZ ? 0.0f : 1.0f));
    }
    if (rb.m_drag != rb.m_appliedDrag || rb.m_angularDrag != rb.m_appliedAngularDrag) {
        rb.m_appliedDrag = rb.m_drag;
        rb.m_appliedAngularDrag = rb.m_angularDrag;
        b->setDamping(dampingFor(rb.m_drag), dampingFor(rb.m_angularDrag));
    }
    if (rb.m_useGravity != rb.m_appliedGravity) {
        rb.m_appliedGravity = rb.m_useGravity;
        // The flag stops later changes of the world's gravity from reaching the body, while
        // setGravity changes the value it uses now. Both are needed in either direction.
        if (rb.m_useGravity) {
            b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b->setGravity(m_world->getGravity());
        } else {
            b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b->setGravity(btVector3(0.0f, 0.0f, 0.0f));
        }
        // A sleeping body would otherwise hang in the air after gravity is switched on.
        b->activate(true);
    }
}

// ---- The step ----

void PhysicsWorld::syncPose(Collider& collider) {
    Collider* c = &collider;
    const Transform& t = c->transform();
    // Worked out now, so the transform's next move is told again.
    t.localToWorld();
    if (t.version() == c->m_syncedVersion) return;
    c->m_syncedVersion = t.version();
    const glm::vec3 scale = t.lossyScale();
    // The scale is baked into the shape, so a new scale needs a new shape. The flags are picked up
    // by the second flushStructure in syncTransforms.
    if (scale != c->m_builtScale) {
        c->m_needsRebuild = true;
        m_structureDirty = true;
        return;
    }
    if (c->m_object) {
        const glm::quat rot = t.rotation();
        c->m_object->setWorldTransform(btTransform(toBt(rot), toBt(t.position() + rot * (c->m_center * scale))));
        btVector3 lo, hi;
        exactBounds(*c->m_object, lo, hi);
        const btVector3 oldMin = toBt(c->m_boundsMin);
        const btVector3 oldMax = toBt(c->m_boundsMax);
        c->m_boundsMin = toGlm(lo);
        c->m_boundsMax = toGlm(hi);
        btBroadphaseProxy* handle = c->m_object->getBroadphaseHandle();
        if (!handle) return;
        // Example along x: bounds 0 to 1 are filed with the margin as -1 to 2. After a move of 0.9
        // they are 0.9 to 1.9 and still inside; after 1.1 they reach 2.1, and the box is filed
        // again as 0.1 to 3.1.
        const bool inside = lo.x() >= handle->m_aabbMin.x() && lo.y() >= handle->m_aabbMin.y() &&
                            lo.z() >= handle->m_aabbMin.z() && hi.x() <= handle->m_aabbMax.x() &&
                            hi.y() <= handle->m_aabbMax.y() && hi.z() <= handle->m_aabbMax.z();
        if (!inside) {
            const btVector3 margin(kMovingStaticMargin, kMovingStaticMargin, kMovingStaticMargin);
            m_broadphase->setAabb(handle, lo - margin, hi + margin, m_dispatcher.get());
        }
        // Wake what rested on it at the old place and what it lands on at the new one (a street
        // of walkers moves hundreds of these a frame).
        if (!c->m_isTrigger) wakeAround(oldMin, oldMax, lo, hi);
    } else if (c->m_inCompound && c->m_body && &c->gameObject() != &c->m_body->gameObject()) {
        // A child collider moved relative to its body (code or animation): reshape the body.
        const Transform& bt = c->m_body->transform();
        const glm::quat invRot = glm::inverse(bt.rotation());
        const glm::quat crot = t.rotation();
        const glm::vec3 localPos = invRot * (t.position() + crot * (c->m_center * scale) - bt.position());
        const glm::quat localRot = invRot * crot;
        // When the whole body moves, the relative pose stays the same, and the small tolerances
        // absorb rounding so that no rebuild follows. The dot product is taken as absolute because
        // q and -q are the same rotation; the limit is a turn of about 0.16 degrees.
        if (glm::length(localPos - c->m_builtLocalPos) > 1e-4f ||
            std::abs(glm::dot(localRot, c->m_builtLocalRot)) < 1.0f - 1e-6f) {
            c->m_body->m_dirty = true;
        }
    }
}

// Brings Bullet up to date with the game before a step or a query. The order matters: structure
// first so that objects exist, then changed shapes and poses, a second flush for rebuilds these
// asked for, then layer filters on the finished objects, and last the settings, velocities and
// poses of bodies.
void PhysicsWorld::syncTransforms() {
    flushStructure();
    std::vector<btCollisionObject*> relayered;
    // Layers are read again only when some object's layer changed since the last sync.
    const std::uint64_t layerStamp = GameObject::layerStamp();
    const bool layersChanged = layerStamp != m_seenLayerStamp;
    m_seenLayerStamp = layerStamp;
    if (layersChanged) {
        for (Collider* c : m_colliders) {
            if (c->gameObject().layer() == c->m_builtLayer) continue;
            m_filtersDirty = true;
            if (c->m_object) relayered.push_back(c->m_object.get());
            if (c->m_inCompound && c->m_body && c->m_body->m_body) relayered.push_back(c->m_body->m_body.get());
        }
    }
    // Only what was told of a change, and what cannot be told: a city's thousand resting colliders
    // cost nothing here.
    const auto look = [this](Collider* c) {
        // A changed shape, centre or trigger flag needs a new object. The pose is skipped in that
        // case, because the rebuild reads the current one.
        if (c->shapeParams() != c->m_builtParams || c->m_center != c->m_builtCenter ||
            c->m_isTrigger != c->m_builtTrigger) {
            c->m_needsRebuild = true;
            m_structureDirty = true;
            return;
        }
        syncPose(*c);
    };
    // The queue is swapped out before the loop, so a collider queued while it runs lands in the
    // fresh m_queued and does not disturb the iteration. Swapping also reuses the memory of both
    // lists.
    m_looking.clear();
    m_looking.swap(m_queued);
    for (Collider* c : m_looking) {
        c->m_queued = false;
        look(c);
    }
    for (Collider* c : m_polled) look(c);
    flushStructure();

    if (m_filtersDirty) {
        m_filtersDirty = false;
        for (Collider* c : m_colliders) {
            c->m_builtLayer = c->gameObject().layer();
            if (c->m_proxy) updateProxyLayers(*c->m_proxy, 1u << c->m_builtLayer);
        }
        // A body's layers are joined again from its solids. Slots can be null after a collider was
        // unregistered, and a body left with no layer falls back to its own object's.
        for (Rigidbody* rb : m_bodies) {
            if (!rb->m_proxy) continue;
            std::uint32_t bits = 0;
            for (Collider* c : rb->m_solids) {
                if (c) bits |= 1u << c->gameObject().layer();
            }
            if (bits == 0) bits = 1u << rb->gameObject().layer();
            updateProxyLayers(*rb->m_proxy, bits);
        }
        purgeDisallowedPairs();
        // Set when a layer pair or an ignored pair was allowed again. Any object could be affected
        // then, so the list is started over with all of them.
        if (m_refreshAll) {
            m_refreshAll = false;
            relayered.clear();
            for (Collider* c : m_colliders) {
                if (c->m_object) relayered.push_back(c->m_object.get());
            }
            for (Rigidbody* rb : m_bodies) {
                if (rb->m_body) relayered.push_back(rb->m_body.get());
            }
        }
        // New proxies find the pairs that the old filter refused.
        for (btCollisionObject* o : relayered) m_world->refreshBroadphaseProxy(o);
    }

    for (Rigidbody* rb : m_bodies) {
        // Mass and kinematic state decide how the rigid body is constructed, so a change rebuilds
        // it instead of being applied in place.
        if (rb->m_mass != rb->m_builtMass || rb->m_isKinematic != rb->m_builtKinematic) rebuildBody(*rb);
        btRigidBody* b = rb->m_body.get();
        if (!b) continue;
        applyBodySettings(*rb);
        // writeBack and rebuildBody leave both values equal, so a difference means other code has
        // set the velocity since. It is pushed once and the body is woken, as Bullet would not
        // move a sleeping one.
        if (rb->m_velocity != rb->m_appliedVelocity) {
            rb->m_appliedVelocity = rb->m_velocity;
            b->setLinearVelocity(toBt(rb->m_velocity));
            b->activate(true);
        }
        if (rb->m_angularVelocity != rb->m_appliedAngularVelocity) {
            rb->m_appliedAngularVelocity = rb->m_angularVelocity;
            b->setAngularVelocity(toBt(rb->m_angularVelocity));
            b->activate(true);
        }
        const Transform& t = rb->transform();
        // The version differs only when something other than writeBack moved the transform, since
        // writeBack records the version after its own writes. The body then jumps to the new pose,
        // with the centre of mass offset added.
        if (t.version() != rb->m_syncedVersion) {
            rb->m_syncedVersion = t.version();
            const glm::quat rot = t.rotation();
            const btTransform pose(toBt(rot), toBt(t.position() + rot * rb->m_comOffset));
            b->setWorldTransform(pose);
            // A kinematic body keeps its previous pose there, so Bullet derives its velocity.
            if (!rb->m_builtKinematic) b->setInterpolationWorldTransform(pose);
            b->activate(true);
            // Refreshes the broadphase box at once, so a query made before the next step finds the
            // body at its new place.
            m_world->updateSingleAabb(b);
        }
    }
}

// Runs one fixed step and reports what changed. Events go out last, when the transforms,
// velocities and m_touching already describe the finished step, so handlers may query the world or
// change it.
void PhysicsWorld::step(float dt) {
    syncTransforms();
    for (Rigidbody* rb : m_bodies) {
        // Saved before the solver changes the velocities: after the step a body that hit a wall
        // may already be at rest, and the event should report the speed of the impact.
        rb->m_preStepVelocity = rb->m_body ? toGlm(rb->m_body->getLinearVelocity()) : glm::vec3(0.0f);
    }
    // With 0 substeps Bullet advances by exactly dt in one go and does no splitting or
    // interpolation of its own; the caller supplies the fixed step.
    m_world->stepSimulation(dt, 0);
    ++m_stepCount;
    writeBack();

    std::vector<PairRecord> now;
    collectContacts(now);
    std::sort(now.begin(), now.end(), [](const PairRecord& x, const PairRecord& y) { return pairLess(x, y); });
    // One record per collider pair: the closest.
    std::vector<PairRecord> unique;
    unique.reserve(now.size());
    for (const PairRecord& r : now) {
        if (!unique.empty() && unique.back().a == r.a && unique.back().b == r.b) {
            if (r.distance < unique.back().distance) unique.back() = r;
        } else {
            unique.push_back(r);
        }
    }

    // Walks two lists in the same order, the pairs of this step and those of the last. A pair
    // present only in the old list has ended, one present only in the new list may begin, and one
    // in both is checked against the stay distance.
    std::vector<PairRecord> touching;
    std::vector<PairRecord> entered;
    std::vector<PairRecord> exited;
    touching.reserve(unique.size());
    std::size_t p = 0;
    for (const PairRecord& r : unique) {
        while (p < m_touching.size() && pairLess(m_touching[p], r)) exited.push_back(m_touching[p++]);
        // The loop above skipped all smaller old pairs, so if the current one is not greater than
        // r it is the same pair. Example: a new pair at 0.004 m enters, stays at 0.02 and exits at
        // 0.05, whereas a new pair first seen at 0.02 does not enter.
        const bool wasTouching = p < m_touching.size() && !pairLess(r, m_touching[p]);
        if (wasTouching) {
            if (r.distance < kStayDistance) {
                touching.push_back(r);
            } else {
                exited.push_back(m_touching[p]);
            }
            ++p;
        } else if (r.distance <= kEnterDistance) {
            touching.push_back(r);
            entered.push_back(r);
        }
    }
    while (p < m_touching.size()) exited.push_back(m_touching[p++]);
    // Replaced before any event is sent, because isTouching and the drop methods work on this list
    // while handlers run. It stays sorted, as it was filled in the order of unique.
    m_touching = std::move(touching);

    // A collider that was disabled, deactivated or marked for destruction gets no exit event, and
    // neither does its partner.
    exited.erase(std::remove_if(exited.begin(), exited.end(),
                                [](const PairRecord& r) { return !colliderAlive(*r.a) || !colliderAlive(*r.b); }),
                 exited.end());
    if (!entered.empty() || !exited.empty()) dispatchEvents(entered, exited);
}

// Orders pairs by first collider, then by second. The sort, the merge in step and the search in
// isTouching depend on this one order.
bool PhysicsWorld::pairLess(const PairRecord& x, const PairRecord& y) {
    const std::less<const Collider*> less;
    if (x.a != y.a) return less(x.a, y.a);
    return less(x.b, y.b);
}

// Copies the poses of simulated bodies to their transforms. Kinematic bodies are left out because
// their transform drives them, and sleeping ones because nothing moved.
void PhysicsWorld::writeBack() {
    for (Rigidbody* rb : m_bodies) {
        btRigidBody* b = rb->m_body.get();
        if (!b || rb->m_builtKinematic || !b->isActive()) continue;
        const btTransform& pose = b->getWorldTransform();
        const glm::quat rot = glm::normalize(toGlm(pose.getRotation()));
        Transform& t = rb->transform();
        // Takes the centre of mass offset off again: with an offset of (0, 3, 0), an upright body
        // whose centre is at height 8 has its pivot at 5.
        t.setPosition(toGlm(pose.getOrigin()) - rot * rb->m_comOffset);
        t.setRotation(rot);
        // Read after both writes, so that the next sync does not mistake this step's own movement
        // for a teleport and push it back.
        rb->m_syncedVersion = t.version();
        rb->m_velocity = rb->m_appliedVelocity = toGlm(b->getLinearVelocity());
        rb->m_angularVelocity = rb->m_appliedAngularVelocity = toGlm(b->getAngularVelocity());
    }
}

// Turns Bullet's contact manifolds into pair records, each from the manifold's closest point.
// Distances are negative when shapes overlap, so the smallest is the deepest. The list can name a
// pair more than once and is unsorted; step takes care of both.
void PhysicsWorld::collectContacts(std::vector<PairRecord>& out) const {
    const int count = m_dispatcher->getNumManifolds();
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = m_dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const PhysicsProxy* pa = proxyOf(m->getBody0());
        const PhysicsProxy* pb = proxyOf(m->getBody1());
        if (!pa || !pb) continue;
        int best = 0;
        for (int j = 1; j < points; ++j) {
            if (m->getContactPoint(j).getDistance() < m->getContactPoint(best).getDistance()) best = j;
        }
        const btManifoldPoint& pt = m->getContactPoint(best);
        Collider* ca = pa->resolve(pt.m_index0);
        Collider* cb = pb->resolve(pt.m_index1);
        if (!ca || !cb || ca == cb) continue;
        // The manifold was accepted for whole objects, so the rules are applied again to the two
        // colliders it resolved to.
        if (!colliderAlive(*ca) || !colliderAlive(*cb) || !collidersMayInteract(*ca, *cb)) continue;
        const bool trigger = pa->trigger || pb->trigger;
        if (!trigger && !pa->dynamic && !pb->dynamic) continue;
        PairRecord r;
        r.distance = pt.getDistance();
        // The surface points on A and B differ by the gap or the overlap; their middle serves both
        // sides.
        r.point = toGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        r.normalOnB = toGlm(pt.m_normalWorldOnB);
        r.trigger = trigger;
        // Each record keeps a at the lower address, so a pair has one form from step to step.
        // Bullet's normal points from B towards A, so swapping the two means turning it round.
        if (std::less<const Collider*>()(cb, ca)) {
            std::swap(ca, cb);
            r.normalOnB = -r.normalOnB;
        }
        r.a = ca;
        r.b = cb;
        out.push_back(r);
    }
}

void PhysicsWorld::dispatchEvents(const std::vector<PairRecord>& entered, const std::vector<PairRecord>& exited) {
    // Both sides are told about each pair, and the enters of a step go out before its exits.
    for (const PairRecord& r : entered) {
        dispatchSide(*r.a, *r.b, r, true, true);
        dispatchSide(*r.b, *r.a, r, false, true);
    }
    for (const PairRecord& r : exited) {
        dispatchSide(*r.a, *r.b, r, true, false);
        dispatchSide(*r.b, *r.a, r, false, false);
    }
}

// Tells one side of a pair: the components on the collider's own object and, if the body sits on
// another object, the components there too. A trigger pair hands over just the other collider, so
// collision stays unfilled for it.
void PhysicsWorld::dispatchSide(Collider& self, Collider& other, const PairRecord& rec, bool selfIsA, bool enter) {
    if (!colliderAlive(self)) return;
    // An enter is void once the pair was dropped by a handler (ignored, disabled); an exit is not.
    if (enter && !isTouching(self, other)) return;
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    if (self.m_body && &self.m_body->gameObject() != targets[0]) targets[1] = &self.m_body->gameObject();
    Collision collision;
    if (!rec.trigger) {
        collision.other = &other.gameObject();
        collision.otherCollider = &other;
        collision.thisCollider = &self;
        collision.point = rec.point;
        // Each side gets the normal that points from the other towards itself. For a ball on a
        // floor, the ball gets (0, 1, 0) and the floor (0, -1, 0).
        collision.normal = selfIsA ? rec.normalOnB : -rec.normalOnB;
        const glm::vec3 mine = self.m_body ? self.m_body->m_preStepVelocity : glm::vec3(0.0f);
        const glm::vec3 theirs = other.m_body ? other.m_body->m_preStepVelocity : glm::vec3(0.0f);
        // The other side's velocity as seen from this one, before the step. A ball falling at -6
        // onto a static floor gets (0, 6, 0); a collider without a body counts as standing still.
        collision.relativeVelocity = theirs - mine;
    }
    for (GameObject* target : targets) {
        if (!target) continue;
        // Index loop: a handler may add components; a destroy or deactivate stops the rest.
        for (std::size_t i = 0; i < target->components().size(); ++i) {
            // Checked before each call, since the handler just run may have ended the object or
            // the collider.
            if (!objectAlive(*target) || !colliderAlive(self)) return;
            Component* comp = target->components()[i].get();
            if (comp->isDestroyPending()) continue;
            if (rec.trigger) {
                if (enter) {
                    comp->onTriggerEnter(other);
                } else {
                    comp->onTriggerExit(other);
                }
            } else if (enter) {
                comp->onCollisionEnter(collision);
            } else {
                comp->onCollisionExit(collision);
            }
        }
    }
}

// Looks the pair up by binary search, in either order of arguments. The casts serve to fill the
// key; nothing is changed through it.
bool PhysicsWorld::isTouching(const Collider& a, const Collider& b) const {
    PairRecord key;
    key.a = const_cast<Collider*>(&a);
    key.b = const_cast<Collider*>(&b);
    if (std::less<const Collider*>()(key.b, key.a)) std::swap(key.a, key.b);
    return std::binary_search(m_touching.begin(), m_touching.end(), key,
                              [](const PairRecord& x, const PairRecord& y) { return pairLess(x, y); });
}

// Removes a collider's pairs silently. remove_if keeps the order of the rest, so the list stays
// fit for binary search.
void PhysicsWorld::dropPairsWith(const Collider& collider) {
    m_touching.erase(std::remove_if(m_touching.begin(), m_touching.end(),
                                    [&collider](const PairRecord& r) { return r.a == &collider || r.b == &collider; }),
                     m_touching.end());
}

void PhysicsWorld::dropPair(const Collider& a, const Collider& b) {
    m_touching.erase(
        std::remove_if(m_touching.begin(), m_touching.end(),
                       [&a, &b](const PairRecord& r) { return (r.a == &a && r.b == &b) || (r.a == &b && r.b == &a); }),
        m_touching.end());
}

// Removes broadphase pairs that the current rules forbid. The overlap filter is asked when a pair
// is created, so pairs made under older rules would otherwise stay. Returning true tells Bullet to
// drop the pair, and its contact data goes with it, so a touching pair whose colliders are still
// alive gets its exit in the next step.
void PhysicsWorld::purgeDisallowedPairs() {
    struct Purge final : btOverlapCallback {
        explicit Purge(const PhysicsWorld& w) : world(w) {}
        bool processOverlap(btBroadphasePair& pair) override {
            const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            return !(a && b && world.objectsMayInteract(*a, *b));
        }
        const PhysicsWorld& world;
    };
    Purge purge(*this);
    m_broadphase->getOverlappingPairCache()->processAllOverlappingPairs(&purge, m_dispatcher.get());
}

// ---- Queries ----

}  // namespace engine
