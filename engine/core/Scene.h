#pragma once
// A scene owns its objects in creation order (the "scene order" the console's Type[N] uses).
// SceneManager knows the registered scene builders and swaps the loaded scene.
#include "engine/core/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene {
public:
    // `live` scenes run the lifecycle; the template store is a scene that never does.
    Scene(std::string name, int buildIndex, bool live = true);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    int buildIndex() const { return m_buildIndex; }
    bool isLive() const { return m_live; }
    // While building, lifecycle calls wait until finishBuilding (the scene set-up fills fields first).
    bool isBuilding() const { return m_building; }
    // Whether lifecycle calls happen right now (live, not building, not inside an instantiate).
    bool runsLifecycle() const { return m_live && !m_building && m_suspended == 0; }

    // A new root object.
    GameObject* createObject(const std::string& name);
    // Every object, roots and children, in creation order (destroyed ones leave at frame end).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }
    std::vector<GameObject*> rootObjects() const;
    // Every component in creation order.
    const std::vector<Component*>& components() const { return m_components; }

    // ---- Engine side ----
    void beginBuilding() { m_building = true; }
    // Awakes and enables everything built so far, in creation order.
    void finishBuilding();
    // Instantiate holds the lifecycle while it copies, then activates the copies in order.
    void suspendLifecycle() { ++m_suspended; }
    void resumeLifecycle(const std::vector<GameObject*>& created);
    // Starts due components, then runs one phase on every active, enabled, started component.
    void runStarts();
    void runUpdates();
    void runFixedUpdates();
    void runLateUpdates();
    // Removes what was destroyed this frame (onDestroy, then delete).
    void flushDestroyed();
    // Destroys everything (scene unload): onDisable, onDestroy, delete.
    void clear();

private:
    friend class GameObject;
    friend class Component;
    void registerObject(std::unique_ptr<GameObject> object);
    void registerComponent(Component* component);
    void unregisterComponent(Component* component);
    // Moves `object` and its subtree into `target` (dontDestroyOnLoad).
    void moveTree(GameObject* object, Scene& target);
    void markDestroyed(GameObject* object);
    void resumeLifecycleOf(const std::vector<GameObject*>& objects);

    std::string m_name;
    int m_buildIndex;
    bool m_live;
    bool m_building = false;
    bool m_hasDestroyed = false;     // a destroy is waiting for its onDisable/onDestroy
    bool m_needsCompaction = false;  // destroyed objects or components are still in the lists
    int m_suspended = 0;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<Component*> m_components;  // all, in creation order
    // The components whose type overrides each pass, in creation order.
    std::vector<Component*> m_updaters;
    std::vector<Component*> m_fixedUpdaters;
    std::vector<Component*> m_lateUpdaters;
    std::vector<Component*> m_pendingStart;
    std::vector<Component*> m_destroyedComponents;
    std::vector<GameObject*> m_componentOwners;  // surviving objects that lost a component this frame
};

// Progress of an asynchronous scene load: 0 → 0.9 when the new scene is built and waiting for
// activation, 1 when it is the active scene.
struct AsyncOperation {
    float progress = 0.0f;
    bool isDone = false;
    bool allowSceneActivation = true;
};

// Fills a new scene with its objects, the way a scene editor would.
using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    // Registers a scene under a name and build index (later registrations replace earlier ones).
    void registerScene(const std::string& name, int buildIndex, SceneBuilder builder);
    bool hasScene(const std::string& name) const;
    std::vector<std::string> sceneNames() const;

    // Replaces the active scene at the end of this frame. Unknown names log and do nothing.
    bool loadScene(const std::string& name);
    bool loadScene(int buildIndex);
    // Builds the scene on the next frame (progress 0.9) and activates it on the frame after, or
    // once allowSceneActivation is true. Null for an unknown scene.
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);

    // The loaded scene (never null once a scene has been loaded; an empty "Untitled" before).
    Scene& activeScene() { return *m_active; }
    // Holder of the objects that survive loads.
    Scene& persistentScene() { return *m_persistent; }
    // The scene objects are created in right now: one being built, else the active one.
    Scene& creationScene();
    // Engine side: objects made without a parent go into `scene` until the matching pop.
    void pushCreationScene(Scene& scene) { m_creationStack.push_back(&scene); }
    void popCreationScene() { m_creationStack.pop_back(); }
    // Scenes that run the lifecycle this frame: the survivors first, then the active scene.
    std::vector<Scene*> liveScenes();

    SceneManager();
    ~SceneManager();
    // Engine side: performs pending loads (end of frame).
    void processPendingLoads();
    bool hasPendingLoad() const { return !m_pending.empty() || m_staged != nullptr; }

private:
    struct Entry {
        std::string name;
        int buildIndex;
        SceneBuilder builder;
    };
    struct PendingLoad {
        const Entry* entry;
        std::shared_ptr<AsyncOperation> op;  // null for a synchronous load
    };
    const Entry* findEntry(const std::string& name) const;
    const Entry* findEntry(int buildIndex) const;
    std::unique_ptr<Scene> build(const Entry& entry);
    void activate(std::unique_ptr<Scene> scene);

    std::vector<Entry> m_entries;
    std::unique_ptr<Scene> m_active;
    std::unique_ptr<Scene> m_persistent;
    std::vector<PendingLoad> m_pending;
    std::unique_ptr<Scene> m_staged;  // built, waiting for activation
    std::shared_ptr<AsyncOperation> m_stagedOp;
    std::vector<Scene*> m_creationStack;
};

}  // namespace engine
