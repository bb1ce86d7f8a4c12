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
    // True while finishBuilding wakes what the build made: an onEnable can tell an object that
    // arrives with its scene (built in place, not moved since) from one made in play.
    bool isWaking() const { return m_waking; }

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
    bool m_waking = false;           // finishBuilding is running the wake-up calls
    bool m_hasDestroyed = false;     // a destroy is waiting for its onDisable/onDestroy
    bool m_needsCompaction = false;  // destroyed objects or components are still in the lists
    int m_suspended = 0;
    std::vector<std::unique_ptr<GameObject>> m_objects;  // ascending m_sceneOrder
    std::uint64_t m_nextOrder = 1;
    // Marked for destruction and not yet given their onDisable/onDestroy, in marking order.
    std::vector<GameObject*> m_destroyedObjects;
    // Given them this frame, waiting to leave the lists at the end of it.
    std::vector<GameObject*> m_flushedObjects;
    std::vector<Component*> m_flushedComponents;  // destroyed alone, waiting likewise
    std::vector<Component*> m_components;         // all, in creation order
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

// The rest of a scene's build cut into steps, so an asynchronous load can spread it over frames
// (the loading page keeps drawing) while a synchronous load runs it all at once. A builder (and
// any step) queues them through SceneManager::buildSteps().
class SceneBuildSteps {
public:
    // Queues `step` after those queued so far; steps queued while a step runs go right after it,
    // in the order queued. `cost`: estimated milliseconds of work, its share of the progress and,
    // in deterministic runs, of the frame budget.
    void add(std::function<void()> step, float cost = 1.0f);
    // Queues a wait for work done elsewhere (a worker thread): later steps and the activation wait
    // until `done()` is true, asked once a frame; `finish()` blocks until it is (synchronous loads
    // and deterministic runs call it instead of waiting). `progress()` (optional, 0..1) lets the
    // load's progress move while it waits.
    void wait(std::function<bool()> done, std::function<void()> finish, float cost = 1.0f,
              std::function<float()> progress = {});
    // Share of the queued cost done so far, 0..1 (may step back when steps queue more).
    float progress() const;
    bool finished() const { return m_next >= m_steps.size(); }

private:
    friend class SceneManager;
    struct Step {
        std::function<void()> run;  // null for a wait
        std::function<bool()> done;
        std::function<void()> finish;
        std::function<float()> progress;
        float cost = 1.0f;
    };
    std::vector<Step> m_steps;
    std::size_t m_next = 0;      // first step not run yet
    std::size_t m_insertAt = 0;  // where a step queued by the running step goes
    bool m_inStep = false;
    float m_totalCost = 0.0f;
    float m_doneCost = 0.0f;
};

// How much of a staged build an asynchronous load runs per frame.
struct SceneBuildBudget {
    float milliseconds = 0.0f;  // per frame; 0 runs the whole build in the frame it starts
    // true: the steps' wall-clock time counts and waits are asked once a frame; false: their
    // declared costs count and waits finish at once, so a load takes the same frames on every
    // machine (headless runs).
    bool measured = false;
};

class SceneManager {
public:
    // Registers a scene under a name and build index (later registrations replace earlier ones).
    void registerScene(const std::string& name, int buildIndex, SceneBuilder builder);
    bool hasScene(const std::string& name) const;
    std::vector<std::string> sceneNames() const;

    // Replaces the active scene at the end of this frame. Unknown names log and do nothing.
    bool loadScene(const std::string& name);
    bool loadScene(int buildIndex);
    // Builds the scene at the end of this frame (progress 0.9) and activates it at the end of the
    // next, or once allowSceneActivation is true. A build with steps runs them within the build
    // budget over the frames in between (progress 0 to 0.9). Null for an unknown scene.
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
    bool hasPendingLoad() const { return !m_pending.empty() || m_staged != nullptr || m_building != nullptr; }

    // The steps of the build under way, for its builder and its steps to queue more; null unless
    // a builder or a step is running.
    SceneBuildSteps* buildSteps() { return m_stepping ? m_steps.get() : nullptr; }
    // How much of a staged build an asynchronous load runs per frame (default: all at once).
    void setBuildBudget(const SceneBuildBudget& budget) { m_budget = budget; }
    const SceneBuildBudget& buildBudget() const { return m_budget; }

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
    // Makes the scene and runs its builder; its steps wait in m_steps.
    std::unique_ptr<Scene> beginBuild(const Entry& entry);
    // Runs steps of the build under way into `scene`: all of them, or this frame's budget; true
    // when none is left.
    bool runBuildSteps(Scene& scene, bool all);
    // Drops a staged build under way; its operation reports done.
    void abandonBuild();
    void activate(std::unique_ptr<Scene> scene);

    std::vector<Entry> m_entries;
    std::unique_ptr<Scene> m_active;
    std::unique_ptr<Scene> m_persistent;
    std::vector<PendingLoad> m_pending;
    std::unique_ptr<Scene> m_staged;  // built, waiting for activation
    std::shared_ptr<AsyncOperation> m_stagedOp;
    std::unique_ptr<Scene> m_building;  // an asynchronous load's scene, its steps still running
    std::shared_ptr<AsyncOperation> m_buildingOp;
    std::unique_ptr<SceneBuildSteps> m_steps;  // of the build under way
    bool m_stepping = false;                   // a builder or a step is running
    SceneBuildBudget m_budget;
    std::vector<Scene*> m_creationStack;
};

}  // namespace engine
