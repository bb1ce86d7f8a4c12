/*
 * Registers scene builders by name and index, queues load requests and carries them out in
 * processPendingLoads. A request only joins m_pending; the next processing keeps the last one and
 * builds its scene. A synchronous load is built and activated in that same call, while an
 * asynchronous one runs its steps within a budget over one or more calls, then sits in m_staged
 * until a later call activates it. Builds share m_steps, so one under way is dropped before
 * another starts.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

SceneManager::SceneManager()
    : m_active(std::make_unique<Scene>("Untitled", -1)),
      m_persistent(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

SceneManager::~SceneManager() {
    // Live scenes run their onDisable and onDestroy handlers as they go, so the persistent scene
    // goes last and stays reachable for the active scene's handlers. Left to member order, it
    // would go before the active one.
    m_steps.reset();
    m_building.reset();
    m_staged.reset();
    m_active.reset();
    m_persistent.reset();
}

void SceneManager::registerScene(const std::string& name, int buildIndex, SceneBuilder builder) {
    for (Entry& e : m_entries) {
        if (e.name == name) {
            // Replaced in place, so a load already queued for this entry uses the new builder.
            e.buildIndex = buildIndex;
            e.builder = std::move(builder);
            return;
        }
    }
    m_entries.push_back({name, buildIndex, std::move(builder)});
}

bool SceneManager::hasScene(const std::string& name) const { return findEntry(name) != nullptr; }

std::vector<std::string> SceneManager::sceneNames() const {
    std::vector<std::string> names;
    for (const Entry& e : m_entries) names.push_back(e.name);
    return names;
}

const SceneManager::Entry* SceneManager::findEntry(const std::string& name) const {
    for (const Entry& e : m_entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

// Only names are kept unique: when two entries share a build index, the earlier in the list is
// found.
const SceneManager::Entry* SceneManager::findEntry(int buildIndex) const {
    for (const Entry& e : m_entries) {
        if (e.buildIndex == buildIndex) return &e;
    }
    return nullptr;
}

bool SceneManager::loadScene(const std::string& name) {
    const Entry* e = findEntry(name);
    if (!e) {
        logError("scene", "no scene named \"{}\" is registered; staying in \"{}\"", name, m_active->name());
        return false;
    }
    m_pending.push_back({e, nullptr});
    return true;
}

bool SceneManager::loadScene(int buildIndex) {
    const Entry* e = findEntry(buildIndex);
    if (!e) {
        logError("scene", "no scene with build index {} is registered; staying in \"{}\"", buildIndex,
                 m_active->name());
        return false;
    }
    m_pending.push_back({e, nullptr});
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name) {
    const Entry* e = findEntry(name);
    if (!e) {
        logError("scene", "no scene named \"{}\" is registered; async load ignored", name);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    m_pending.push_back({e, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex) {
    const Entry* e = findEntry(buildIndex);
    if (!e) {
        logError("scene", "no scene with build index {} is registered; async load ignored", buildIndex);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    m_pending.push_back({e, op});
    return op;
}

Scene& SceneManager::creationScene() { return m_creationStack.empty() ? *m_active : *m_creationStack.back(); }

std::vector<Scene*> SceneManager::liveScenes() { return {m_persistent.get(), m_active.get()}; }

void SceneBuildSteps::add(std::function<void()> step, float cost) {
    Step s;
    s.run = std::move(step);
    s.cost = std::max(0.0f, cost);
    m_totalCost += s.cost;
    if (m_inStep) {
        // With step 2 running, m_insertAt starts at 3: its first new step lands at 3, the second
        // at 4, and the old step 3 moves to 5.
        m_steps.insert(m_steps.begin() + static_cast<std::ptrdiff_t>(m_insertAt++), std::move(s));
    } else {
        m_steps.push_back(std::move(s));
    }
}

void SceneBuildSteps::wait(std::function<bool()> done, std::function<void()> finish, float cost,
                           std::function<float()> progress) {
    add(nullptr, cost);
    // add() has already moved m_insertAt past the new entry, so the entry sits one before it. Its
    // null run is what marks it as a wait.
    Step& s = m_inStep ? m_steps[m_insertAt - 1] : m_steps.back();
    s.done = std::move(done);
    s.finish = std::move(finish);
    s.progress = std::move(progress);
}

float SceneBuildSteps::progress() const {
    // With no cost declared there is nothing to divide by: 0 until the last step has run, then 1.
    if (m_totalCost <= 0.0f) return finished() ? 1.0f : 0.0f;
    float done = m_doneCost;
    // A wait under way counts for the share of its work done so far.
    if (!finished() && !m_steps[m_next].run && m_steps[m_next].progress) {
        done += m_steps[m_next].cost * std::clamp(m_steps[m_next].progress(), 0.0f, 1.0f);
    }
    return std::clamp(done / m_totalCost, 0.0f, 1.0f);
}

std::unique_ptr<Scene> SceneManager::beginBuild(const Entry& entry) {
    auto scene = std::make_unique<Scene>(entry.name, entry.buildIndex);
    scene->beginBuilding();
    m_steps = std::make_unique<SceneBuildSteps>();
    pushCreationScene(*scene);
    // buildSteps() returns the queue only while this is set. m_inStep stays false here, so the
    // builder's steps are appended in order.
    m_stepping = true;
    entry.builder(*scene);
    m_stepping = false;
    popCreationScene();
    return scene;
}

bool SceneManager::runBuildSteps(Scene& scene, bool all) {
    using Clock = std::chrono::steady_clock;
    SceneBuildSteps& steps = *m_steps;
    const bool unlimited = all || m_budget.milliseconds <= 0.0f;
    // Waits are polled only under a measured budget; an unlimited run has to finish them at once,
    // or a synchronous load would return half built.
    const bool measured = !unlimited && m_budget.measured;
    const Clock::time_point started = Clock::now();
    float spent = 0.0f;  // declared cost run this frame
    bool ranOne = false;
    pushCreationScene(scene);
    m_stepping = true;
    while (!steps.finished()) {
        const float cost = steps.m_steps[steps.m_next].cost;
        // Every frame makes some progress: the budget is checked from the second step on.
        if (ranOne && !unlimited) {
            const float elapsedMs = std::chrono::duration<float, std::milli>(Clock::now() - started).count();
            // By declared cost, a budget of 10 with steps of 6, 3 and 5 runs the first two (9) and
            // leaves the third, since 14 is over. By time, a step may start while any budget is
            // left, so a frame can overrun by that step.
            if (measured ? elapsedMs >= m_budget.milliseconds : spent + cost > m_budget.milliseconds) break;
        }
        if (!steps.m_steps[steps.m_next].run) {
            SceneBuildSteps::Step& wait = steps.m_steps[steps.m_next];
            if (!wait.done()) {
                // The wait stays at m_next and is asked again on the next call.
                if (measured) break;
                wait.finish();
            }
        } else {
            // Moved out: the step may queue more, which can move the list.
            std::function<void()> run = std::move(steps.m_steps[steps.m_next].run);
            steps.m_insertAt = steps.m_next + 1;
            steps.m_inStep = true;
            run();
            steps.m_inStep = false;
        }
        steps.m_doneCost += cost;
        spent += cost;
        ++steps.m_next;
        ranOne = true;
    }
    m_stepping = false;
    popCreationScene();
    return steps.finished();
}

std::unique_ptr<Scene> SceneManager::build(const Entry& entry) {
    std::unique_ptr<Scene> scene = beginBuild(entry);
    runBuildSteps(*scene, true);
    m_steps.reset();
    return scene;
}

void SceneManager::abandonBuild() {
    if (!m_building) return;
    logInfo("scene", "dropping the half-built scene \"{}\" for a newer load", m_building->name());
    m_steps.reset();
    m_building.reset();
    if (m_buildingOp) {
        // Reported done although the scene never became active, so that callers polling isDone do
        // not wait forever.
        m_buildingOp->progress = 1.0f;
        m_buildingOp->isDone = true;
    }
    m_buildingOp.reset();
}

void SceneManager::activate(std::unique_ptr<Scene> scene) {
    logInfo("scene", "loading \"{}\"", scene->name());
    // The old scene goes first so its singletons are cleared before the new ones publish.
    m_active->clear();
    // Swapped in before finishBuilding, so awake and onEnable calls already get the new scene from
    // activeScene().
    m_active = std::move(scene);
    m_active->finishBuilding();
#if defined(__GLIBC__)
    // The old scene's objects, meshes and pictures went back to the heap in pieces scattered
    // between the new scene's: hand their whole pages back to the system (several MB after a
    // level replaces the menu and its loading page).
    malloc_trim(0);
#endif
}

void SceneManager::processPendingLoads() {
    // Handled before this call's build work, so a scene staged below waits at least until the next
    // call, and callers can see progress 0.9 in between.
    if (m_staged && (!m_stagedOp || m_stagedOp->allowSceneActivation)) {
        auto op = std::move(m_stagedOp);
        activate(std::move(m_staged));
        if (op) {
            op->progress = 1.0f;
            op->isDone = true;
        }
    }
    if (!m_pending.empty()) {
        // Several requests in one frame: the last one wins, the others report done without effect.
        PendingLoad load = m_pending.back();
        for (std::size_t i = 0; i + 1 < m_pending.size(); ++i) {
            if (m_pending[i].op) {
                m_pending[i].op->progress = 1.0f;
                m_pending[i].op->isDone = true;
            }
        }
        // Cleared before building, so a load requested by the builder or an awake call is kept for
        // the next call.
        m_pending.clear();
        abandonBuild();
        if (m_staged) {
            m_staged.reset();
            if (m_stagedOp) {
                m_stagedOp->progress = 1.0f;
                m_stagedOp->isDone = true;
            }
            m_stagedOp.reset();
        }
        if (!load.op) {
            activate(build(*load.entry));
            return;
        }
        m_building = beginBuild(*load.entry);
        m_buildingOp = load.op;
    }
    if (!m_building) return;
    // The first steps run in the same call as the builder; a build that queued none is staged at
    // once.
    if (runBuildSteps(*m_building, false)) {
        m_steps.reset();
        m_staged = std::move(m_building);
        m_stagedOp = std::move(m_buildingOp);
        m_stagedOp->progress = 0.9f;
    } else {
        // Never backwards, although steps queuing more can lower the share done.
        m_buildingOp->progress = std::max(m_buildingOp->progress, 0.9f * m_steps->progress());
    }
}

}  // namespace engine
