#pragma once
// Position, rotation and scale of a GameObject relative to its parent. The world is Y-up and
// left-handed: +X right, +Y up, +Z forward; a camera looks along its +Z. Rotations are quaternions;
// Euler angles are degrees applied Z, then X, then Y (yaw last).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Told when a transform's world pose may have changed (it or an ancestor moved), once until the
// transform's world matrix is worked out again: lets a system that caches poses (the renderer's
// grid) look only at what moved instead of at everything every frame.
class TransformWatcher {
public:
    // Called from inside the change (setLocalPosition and the like): may only take note.
    virtual void transformChanged() = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *m_owner; }

    // Local pose (relative to the parent).
    const glm::vec3& localPosition() const { return m_localPosition; }
    const glm::quat& localRotation() const { return m_localRotation; }
    const glm::vec3& localScale() const { return m_localScale; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;              // degrees
    void setLocalEulerAngles(const glm::vec3& deg);  // degrees

    // World pose.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;  // product of the scales up the chain (ignores shear)
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;              // world rotation, degrees in [0, 360)
    void setEulerAngles(const glm::vec3& deg);  // world rotation, degrees

    // Local axes in world space (unit length).
    glm::vec3 right() const;    // +X
    glm::vec3 up() const;       // +Y
    glm::vec3 forward() const;  // +Z

    // Relative moves. Space::Self moves along the local axes, World along the world axes.
    enum class Space { Self, World };
    void translate(const glm::vec3& delta, Space space = Space::Self);
    void rotate(const glm::vec3& eulerDeg, Space space = Space::Self);
    // Turns so +Z points at the target, with +Y as close to worldUp as possible.
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0.0f, 1.0f, 0.0f));

    // Matrices (cached, rebuilt when something up the chain moved).
    const glm::mat4& localToWorld() const;
    // Asks the CPU for the memory localToWorld reads, ahead of a loop reaching this transform.
    void prefetch() const {
        __builtin_prefetch(&m_localPosition);
        __builtin_prefetch(&m_world[3]);
        __builtin_prefetch(&m_dirty);
    }
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const;  // rotation only

    // Hierarchy. With keepWorldPose the object stays where it is in the world.
    Transform* parent() const { return m_parent; }
    void setParent(Transform* parent, bool keepWorldPose = true);
    std::size_t childCount() const { return m_children.size(); }
    Transform* child(std::size_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }
    const std::vector<Transform*>& children() const { return m_children; }
    Transform* root();
    // The direct child with this name, or a path "a/b/c" below this transform; null when absent.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;
    std::size_t siblingIndex() const;

    // Grows whenever this transform's world pose may have changed, through its own change or an
    // ancestor's (renderers and physics watch it).
    std::uint64_t version() const;
    // Whether this transform's world pose may have changed after `stamp` (a version() or
    // changeStamp() value): version() > stamp, but stops at the first change found.
    bool changedSince(std::uint64_t stamp) const;
    // The newest change stamp handed out so far: every later change is larger.
    static std::uint64_t changeStamp();
    // Grows whenever any transform gets a new parent or loses one (caches of ancestors look again).
    static std::uint64_t hierarchyStamp() { return s_hierarchyStamp; }

    // Helpers for Euler conversion (degrees, Z then X then Y).
    static glm::quat fromEuler(const glm::vec3& deg);
    static glm::vec3 toEuler(const glm::quat& q);

    // The one watcher of this transform (null: none). A watcher must clear itself before it goes.
    TransformWatcher* watcher() const { return m_watcher; }
    void setWatcher(TransformWatcher* watcher) { m_watcher = watcher; }
    // A second slot with the same rules, for a system that must hear of changes where the first is
    // taken (physics beside the renderer's grid).
    TransformWatcher* secondWatcher() const { return m_secondWatcher; }
    void setSecondWatcher(TransformWatcher* watcher) { m_secondWatcher = watcher; }

private:
    friend class GameObject;
    static std::uint64_t s_hierarchyStamp;
    friend class Scene;
    void markDirty();
    void markSubtreeDirty();
    void detachFromParent();

    GameObject* m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
    mutable glm::mat4 m_world{1.0f};
    // World rotation, scale and change stamp, worked out with m_world (valid while !m_dirty).
    mutable glm::quat m_worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 m_worldScale{1.0f};
    mutable bool m_dirty = true;  // here, in the padding before the stamps (8 bytes a transform)
    mutable std::uint64_t m_worldVersion = 1;
    std::uint64_t m_version = 1;  // change stamp of this transform's own last change
    TransformWatcher* m_watcher = nullptr;
    TransformWatcher* m_secondWatcher = nullptr;
};

}  // namespace engine
