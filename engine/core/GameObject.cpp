/*
 * Creates, activates, copies, destroys and finds the objects of the scenes. Activation runs down
 * the tree: setActive recomputes the effective state, which wakes or disables components and
 * queues new ones for start() in their scene. destroy only marks, and the scene removes what is
 * marked later in the frame. instantiate copies a tree with the lifecycle suspended, places it,
 * points its inner references at the copies and only then lets the lifecycle run. Flags on each
 * component keep awake() to one call and pair onEnable() with onDisable().
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

// The shared copy of `tag`, made on its first use. Never freed: a game has few tags, and objects
// destroyed at exit after the statics still read theirs.
const std::string* sharedTag(std::string_view tag) {
    // Set nodes never move, so the returned pointers stay valid as tags are added. The transparent
    // std::less<> lets a string_view be looked up without building a string.
    static auto* const tags = new std::set<std::string, std::less<>>();
    auto it = tags->find(tag);
    if (it == tags->end()) it = tags->emplace(tag).first;
    return &*it;
}

}  // namespace

GameObject::GameObject(std::string name, Scene& scene)
    : m_name(std::move(name)), m_tag(sharedTag("Untagged")), m_scene(&scene), m_transform(*this) {}

void GameObject::setTag(std::string_view tag) { m_tag = sharedTag(tag); }

// Children are not deleted with their parent here. They become roots, with the parent pointer
// cleared so that none refers to a dead transform.
GameObject::~GameObject() {
    m_transform.detachFromParent();
    if (!m_transform.m_children.empty()) ++Transform::s_hierarchyStamp;  // orphans now
    for (Transform* c : m_transform.m_children) c->m_parent = nullptr;
    m_transform.m_children.clear();
}

GameObject* GameObject::create(const std::string& name, GameObject* parent) {
    // A parent decides the scene, so a tree never starts out split between two scenes.
    Scene& scene = parent ? parent->scene() : Engine::get().scenes().creationScene();
    GameObject* object = scene.createObject(name);
    if (parent) object->transform().setParent(&parent->transform(), false);
    return object;
}

namespace {
std::uint64_t g_layerStamp = 0;
}  // namespace

void GameObject::setLayer(int layer) {
    // Layers outside 0 to 31 are pulled to the nearest end, so 40 becomes 31. The stamp is shared
    // by all objects and grows only on a real change, so comparing it with an earlier value shows
    // whether any layer has changed.
    const int clamped = std::clamp(layer, 0, 31);
    if (clamped == m_layer) return;
    m_layer = clamped;
    ++g_layerStamp;
}

std::uint64_t GameObject::layerStamp() { return g_layerStamp; }

GameObject* GameObject::child(std::size_t index) const {
    Transform* t = m_transform.child(index);
    return t ? &t->gameObject() : nullptr;
}

GameObject* GameObject::parent() const {
    Transform* p = m_transform.parent();
    return p ? &p->gameObject() : nullptr;
}

// Sets the object's own flag. Under an inactive parent the effective state stays false, so no
// handler runs until the parent becomes active.
void GameObject::setActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    GameObject* p = parent();
    refreshActiveInHierarchy(p ? p->activeInHierarchy() : true);
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && m_activeSelf;
    // Children depend on this object only through its effective state, so if that is unchanged the
    // whole subtree can be left alone.
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    // In a scene without lifecycle the flags still change, but no component handler is called.
    if (m_scene->runsLifecycle() && !m_destroyPending) {
        if (now) {
            activateComponents();
        } else {
            deactivateComponents();
        }
    }
    // A copy: handlers may reparent while we walk.
    const std::vector<Transform*> children = m_transform.children();
    for (Transform* c : children) {
        // A child that a handler moved away no longer takes its state from here. The member is
        // passed rather than now, because a handler may have switched this object again: children
        // must follow the latest state.
        if (c->parent() == &m_transform) c->gameObject().refreshActiveInHierarchy(m_activeInHierarchy);
    }
}

void GameObject::activateComponents() {
    // Index loop: awake may add components to this object.
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        // Checked for each component, since an earlier one's handler may have deactivated the
        // object or destroyed this component.
        if (c->m_destroyPending || !m_activeInHierarchy) continue;
        if (!c->m_awoken) {
            // Set before the call, so a nested activation from inside awake() can't wake the
            // component twice.
            c->m_awoken = true;
            c->awake();
        }
        // awake() may have switched the object off. The nested deactivation then sends no
        // onDisable(), as m_enabledNotified is still false, and this test holds back onEnable(),
        // so the two stay paired.
        if (c->m_enabled && !c->m_enabledNotified && m_activeInHierarchy) {
            c->m_enabledNotified = true;
            c->onEnable();
            if (!c->m_started) m_scene->m_pendingStart.push_back(c);
        }
    }
}

void GameObject::deactivateComponents() {
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        // Stopped before onDisable(), and for disabled components too. A routine that deactivates
        // its own object is only marked here and ends at its next suspension. Scheduled calls are
        // not touched.
        Engine::get().stopRoutinesOf(*c);
        if (c->m_enabledNotified) {
            c->m_enabledNotified = false;
            c->onDisable();
        }
    }
}

// Takes ownership, and sets the owner and registers with the scene before awake(), which may use
// both. On an inactive object the component is only stored, and activateComponents() wakes it
// later.
Component* GameObject::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->m_owner = this;
    m_components.push_back(std::move(component));
    m_scene->registerComponent(c);
    if (m_scene->runsLifecycle() && m_activeInHierarchy && !m_destroyPending) {
        c->m_awoken = true;
        c->awake();
        // Tested again after awake(), which may have disabled the component, deactivated the
        // object or already led to onEnable() by toggling it.
        if (c->m_enabled && m_activeInHierarchy && !c->m_enabledNotified) {
            c->m_enabledNotified = true;
            c->onEnable();
            m_scene->m_pendingStart.push_back(c);
        }
    }
    return c;
}

void GameObject::destroy(GameObject* object, float delaySeconds) {
    // Null and repeated calls are ignored, so an object is marked only once.
    if (!object || object->m_destroyPending) return;
    if (delaySeconds > 0.0f) {
        // The object owns the job, so if it goes earlier the captured pointer is never used. The
        // engine key keeps the job out of a cancel-all, and -1 makes it run once. The delay is in
        // game time, so a time scale of 0 holds it back.
        Engine::get().schedule(
            *object, InvokeKey::engineJob(), [object] { destroy(object); }, delaySeconds, -1.0f);
        return;
    }
    object->m_scene->markDestroyed(object);
}

void GameObject::destroy(Component* component, float delaySeconds) {
    if (!component || component->m_destroyPending) return;
    if (delaySeconds > 0.0f) {
        // Owned by the component: if it is gone by then, so is the job.
        Engine::get().schedule(
            *component, InvokeKey::engineJob(), [component] { destroy(component); }, delaySeconds, -1.0f);
        return;
    }
    // The component stays in its object's list for now, so loops over that list remain valid;
    // activateComponents() skips it from here on.
    component->m_destroyPending = true;
    component->gameObject().m_scene->m_destroyedComponents.push_back(component);
    component->gameObject().m_scene->m_hasDestroyed = true;
    component->gameObject().m_scene->m_needsCompaction = true;
}

void GameObject::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The whole tree moves, even when a child was passed, because parent and children belong in
    // one scene.
    GameObject* root = &object->transform().root()->gameObject();
    Scene& persistent = Engine::get().scenes().persistentScene();
    if (&root->scene() == &persistent) return;
    root->scene().moveTree(root, persistent);
}

namespace {

// Redirects references that point into the original tree to the matching copies.
class RemapVisitor final : public NullFieldVisitor {
public:
    explicit RemapVisitor(const std::unordered_map<const Object*, Object*>& map) : m_map(map) {}
    // References redirected so far.
    int redirected = 0;
    using NullFieldVisitor::field;
    void reference(const char*, RefBase& ref) override { remap(ref); }
    void referenceList(const char*, std::size_t count, const std::function<RefBase&(std::size_t)>& at) override {
        for (std::size_t i = 0; i < count; ++i) remap(at(i));
    }

private:
    // Null references and those to objects outside the tree stay as they are: a copied enemy's
    // reference to its own child moves to the copy's child, while one to the player still means
    // the same player.
    void remap(RefBase& ref) {
        if (Object* o = ref.object()) {
            auto it = m_map.find(o);
            if (it != m_map.end()) {
                ref.reset(it->second);
                ++redirected;
            }
        }
    }
    const std::unordered_map<const Object*, Object*>& m_map;
};

// Every object and component of a tree.
void collectTree(const GameObject& root, std::unordered_set<const Object*>& out) {
    out.insert(&root);
    for (const auto& c : root.components()) out.insert(c.get());
    for (std::size_t i = 0; i < root.childCount(); ++i) collectTree(*root.child(i), out);
}

// `inward` receives, per copied component, how many references into the original its copy took.
GameObject* copyTree(const GameObject& source, GameObject* parent, Scene& scene,
                     std::unordered_map<const Object*, Object*>& map, std::vector<GameObject*>& created,
                     std::unordered_map<const Component*, int>& inward) {
    GameObject* copy = scene.createObject(source.name());
    created.push_back(copy);
    // Recorded for remapping; originals are the keys and copies the values.
    map[&source] = copy;
    copy->setTag(source.tag());
    copy->setLayer(source.layer());
    if (parent) copy->transform().setParent(&parent->transform(), false);
    // Local values are set after parenting, so they are relative to the copied parent.
    copy->transform().setLocalPosition(source.transform().localPosition());
    copy->transform().setLocalRotation(source.transform().localRotation());
    copy->transform().setLocalScale(source.transform().localScale());
    if (!source.activeSelf()) copy->setActive(false);
    for (const auto& c : source.components()) {
        // A component about to be destroyed is not carried over to the copy.
        if (c->isDestroyPending()) continue;
        RefCopyWatch* watch = RefCopyWatch::current();
        // The watch keeps a running total, so the difference around the clone is this component's
        // share: 5 before and 8 after means 3 references into the original.
        const int before = watch ? watch->copied : 0;
        Component* clone = copy->attach(c->cloneComponent());
        map[c.get()] = clone;
        if (watch && watch->copied > before) inward[clone] = watch->copied - before;
    }
    for (std::size_t i = 0; i < source.childCount(); ++i) {
        copyTree(*source.child(i), copy, scene, map, created, inward);
    }
    return copy;
}

}  // namespace

namespace {

// The copy goes into the parent's scene (or the one objects are being made in). Lifecycle waits
// until every copy exists, sits where it should and has its references redirected.
GameObject* instantiateTree(const GameObject& original, GameObject* parent, const glm::vec3* position,
                            const glm::quat* rotation) {
    Scene& scene = parent ? parent->scene() : Engine::get().scenes().creationScene();
    std::unordered_map<const Object*, Object*> map;
    std::vector<GameObject*> created;
    std::unordered_map<const Component*, int> inward;
    std::unordered_set<const Object*> sources;
    // Collected before copying starts, since the watch needs the full set to recognise a reference
    // to any part of the original.
    collectTree(original, sources);
    RefCopyWatch watch;
    watch.isSource = [](const void* context, const Object* o) {
        return static_cast<const std::unordered_set<const Object*>*>(context)->count(o) != 0;
    };
    watch.context = &sources;
    // The previous watch is put back right after the copy, so that nested copies work and later
    // reference copies are not counted here.
    RefCopyWatch* const outer = RefCopyWatch::current();
    RefCopyWatch::current() = &watch;
    scene.suspendLifecycle();
    GameObject* root = copyTree(original, nullptr, scene, map, created, inward);
    RefCopyWatch::current() = outer;
    // Attached only after the copy is complete. If the parent lies inside the original, attaching
    // earlier would add the copy to the very child lists copyTree is walking, and it would copy
    // itself without end.
    if (parent) root->transform().setParent(&parent->transform(), false);
    // Applied after parenting, so the new parent can't shift the requested position and rotation.
    if (position) root->transform().setPosition(*position);
    if (rotation) root->transform().setRotation(*rotation);
    for (GameObject* o : created) {
        for (const auto& c : o->components()) {
            // A new visitor for each component keeps its count separate. If 3 references were
            // taken but reflect() led to only 2 being redirected, 1 is reported.
            RemapVisitor remap(map);
            c->reflect(remap);
            auto it = inward.find(c.get());
            if (it != inward.end() && it->second > remap.redirected) {
                // The copy would act on the original (a template, or another live object).
                logError("instantiate",
                         "{} on \"{}\" copies {} reference(s) into \"{}\" that its reflect does not "
                         "declare; the copy's still point at the original",
                         c->typeName(), o->name(), it->second - remap.redirected, original.name());
            }
        }
    }
    // Last, so that the first awake() already sees the final placement and redirected references.
    scene.resumeLifecycle(created);
    return root;
}

}  // namespace

GameObject* GameObject::instantiate(const GameObject& original, GameObject* parent) {
    return instantiateTree(original, parent, nullptr, nullptr);
}

GameObject* GameObject::instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                                    GameObject* parent) {
    return instantiateTree(original, parent, &position, &rotation);
}

GameObject* GameObject::instantiate(const std::string& resourceName) {
    GameObject* templ = Resources::load(resourceName);
    // A resource that does not load gives null, not an empty object.
    return templ ? instantiate(*templ) : nullptr;
}

namespace {

template <class Pred>
GameObject* findFirst(Pred pred, bool activeOnly) {
    // A linear search through scenes and their objects in stored order, so among several matches
    // the earliest wins. Objects already marked for destruction are never returned.
    for (Scene* scene : Engine::get().scenes().liveScenes()) {
        for (const auto& o : scene->objects()) {
            if (o->isDestroyPending()) continue;
            if (activeOnly && !o->activeInHierarchy()) continue;
            if (pred(*o)) return o.get();
        }
    }
    return nullptr;
}

}  // namespace

GameObject* GameObject::find(std::string_view name) {
    return findFirst([name](const GameObject& o) { return o.name() == name; }, true);
}

GameObject* GameObject::findAny(std::string_view name) {
    // An active object wins over an inactive one of the same name, even if the inactive one comes
    // first in the scene.
    if (GameObject* active = find(name)) return active;
    return findFirst([name](const GameObject& o) { return o.name() == name; }, false);
}

GameObject* GameObject::findWithTag(std::string_view tag) {
    return findFirst([tag](const GameObject& o) { return o.tag() == tag; }, true);
}

// Applies the same filter as findWithTag but keeps every match; the result is empty if there is
// none. Tags are compared as text, so searching for an unknown tag does not add it to the shared
// set.
std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* scene : Engine::get().scenes().liveScenes()) {
        for (const auto& o : scene->objects()) {
            if (!o->isDestroyPending() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
        }
    }
    return out;
}

std::string GameObject::consoleValue() const { return m_name + (m_activeInHierarchy ? " (active)" : " (inactive)"); }

}  // namespace engine
