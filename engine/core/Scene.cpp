#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

Scene::Scene(std::string name, int buildIndex, bool live)
    : m_name(std::move(name)), m_buildIndex(buildIndex), m_live(live) {}

Scene::~Scene() { clear(); }

GameObject* Scene::createObject(const std::string& name) {
    auto object = std::make_unique<GameObject>(name, *this);
    GameObject* raw = object.get();
    registerObject(std::move(object));
    return raw;
}

void Scene::registerObject(std::unique_ptr<GameObject> object) {
    object->m_sceneOrder = m_nextOrder++;
    m_objects.push_back(std::move(object));
}

void Scene::registerComponent(Component* component) {
    m_components.push_back(component);
    const unsigned passes = component->lifecyclePasses();
    if (passes & kPassUpdate) m_updaters.push_back(component);
    if (passes & kPassFixedUpdate) m_fixedUpdaters.push_back(component);
    if (passes & kPassLateUpdate) m_lateUpdaters.push_back(component);
}

void Scene::unregisterComponent(Component* component) {
    auto drop = [component](std::vector<Component*>& list) {
        list.erase(std::remove(list.begin(), list.end(), component), list.end());
    };
    drop(m_components);
    drop(m_updaters);
    drop(m_fixedUpdaters);
    drop(m_lateUpdaters);
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : m_objects) {
        if (!o->parent()) roots.push_back(o.get());
    }
    return roots;
}

void Scene::finishBuilding() {
    m_building = false;
    std::vector<GameObject*> all;
    all.reserve(m_objects.size());
    for (const auto& o : m_objects) all.push_back(o.get());
    m_waking = true;
    resumeLifecycleOf(all);
    m_waking = false;
}

void Scene::resumeLifecycle(const std::vector<GameObject*>& created) {
    if (m_suspended > 0) --m_suspended;
    resumeLifecycleOf(created);
}

void Scene::resumeLifecycleOf(const std::vector<GameObject*>& objects) {
    if (!runsLifecycle()) return;
    // An awake may destroy later objects of the list: destroys take effect at the end of the frame,
    // so the pointers stay valid and the flag tells which to skip. (No handle per object: a city
    // wakes tens of thousands at once.)
    for (GameObject* o : objects) {
        if (o->activeInHierarchy() && !o->isDestroyPending()) o->activateComponents();
    }
}

void Scene::runStarts() {
    if (m_pendingStart.empty()) return;
    std::vector<Component*> due;
    due.swap(m_pendingStart);
    for (std::size_t i = 0; i < due.size(); ++i) {
        Component* c = due[i];
        if (c->m_started || c->m_destroyPending || !c->m_enabledNotified) continue;
        c->m_started = true;
        c->start();
    }
}

namespace {

// One pass over the components that override it; the list may grow during the pass (instantiate),
// and those newcomers wait for their start.
template <class Fn>
void runPass(const std::vector<Component*>& list, Fn&& call) {
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        Component* c = list[i];
        if (c->isStartedAndLive()) call(*c);
    }
}

}  // namespace

void Scene::runUpdates() {
    runPass(m_updaters, [](Component& c) { c.update(); });
}

void Scene::runFixedUpdates() {
    runPass(m_fixedUpdaters, [](Component& c) { c.fixedUpdate(); });
}

void Scene::runLateUpdates() {
    runPass(m_lateUpdaters, [](Component& c) { c.lateUpdate(); });
}

void Scene::markDestroyed(GameObject* object) {
    if (object->m_destroyPending) return;
    object->m_destroyPending = true;
    m_destroyedObjects.push_back(object);
    m_hasDestroyed = true;
    m_needsCompaction = true;
    // No more updates or events for it; onDisable/onDestroy follow at the end of the frame.
    for (const auto& c : object->m_components) c->m_destroyPending = true;
    for (std::size_t i = 0; i < object->childCount(); ++i) markDestroyed(object->child(i));
}

void Scene::flushDestroyed() {
    auto byOrder = [](const GameObject* a, const GameObject* b) { return a->m_sceneOrder < b->m_sceneOrder; };
    // onDisable/onDestroy handlers may destroy more; repeat until quiet (bounded).
    for (int round = 0; round < 16 && m_hasDestroyed; ++round) {
        m_hasDestroyed = false;
        // Only the objects marked since the last round, in creation order (as a walk over every
        // object would meet them) without that walk.
        std::vector<GameObject*> marked;
        marked.swap(m_destroyedObjects);
        std::sort(marked.begin(), marked.end(), byOrder);
        std::vector<Component*> dying;
        for (GameObject* o : marked) {
            if (o->m_flushed) continue;
            o->m_flushed = true;
            m_flushedObjects.push_back(o);
            for (const auto& c : o->m_components) {
                c->m_destroyPending = true;
                dying.push_back(c.get());
            }
        }
        std::vector<Component*> single;
        single.swap(m_destroyedComponents);
        for (Component* c : single) {
            // Components destroyed alone leave their (surviving) object's list below.
            if (!c->gameObject().m_destroyPending) m_componentOwners.push_back(&c->gameObject());
            m_flushedComponents.push_back(c);
        }
        dying.insert(dying.end(), single.begin(), single.end());
        for (Component* c : dying) {
            Engine::get().stopRoutinesOf(*c);
            if (c->m_enabledNotified) {
                c->m_enabledNotified = false;
                c->onDisable();
            }
        }
        for (Component* c : dying) {
            if (c->m_awoken) c->onDestroy();
        }
    }
    // Most frames destroy nothing: then there is nothing to compact either.
    if (!m_needsCompaction) return;
    m_needsCompaction = false;
    // Objects still marked after the last round go without their handlers, as before.
    m_flushedObjects.insert(m_flushedObjects.end(), m_destroyedObjects.begin(), m_destroyedObjects.end());
    m_destroyedObjects.clear();

    // What leaves: single components and every component of a leaving object, also one a handler
    // added after the object's turn (it would otherwise stay listed after its object was deleted).
    // The lists are filtered by address, so the many that stay are not read.
    std::vector<const Component*> leaving(m_flushedComponents.begin(), m_flushedComponents.end());
    m_flushedComponents.clear();
    for (const GameObject* o : m_flushedObjects) {
        for (const auto& c : o->m_components) leaving.push_back(c.get());
    }
    std::sort(leaving.begin(), leaving.end());
    auto dead = [&leaving](const Component* c) { return std::binary_search(leaving.begin(), leaving.end(), c); };
    for (std::vector<Component*>* list :
         {&m_components, &m_updaters, &m_fixedUpdaters, &m_lateUpdaters, &m_pendingStart}) {
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    }
    for (GameObject* o : m_componentOwners) {
        auto& cs = o->m_components;
        cs.erase(std::remove_if(cs.begin(), cs.end(),
                                [](const std::unique_ptr<Component>& c) { return c->m_destroyPending; }),
                 cs.end());
    }
    m_componentOwners.clear();
    // Detach destroyed roots first so a surviving parent does not keep a child that is going.
    for (GameObject* o : m_flushedObjects) o->transform().detachFromParent();
    // By address again: the objects that stay are not read.
    std::sort(m_flushedObjects.begin(), m_flushedObjects.end());
    auto gone = [this](const std::unique_ptr<GameObject>& o) {
        return std::binary_search(m_flushedObjects.begin(), m_flushedObjects.end(), o.get());
    };
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(), gone), m_objects.end());
    m_flushedObjects.clear();
}

void Scene::clear() {
    if (m_live) {
        for (const auto& o : m_objects) {
            if (o->m_destroyPending) continue;
            o->m_destroyPending = true;
            m_destroyedObjects.push_back(o.get());
        }
        m_hasDestroyed = true;
        m_needsCompaction = true;
        flushDestroyed();
    }
    m_components.clear();
    m_updaters.clear();
    m_fixedUpdaters.clear();
    m_lateUpdaters.clear();
    m_pendingStart.clear();
    m_destroyedComponents.clear();
    m_componentOwners.clear();
    m_destroyedObjects.clear();
    m_flushedObjects.clear();
    m_flushedComponents.clear();
    m_objects.clear();
}

void Scene::moveTree(GameObject* object, Scene& target) {
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        for (std::size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
    }
    for (GameObject* o : tree) {
        auto it = std::find_if(m_objects.begin(), m_objects.end(), [o](const auto& p) { return p.get() == o; });
        if (it == m_objects.end()) continue;
        std::unique_ptr<GameObject> owned = std::move(*it);
        m_objects.erase(it);
        owned->m_scene = &target;
        owned->m_sceneOrder = target.m_nextOrder++;
        for (const auto& c : owned->m_components) {
            unregisterComponent(c.get());
            auto ps = std::find(m_pendingStart.begin(), m_pendingStart.end(), c.get());
            if (ps != m_pendingStart.end()) {
                m_pendingStart.erase(ps);
                target.m_pendingStart.push_back(c.get());
            }
            target.registerComponent(c.get());
        }
        target.m_objects.push_back(std::move(owned));
    }
}

}  // namespace engine
