#pragma once
// Named templates ("prefabs"): a builder makes the template tree once, in a scene that never runs
// the lifecycle; instantiate copies it into the active scene.
#include "engine/core/GameObject.h"

#include <functional>
#include <string>

namespace engine {

// Fills the template's root object (name already set) with children and components.
using PrefabBuilder = std::function<void(GameObject& root)>;

class Resources {
public:
    // Registers a template under a resource name ("Enemies/AttackDino1"); replaces an earlier one.
    static void define(const std::string& name, PrefabBuilder builder);
    static bool has(const std::string& name);
    // The template object (built on first use), or null with a log line when unknown.
    static GameObject* load(const std::string& name);
    // Forgets every template (tests).
    static void clear();
};

}  // namespace engine
