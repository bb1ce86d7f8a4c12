#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

SceneManager::SceneManager()
    : m_active(std::make_unique<Scene>("Untitled", -1)), m_persistent(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

SceneManager::~SceneManager() {
    m_staged.reset();
    m_active.reset();
    m_persistent.reset();
}

void SceneManager::registerScene(const std::string& name, int buildIndex, SceneBuilder builder) {
    for (Entry& e : m_entries) {
        if (e.name == name) {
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
        logError("scene", "no scene with build index {} is registered; staying in \"{}\"", buildIndex, m_active->name());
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

std::unique_ptr<Scene> SceneManager::build(const Entry& entry) {
    auto scene = std::make_unique<Scene>(entry.name, entry.buildIndex);
    scene->beginBuilding();
    pushCreationScene(*scene);
    entry.builder(*scene);
    popCreationScene();
    return scene;
}

void SceneManager::activate(std::unique_ptr<Scene> scene) {
    logInfo("scene", "loading \"{}\"", scene->name());
    // The old scene goes first so its singletons are cleared before the new ones publish.
    m_active->clear();
    m_active = std::move(scene);
    m_active->finishBuilding();
}

void SceneManager::processPendingLoads() {
    if (m_staged && (!m_stagedOp || m_stagedOp->allowSceneActivation)) {
        auto op = std::move(m_stagedOp);
        activate(std::move(m_staged));
        if (op) {
            op->progress = 1.0f;
            op->isDone = true;
        }
    }
    if (m_pending.empty()) return;
    // Several requests in one frame: the last one wins, the others report done without effect.
    PendingLoad load = m_pending.back();
    for (std::size_t i = 0; i + 1 < m_pending.size(); ++i) {
        if (m_pending[i].op) {
            m_pending[i].op->progress = 1.0f;
            m_pending[i].op->isDone = true;
        }
    }
    m_pending.clear();
    if (!load.op) {
        if (m_staged) {
            m_staged.reset();
            if (m_stagedOp) m_stagedOp->isDone = true;
            m_stagedOp.reset();
        }
        activate(build(*load.entry));
        return;
    }
    m_staged = build(*load.entry);
    m_stagedOp = load.op;
    m_stagedOp->progress = 0.9f;
}

}  // namespace engine
