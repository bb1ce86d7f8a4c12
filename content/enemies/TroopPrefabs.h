#pragma once
// The city's troops, built from primitives, each registered under the name that spawners, level
// layouts and the console's `spawn` use:
//   "Soldier"            a rifleman (SoldierController): idle, run, shoot and death clips on the
//                        integer "AnimCount", a muzzle flash, blood, a health bar, a map icon.
//   "Jeep"               an armed jeep (JeepController, tag "Vehicle"): spinning wheels, a gunner
//                        on a turning mounted gun whose shots are "JeepMuzzleFlash" copies; child 0
//                        is its wreck look, which the dinosaur's smash shows.
//   "Robot", "Robot_1".."Robot_6"
//                        a 10 m walking gun robot (Robot_AI) in six armour colours: walk and fall
//                        clips ("Forwards", "Dead2"), an aiming gun pair, armour plates that fly
//                        off when it blows up, a blast, a health bar.
//   "Drone"              a hovering drone (DroneController) with two turning cannons, spinning
//                        rotors, a health bar, an enemy marker and parts that fall when it blows up.
// Every unit stands on the ground at its origin, faces +Z, and lives on the enemies layer.
#include "engine/core/GameObject.h"

#include <string>
#include <vector>

namespace content {

inline constexpr const char* kSoldierPrefab = "Soldier";
inline constexpr const char* kJeepPrefab = "Jeep";
inline constexpr const char* kJeepMuzzleFlashPrefab = "JeepMuzzleFlash";
inline constexpr const char* kRobotPrefab = "Robot";
inline constexpr const char* kDronePrefab = "Drone";
// The robot designs that spawn points draw from ("Robot_1".."Robot_6").
inline constexpr int kRobotVariants = 6;

// Every template name above.
const std::vector<std::string>& troopPrefabNames();
// Defines every troop template with engine::Resources (replacing earlier definitions).
void registerTroopPrefabs();

void buildSoldier(engine::GameObject& root);
void buildJeep(engine::GameObject& root);
// `variant` 0 .. kRobotVariants - 1 picks the armour colour (others wrap).
void buildTroopRobot(engine::GameObject& root, int variant);
void buildDrone(engine::GameObject& root);

}  // namespace content
