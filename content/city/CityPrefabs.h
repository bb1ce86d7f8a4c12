#pragma once
// The city's prefabs: every smashable kind registered under the tag it carries (so `spawn House 3`
// finds it), plus the background buildings that stand firm and a few untagged decorations.
//
// Child layout the collision handler relies on:
//   OilTanker, House, Vehicle: child 0 "Wreck" (inactive) - fire, smoke and charred parts.
//   Electric_Boxes:            child 0 "Sparks" (inactive), child 1 "Box" (active, the intact box).
//   Fan:                       child 1 "Blades" (active, spinning).
//   People:                    a StateMachine with the trigger "DieAnim" and the game's PeopleRunning.
// Each prefab has one simple collider on its root and no Rigidbody (the game adds one on a hit).
#include "engine/core/GameObject.h"

#include <string>
#include <vector>

namespace content {

// The smashable kinds; each is both the template name and the root's tag.
inline const std::vector<std::string>& citySmashableNames() {
    static const std::vector<std::string> names = {
        "Tree_Palm", "Tree_Big",       "House",  "Home_Container", "OilTanker", "wood",   "StreetLight",
        "Fan",       "Electric_Boxes", "People", "Vehicle",        "Robot",     "breath", "Wall"};
    return names;
}
// Buildings that must not be smashed (layer kWalls, untagged, obstacle for the navigation mesh).
inline const std::vector<std::string>& cityBuildingNames() {
    static const std::vector<std::string> names = {"Building_Office", "Building_Apartment", "Building_Warehouse",
                                                   "Building_Shop", "Building_Crane"};
    return names;
}
// Untagged decorations without colliders.
inline const std::vector<std::string>& cityDecorNames() {
    static const std::vector<std::string> names = {"Bush", "Bench", "Flowerbed"};
    return names;
}

// Registers every city template with engine::Resources (call once per Engine, before levels load).
void registerCityPrefabs();
// True when `name` is one of the templates above.
bool isCityPrefab(const std::string& name);
// Repaints the parts named "Paint..." of an instance of `prefab` with colour scheme `variant`
// (any number; wraps), so one template gives cars, houses and containers of many colours.
void paintCityVariant(engine::GameObject& instance, const std::string& prefab, int variant);

}  // namespace content
