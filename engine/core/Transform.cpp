#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float wrapDegrees(float d) {
    float w = std::fmod(d, 360.0f);
    if (w < 0.0f) w += 360.0f;
    if (w >= 360.0f - 1e-4f || w == 0.0f) w = 0.0f;  // also turns -0 into 0
    return w;
}

}  // namespace

glm::quat Transform::fromEuler(const glm::vec3& deg) {
    const glm::vec3 r = glm::radians(deg);
    // An axis at 0 degrees is the identity: skipped (most animated parts swing about one axis).
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    bool any = false;
    if (r.y != 0.0f) {
        q = glm::angleAxis(r.y, glm::vec3(0.0f, 1.0f, 0.0f));
        any = true;
    }
    if (r.x != 0.0f) {
        const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1.0f, 0.0f, 0.0f));
        q = any ? q * qx : qx;
        any = true;
    }
    if (r.z != 0.0f) {
        const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0.0f, 0.0f, 1.0f));
        q = any ? q * qz : qz;
    }
    return q;
}

glm::vec3 Transform::toEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz; glm matrices are column-major, so R(row, col) = m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

namespace {

// parent * local where local's bottom row is (0, 0, 0, 1): the terms that row zeroes are left out
// (the sums keep glm's order, so the result is the full product's).
glm::mat4 affineProduct(const glm::mat4& a, const glm::mat4& b) {
    glm::mat4 out;
    for (int c = 0; c < 3; ++c) out[c] = a[0] * b[c].x + a[1] * b[c].y + a[2] * b[c].z;
    out[3] = a[0] * b[3].x + a[1] * b[3].y + a[2] * b[3].z + a[3] * b[3].w;
    return out;
}

// Change stamps come from one counter, so a newer change anywhere up the chain is always larger.
std::uint64_t g_changeStamp = 1;
}  // namespace

void Transform::markDirty() {
    m_version = ++g_changeStamp;
    // Already dirty: so is its whole subtree, and its watcher was told (a pose animated every
    // frame that nobody reads touches no child).
    if (!m_dirty) markSubtreeDirty();
}

void Transform::markSubtreeDirty() {
    // A clean world matrix going stale is the change a watcher hears of; one already stale was
    // told when it went so.
    if (!m_dirty) {
        if (m_watcher) m_watcher->transformChanged();
        if (m_secondWatcher) m_secondWatcher->transformChanged();
    }
    m_dirty = true;
    // A dirty transform's subtree is dirty already: computing a world matrix cleans the
    // ancestors first, never a child before its parent.
    for (Transform* c : m_children) {
        if (!c->m_dirty) c->markSubtreeDirty();
    }
}

std::uint64_t Transform::version() const {
    // Clean: nothing up the chain changed since the world pose was worked out (a change marks
    // the whole subtree dirty).
    if (!m_dirty) return m_worldVersion;
    std::uint64_t v = m_version;
    for (const Transform* p = m_parent; p; p = p->m_parent) {
        // A clean ancestor's stamp already holds everything above it.
        if (!p->m_dirty) return std::max(v, p->m_worldVersion);
        v = std::max(v, p->m_version);
    }
    return v;
}

bool Transform::changedSince(std::uint64_t stamp) const {
    for (const Transform* t = this; t; t = t->m_parent) {
        if (!t->m_dirty) return t->m_worldVersion > stamp;
        if (t->m_version > stamp) return true;
    }
    return false;
}

std::uint64_t Transform::changeStamp() { return g_changeStamp; }

void Transform::setLocalPosition(const glm::vec3& p) {
    m_localPosition = p;
    markDirty();
}

void Transform::setLocalRotation(const glm::quat& q) {
    m_localRotation = glm::normalize(q);
    markDirty();
}

void Transform::setLocalScale(const glm::vec3& s) {
    m_localScale = s;
    markDirty();
}

glm::vec3 Transform::localEulerAngles() const { return toEuler(m_localRotation); }

void Transform::setLocalEulerAngles(const glm::vec3& deg) { setLocalRotation(fromEuler(deg)); }

const glm::mat4& Transform::localToWorld() const {
    if (m_dirty) {
        // translate * rotate * scale, formed straight from the rotation's axes (the same numbers
        // the three products give, for a third of the work).
        const glm::mat3 r = glm::mat3_cast(m_localRotation);
        const glm::mat4 local(glm::vec4(r[0] * m_localScale.x, 0.0f), glm::vec4(r[1] * m_localScale.y, 0.0f),
                              glm::vec4(r[2] * m_localScale.z, 0.0f), glm::vec4(m_localPosition, 1.0f));
        if (m_parent) {
            m_world = affineProduct(m_parent->localToWorld(), local);
            // The same products rotation() and lossyScale() always formed up the chain.
            m_worldRotation = glm::normalize(m_parent->m_worldRotation * m_localRotation);
            m_worldScale = m_parent->m_worldScale * m_localScale;
            m_worldVersion = std::max(m_version, m_parent->m_worldVersion);
        } else {
            m_world = local;
            m_worldRotation = m_localRotation;
            m_worldScale = m_localScale;
            m_worldVersion = m_version;
        }
        m_dirty = false;
    }
    return m_world;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorld()[3]); }

glm::quat Transform::rotation() const {
    if (!m_parent) return m_localRotation;
    if (m_dirty) localToWorld();
    return m_worldRotation;
}

glm::vec3 Transform::lossyScale() const {
    if (!m_parent) return m_localScale;
    if (m_dirty) localToWorld();
    return m_worldScale;
}

void Transform::setPosition(const glm::vec3& p) {
    if (m_parent) {
        setLocalPosition(glm::vec3(glm::inverse(m_parent->localToWorld()) * glm::vec4(p, 1.0f)));
    } else {
        setLocalPosition(p);
    }
}

void Transform::setRotation(const glm::quat& q) {
    if (m_parent) {
        setLocalRotation(glm::inverse(m_parent->rotation()) * q);
    } else {
        setLocalRotation(q);
    }
}

glm::vec3 Transform::eulerAngles() const { return toEuler(rotation()); }

void Transform::setEulerAngles(const glm::vec3& deg) { setRotation(fromEuler(deg)); }

glm::vec3 Transform::right() const { return glm::normalize(rotation() * glm::vec3(1.0f, 0.0f, 0.0f)); }
glm::vec3 Transform::up() const { return glm::normalize(rotation() * glm::vec3(0.0f, 1.0f, 0.0f)); }
glm::vec3 Transform::forward() const { return glm::normalize(rotation() * glm::vec3(0.0f, 0.0f, 1.0f)); }

void Transform::translate(const glm::vec3& delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const glm::vec3& eulerDeg, Space space) {
    if (space == Space::Self) {
        setLocalRotation(m_localRotation * fromEuler(eulerDeg));
    } else {
        setRotation(fromEuler(eulerDeg) * rotation());
    }
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    const glm::vec3 f = glm::normalize(dir);
    glm::vec3 up = worldUp;
    if (std::abs(glm::dot(glm::normalize(up), f)) > 0.9999f) {
        up = std::abs(f.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(0.0f, 0.0f, 1.0f);
    }
    const glm::vec3 r = glm::normalize(glm::cross(up, f));
    const glm::vec3 u = glm::cross(f, r);
    setRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::transformDirection(const glm::vec3& local) const { return rotation() * local; }

void Transform::detachFromParent() {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
    ++s_hierarchyStamp;
}

std::uint64_t Transform::s_hierarchyStamp = 0;

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == m_parent) return;
    if (parent && (parent == this || parent->isChildOf(*this))) return;  // would make a cycle
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    detachFromParent();
    m_parent = parent;
    ++s_hierarchyStamp;
    if (parent) parent->m_children.push_back(this);
    if (keepWorldPose) {
        if (parent) {
            m_localPosition = glm::vec3(glm::inverse(parent->localToWorld()) * glm::vec4(worldPos, 1.0f));
            m_localRotation = glm::normalize(glm::inverse(parent->rotation()) * worldRot);
            const glm::vec3 ps = parent->lossyScale();
            m_localScale =
                glm::vec3(ps.x != 0.0f ? worldScale.x / ps.x : 0.0f, ps.y != 0.0f ? worldScale.y / ps.y : 0.0f,
                          ps.z != 0.0f ? worldScale.z / ps.z : 0.0f);
        } else {
            m_localPosition = worldPos;
            m_localRotation = worldRot;
            m_localScale = worldScale;
        }
    }
    markDirty();
    m_owner->refreshActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy() : true);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

Transform* Transform::find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->m_children) {
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = m_parent; t; t = t->m_parent) {
        if (t == &other) return true;
    }
    return false;
}

std::size_t Transform::siblingIndex() const {
    if (!m_parent) return 0;
    const auto& s = m_parent->m_children;
    return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

}  // namespace engine
