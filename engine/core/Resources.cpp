/*
 * Keeps one table from resource name to builder and built template. Defining stores only the
 * builder; the first load runs it in the engine's template scene and keeps the root object, which
 * later loads reuse until the name is defined again or the table is cleared.
 */
#include "engine/core/Resources.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <map>

namespace engine {
namespace {

struct PrefabEntry {
    PrefabBuilder builder;
    Ref<GameObject> instance;  // the built template; empty until first load
};

std::map<std::string, PrefabEntry>& prefabs() {
    static std::map<std::string, PrefabEntry> table;
    return table;
}

}  // namespace

void Resources::define(const std::string& name, PrefabBuilder builder) {
    PrefabEntry& e = prefabs()[name];
    e.builder = std::move(builder);
    e.instance = nullptr;
}

bool Resources::has(const std::string& name) { return prefabs().count(name) != 0; }

GameObject* Resources::load(const std::string& name) {
    auto it = prefabs().find(name);
    if (it == prefabs().end()) {
        logWarn("resources", "no template named \"{}\"", name);
        return nullptr;
    }
    // Map entries do not move on insertion, so this reference survives a builder that defines or
    // loads other templates.
    PrefabEntry& e = it->second;
    if (!e.instance) {
        Engine& engine = Engine::get();
        Scene& store = engine.templateScene();
        engine.scenes().pushCreationScene(store);
        // "Enemies/AttackDino1" names the root "AttackDino1".
        const std::size_t leaf = name.find_last_of('/');
        GameObject* root = store.createObject(leaf == std::string::npos ? name : name.substr(leaf + 1));
        e.builder(*root);
        engine.scenes().popCreationScene();
        e.instance = root;
    }
    return e.instance.get();
}

void Resources::clear() { prefabs().clear(); }

}  // namespace engine
