#pragma once
// Base of everything that lives in a scene (GameObject, Component) and the weak reference used to
// point at one. A Ref turns null when its target is destroyed, so a stored reference can never
// dangle across a destroy or a scene change.
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

// Shared by an object and every Ref to it; the object clears `target` when it dies.
struct ObjectLink {
    Object* target = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&);             // a copy is a new object with a link of its own
    Object& operator=(const Object&);  // keeps this object's link

    // The link Refs share with this object, made the first time one asks (most objects of a city
    // are never referenced: no allocation for them).
    const std::shared_ptr<ObjectLink>& link() const;
    // What the console prints for a reference to this object (a text prints its text, an image its
    // fill amount, a game object its name and whether it is active).
    virtual std::string consoleValue() const { return "<object>"; }

private:
    mutable std::shared_ptr<ObjectLink> m_link;
};

// While instantiate copies a tree, counts the references copied that point into the original, so a
// component that forgets to declare one in `reflect` (its copy would keep pointing at the
// original) is reported instead of passing silently.
struct RefCopyWatch {
    // True for objects and components of the tree being copied.
    bool (*isSource)(const void* context, const Object* object) = nullptr;
    const void* context = nullptr;
    int copied = 0;
    // The watch of this thread, or null outside an instantiate.
    static RefCopyWatch*& current();
};

// A type-erased weak reference; Ref<T> adds the type.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* object) { reset(object); }
    RefBase(const RefBase& other) : m_link(other.m_link) { noteCopy(); }
    RefBase& operator=(const RefBase& other) {
        m_link = other.m_link;
        noteCopy();
        return *this;
    }
    RefBase(RefBase&&) noexcept = default;
    RefBase& operator=(RefBase&&) noexcept = default;
    ~RefBase() = default;
    // The target, or null when never set or destroyed.
    Object* object() const { return m_link ? m_link->target : nullptr; }
    void reset(const Object* object = nullptr) { m_link = object ? object->link() : nullptr; }
    explicit operator bool() const { return object() != nullptr; }

protected:
    std::shared_ptr<ObjectLink> m_link;

private:
    void noteCopy() const {
        RefCopyWatch* watch = RefCopyWatch::current();
        if (watch && m_link && m_link->target && watch->isSource(watch->context, m_link->target)) ++watch->copied;
    }
};

// A weak, typed reference to a GameObject or Component: `Ref<Text> Text_Score;`.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : RefBase(object) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : RefBase(other.get()) {}

    // The target, or null once it is destroyed. static_cast is safe: a Ref<T> is only set from a T*.
    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
    Ref& operator=(T* object) {
        reset(object);
        return *this;
    }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
};

}  // namespace engine
