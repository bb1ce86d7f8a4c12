#pragma once
// Behaviour attached to a GameObject. Derive, put ENGINE_COMPONENT(MyType) in the class body and
// override the lifecycle functions you need. The frame order is documented in Engine.h.
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeindex>

namespace engine {

class GameObject;
class Transform;
class Collider;

// One physical contact, as reported to onCollisionEnter.
struct Collision {
    GameObject* other = nullptr;        // the object touched
    Collider* otherCollider = nullptr;  // its collider
    Collider* thisCollider = nullptr;   // our collider that was touched
    glm::vec3 point{0.0f};              // world contact point
    glm::vec3 normal{0.0f};             // world normal, pointing from the other object to us
    glm::vec3 relativeVelocity{0.0f};   // metres per second
};

// Names one delayed operation (a member function of a component type) for cancel and isInvoking.
struct InvokeKey {
    std::type_index type = std::type_index(typeid(void));
    std::array<unsigned char, 16> bytes{};
    bool operator==(const InvokeKey& o) const { return type == o.type && bytes == o.bytes; }

    // Engine jobs (delayed destroys) that cancelling a component's calls must leave alone.
    static InvokeKey engineJob() {
        InvokeKey key;
        key.type = std::type_index(typeid(InvokeKey));
        return key;
    }
    bool isEngineJob() const { return type == std::type_index(typeid(InvokeKey)); }

    template <class C>
    static InvokeKey of(void (C::*fn)()) {
        static_assert(sizeof(fn) <= 16, "member function pointer larger than expected");
        InvokeKey key;
        key.type = std::type_index(typeid(C));
        std::memcpy(key.bytes.data(), &fn, sizeof(fn));
        return key;
    }
};

// Which per-frame passes a component type overrides; the scene keeps one list per pass, so a
// component that only reacts to events costs nothing in the update passes.
enum LifecyclePass : unsigned { kPassUpdate = 1u, kPassFixedUpdate = 2u, kPassLateUpdate = 4u };

class Component;

// The passes a type overrides, from the pointer-to-member types of its update functions: a type that
// does not override `update` finds Component's, whose type is `void (Component::*)()`.
template <class Update, class Fixed, class Late>
constexpr unsigned lifecycleMaskOf() {
    using Base = void (Component::*)();
    return (std::is_same_v<Update, Base> ? 0u : kPassUpdate) | (std::is_same_v<Fixed, Base> ? 0u : kPassFixedUpdate) |
           (std::is_same_v<Late, Base> ? 0u : kPassLateUpdate);
}

class Component : public Object {
public:
    Component() = default;
    // A copy (instantiate) takes the enabled flag and the derived type's fields, never the owner.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    // The console name of the type ("DinoController"); supplied by ENGINE_COMPONENT.
    virtual std::string_view typeName() const = 0;
    // A copy of this component for instantiate; supplied by ENGINE_COMPONENT (copy constructor).
    virtual std::unique_ptr<Component> cloneComponent() const = 0;
    // The LifecyclePass bits this type overrides; supplied by ENGINE_COMPONENT.
    virtual unsigned lifecyclePasses() const = 0;
    // Declares the fields and operations that the console and instantiate see. Call the base first.
    virtual void reflect(FieldVisitor& visitor);
    std::string consoleValue() const override;

    GameObject& gameObject() const { return *m_owner; }
    Transform& transform() const;
    // The object's name (shorthand).
    const std::string& name() const;

    // Enabled flag of this component; an enabled component of an active object gets updates.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Destroyed this frame; gone at its end.
    bool isDestroyPending() const { return m_destroyPending; }
    // Started, active and enabled, not destroyed: the frame passes call it.
    bool isStartedAndLive() const { return m_started && m_enabledNotified && !m_destroyPending; }

    template <class T>
    T* getComponent() const;

    // ---- Lifecycle. All run on the main thread; see Engine.h for the frame order. ----
    // Once, when the object is first active in the hierarchy after creation (scene load, instantiate,
    // addComponent). Fields set by the scene set-up are in place. Publish singletons here.
    virtual void awake() {}
    // Each time the component becomes active and enabled (after awake the first time).
    virtual void onEnable() {}
    // Once, before the first update (or fixedUpdate) of this component.
    virtual void start() {}
    // Every frame, with Time::deltaTime() of game time.
    virtual void update() {}
    // Every physics step of Time::fixedDeltaTime() (0.02 s of game time), before the step.
    virtual void fixedUpdate() {}
    // Every frame after all updates, delayed calls and routines: follow cameras belong here.
    virtual void lateUpdate() {}
    // Each time the component stops being active and enabled (deactivate, disable, destroy).
    virtual void onDisable() {}
    // Once, at the end of the frame in which the component or its object was destroyed.
    virtual void onDestroy() {}
    // After a physics step in which one of this object's colliders began touching another solid
    // collider. May destroy or deactivate objects: those get no further events this step.
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    // After a physics step in which a trigger collider and another collider began to overlap; sent
    // to both objects' components with the other collider.
    virtual void onTriggerEnter(Collider& /*other*/) {}
    // When touching or overlapping ends.
    virtual void onCollisionExit(const Collision& /*collision*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}

    // ---- Delayed calls, on game time. Several pending calls of one operation each run. They still
    // run while the object is inactive and are dropped when the component is destroyed. ----
    template <class C>
    void invoke(void (C::*fn)(), float delaySeconds) {
        scheduleInvoke(
            InvokeKey::of(fn), [this, fn] { (static_cast<C*>(this)->*fn)(); }, delaySeconds, -1.0f);
    }
    // First call after delaySeconds, then every intervalSeconds until cancelled.
    template <class C>
    void invokeRepeating(void (C::*fn)(), float delaySeconds, float intervalSeconds) {
        scheduleInvoke(
            InvokeKey::of(fn), [this, fn] { (static_cast<C*>(this)->*fn)(); }, delaySeconds, intervalSeconds);
    }
    // Any callable, delayed; cancelled only by cancelAllInvokes or destroy.
    void invokeLater(std::function<void()> fn, float delaySeconds);
    template <class C>
    void cancelInvoke(void (C::*fn)()) {
        cancelInvoke(InvokeKey::of(fn));
    }
    template <class C>
    bool isInvoking(void (C::*fn)()) const {
        return isInvoking(InvokeKey::of(fn));
    }
    void cancelAllInvokes();
    void cancelInvoke(const InvokeKey& key);
    bool isInvoking(const InvokeKey& key) const;

    // ---- Routines: run on game time; stopped when the object is deactivated or destroyed. ----
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    void scheduleInvoke(const InvokeKey& key, std::function<void()> fn, float delay, float interval);

    GameObject* m_owner = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledNotified = false;  // onEnable ran and onDisable has not
    bool m_destroyPending = false;
};

}  // namespace engine

// Put in the public part of every concrete component class.
#define ENGINE_COMPONENT(Type)                                                                                     \
public:                                                                                                            \
    /* Known to the console by name from start-up, before any instance exists. */                                  \
    static inline const bool engineTypeRegistered_ = ::engine::TypeRegistry::registerComponentType(#Type);         \
    static constexpr std::string_view staticTypeName() { return #Type; }                                           \
    std::string_view typeName() const override { return #Type; }                                                   \
    std::unique_ptr<::engine::Component> cloneComponent() const override { return std::make_unique<Type>(*this); } \
    unsigned lifecyclePasses() const override {                                                                    \
        return ::engine::lifecycleMaskOf<decltype(&Type::update), decltype(&Type::fixedUpdate),                    \
                                         decltype(&Type::lateUpdate)>();                                           \
    }
