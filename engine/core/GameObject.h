#pragma once
// A named node of a scene: a Transform, a tag, a layer, an active flag and its components.
// Behaviour lives in components; the object itself stays small.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    // Creates an object in `scene` (or, with a parent, in the parent's scene). Prefer
    // GameObject::create; scenes call this.
    GameObject(std::string name, Scene& scene);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // A new empty object under `parent` (local pose zero), or a root of the scene being built or
    // the active scene.
    static GameObject* create(const std::string& name, GameObject* parent = nullptr);
    static GameObject* create(const std::string& name, Transform* parent) {
        return create(name, parent ? &parent->gameObject() : nullptr);
    }

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return *m_tag; }
    void setTag(std::string_view tag);
    bool compareTag(std::string_view tag) const { return *m_tag == tag; }
    // Layer 0-31 (physics matrix, camera culling masks). Out-of-range values are clamped.
    int layer() const { return m_layer; }
    void setLayer(int layer);
    // Grows whenever any object's layer changes (caches of layers look again).
    static std::uint64_t layerStamp();

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene& scene() const { return *m_scene; }

    // Own flag, and whether this object and all its parents are active.
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    // Activates or deactivates; runs onEnable/onDisable down the subtree, stops routines when
    // deactivated, and awakes components that become active for the first time.
    void setActive(bool active);

    // Children (through the transform).
    std::size_t childCount() const { return m_transform.childCount(); }
    GameObject* child(std::size_t index) const;
    GameObject* parent() const;

    // Components.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        attach(std::move(component));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : m_components) {
            if (c->m_destroyPending && !m_destroyPending) continue;  // a single destroyed component
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components) {
            if (c->m_destroyPending && !m_destroyPending) continue;  // a single destroyed component
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // Depth-first, this object first; inactive objects only when includeInactive.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    // Adds an already made component (used by instantiate and addComponent).
    Component* attach(std::unique_ptr<Component> component);

    // Destroy at the end of the frame (or after `delaySeconds` of game time), with all children.
    static void destroy(GameObject* object, float delaySeconds = 0.0f);
    // Destroy one component at the end of the frame (or after `delaySeconds` of game time).
    static void destroy(Component* component, float delaySeconds = 0.0f);
    bool isDestroyPending() const { return m_destroyPending; }

    // Keep this root object (and its subtree) across scene loads.
    static void dontDestroyOnLoad(GameObject* object);

    // Deep copy of `original` and its subtree with every component and field value; references
    // between objects of the copied tree point at the copies. The copy goes into the active scene,
    // under `parent` if given; its root keeps the original's local pose (or gets position/rotation).
    static GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
    static GameObject* instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                                   GameObject* parent = nullptr);
    // Instantiates the named resource (see Resources.h); null with a log line when unknown.
    static GameObject* instantiate(const std::string& resourceName);

    // The first active object with this name / tag in the loaded scenes, or null.
    static GameObject* find(std::string_view name);
    static GameObject* findWithTag(std::string_view tag);
    static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);
    // Like find, but also inactive objects (active ones win).
    static GameObject* findAny(std::string_view name);

    std::string consoleValue() const override;

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    void refreshActiveInHierarchy(bool parentActive);
    void activateComponents();
    void deactivateComponents();

    std::string m_name;
    // One shared copy of each distinct tag (a level's 25,000 objects use a handful of tags).
    const std::string* m_tag;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroyPending = false;
    bool m_flushed = false;          // its components got onDisable/onDestroy already
    std::uint64_t m_sceneOrder = 0;  // rank in its scene's object list (creation order)
    Scene* m_scene;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
};

template <class T>
T* Component::getComponent() const {
    return m_owner->getComponent<T>();
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* c : m_transform.children()) {
        if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !m_activeInHierarchy) return out;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (Transform* c : m_transform.children()) {
        for (T* t : c->gameObject().getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent()) {
        if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
}

}  // namespace engine
