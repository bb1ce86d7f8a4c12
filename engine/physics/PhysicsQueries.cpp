// Ray, sphere and overlap queries against the simulated colliders.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {
using namespace physics_detail;
namespace {

// Filters in two stages, because one Bullet object can hold several colliders. objectPasses tests
// the union of the object's layers before any exact shape test; colliderPasses then judges the
// single collider that was hit. Example: a body with shapes on layers 1 and 3 has layerBits 2 | 8
// = 10, so a mask of 8 lets the object through, but a hit on the layer 1 shape fails, as (8 >> 1)
// & 1 is 0.
struct QueryFilter {
    std::uint32_t layerMask;
    bool hitTriggers;
    bool objectPasses(const btCollisionObject* object) const {
        const PhysicsProxy* p = proxyOf(object);
        if (!p) return false;
        if (p->trigger && !hitTriggers) return false;
        return (p->layerBits & layerMask) != 0;
    }
    bool colliderPasses(const Collider* c) const {
        return c && (hitTriggers || !c->isTrigger()) && ((layerMask >> c->gameObject().layer()) & 1u) &&
               colliderAlive(*c);
    }
};

// Keeps the nearest accepted hit. collider stays null when nothing was accepted, which is how
// raycast tells a miss.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    explicit RayCallback(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.objectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const PhysicsProxy* p = proxyOf(r.m_collisionObject);
        // For a compound body this index is the child's position, which PhysicsProxy::resolve
        // turns into a collider. Without shape info -1 is passed.
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = p ? p->resolve(index) : nullptr;
        // A refused hit returns the closest fraction so far, so the ray goes on through it and can
        // still find something behind.
        if (!filter.colliderPasses(c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        // The normal may come in the object's own space; it is then turned by the object's
        // rotation, so that the stored one is in world space.
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
};

// The sphere's counterpart of RayCallback. It also stores the contact point, since the point
// touched lies off the path of the sphere's centre and cannot be worked out from the distance.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    explicit SweepCallback(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.objectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const PhysicsProxy* p = proxyOf(r.m_hitCollisionObject);
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = p ? p->resolve(index) : nullptr;
        // Shapes that already overlap the sphere at its start are not hits.
        if (!filter.colliderPasses(c) || r.m_hitFraction <= 0.0f || r.m_hitFraction >= m_closestHitFraction) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

// Gathers each accepted collider once instead of looking for the nearest. The probe pointer is
// kept to tell which side of a reported contact is the other object.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(QueryFilter f, const btCollisionObject* p) : filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.objectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points that are close but still apart; a positive distance means a
        // gap, so these do not count as overlap.
        if (cp.getDistance() > 0.0f) return 0.0f;
        // The probe can arrive as either side of the contact, so the other object and its matching
        // child index are picked together.
        const bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const PhysicsProxy* p = proxyOf(other);
        Collider* c = p ? p->resolve(probeFirst ? index1 : index0) : nullptr;
        // A collider can give several contact points, hence the search before adding it.
        if (filter.colliderPasses(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0.0f;
    }
    QueryFilter filter;
    const btCollisionObject* probe;
    std::vector<Collider*> found;
};

// Checks a cast and prepares it: unitDir gets length 1 and maxDistance is cut to
// kMaxQueryDistance. An infinite distance is accepted and cut, since an infinite end point would
// be useless to Bullet. A zero direction or a distance of zero or less returns false without a
// warning.
bool validCast(const glm::vec3& origin, const glm::vec3& direction, float& maxDistance, glm::vec3& unitDir) {
    if (!finite(origin) || !finite(direction) || std::isnan(maxDistance)) {
        logWarn("physics", "ignoring a cast with a position or direction that is not finite");
        return false;
    }
    const float len = glm::length(direction);
    // Written as a negated comparison so that a NaN would be refused too.
    if (len < 1e-8f || !(maxDistance > 0.0f)) return false;
    unitDir = direction / len;
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

// Needs a non-null collider. The normal is brought to length 1, and one too short to normalise
// becomes straight up instead of a division by almost zero.
void fillHit(RaycastHit& hit, Collider* c, const glm::vec3& point, const btVector3& normal, float distance) {
    hit.collider = c;
    hit.gameObject = &c->gameObject();
    hit.rigidbody = c->attachedRigidbody();
    hit.point = point;
    const glm::vec3 n = toGlm(normal);
    const float len = glm::length(n);
    hit.normal = len > 1e-8f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    hit.distance = distance;
}

}  // namespace

// Returns the nearest hit along the ray and leaves hit untouched on a miss. Syncing first lets the
// ray see moves and new colliders made since the last step.
bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                           std::uint32_t layerMask, bool hitTriggers) {
    glm::vec3 dir(0.0f);
    if (!validCast(origin, direction, maxDistance, dir)) return false;
    syncTransforms();
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * maxDistance);
    RayCallback cb(QueryFilter{layerMask, hitTriggers});
    m_world->rayTest(from, to, cb);
    if (!cb.collider) return false;
    // Bullet gives the hit as a fraction of the cast's length: 0.25 on a 40 m ray is 10 m.
    const float distance = cb.m_closestHitFraction * maxDistance;
    fillHit(hit, cb.collider, origin + dir * distance, cb.normal, distance);
    return true;
}

// Sweeps a sphere from origin along direction. The distance in hit is how far the centre travels
// before contact, while the point is where the surfaces meet, so the two differ by about the
// radius in a head-on hit. A radius that is unusable falls back to raycast, which checks and syncs
// by itself.
bool PhysicsWorld::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                              RaycastHit& hit, std::uint32_t layerMask, bool hitTriggers) {
    glm::vec3 dir(0.0f);
    if (!validCast(origin, direction, maxDistance, dir)) return false;
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        logWarn("physics", "sphereCast: radius {} must be > 0, casting a ray instead", radius);
        return raycast(origin, direction, maxDistance, hit, layerMask, hitTriggers);
    }
    syncTransforms();
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    const btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * maxDistance));
    SweepCallback cb(QueryFilter{layerMask, hitTriggers});
    m_world->convexSweepTest(&sphere, from, to, cb, 0.0f);
    if (!cb.collider) return false;
    fillHit(hit, cb.collider, toGlm(cb.point), cb.normal, cb.m_closestHitFraction * maxDistance);
    return true;
}

// Returns the colliders touching the sphere, in no promised order, or an empty list for bad input.
// The probe and its shape live on the stack: contactTest takes the probe without it being added to
// the world, so nothing has to be removed afterwards.
std::vector<Collider*> PhysicsWorld::overlapSphere(const glm::vec3& centre, float radius, std::uint32_t layerMask,
                                                   bool hitTriggers) {
    if (!finite(centre) || !(radius > 0.0f) || !std::isfinite(radius)) {
        logWarn("physics", "overlapSphere: ignoring radius {} or a centre that is not finite", radius);
        return {};
    }
    syncTransforms();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    OverlapCallback cb(QueryFilter{layerMask, hitTriggers}, &probe);
    m_world->contactTest(&probe, cb);
    return std::move(cb.found);
}

}  // namespace engine
