#pragma once
// The city's armour and what blows up, built from primitives, each a template under the name the
// level data and the spawn points use:
//   "Tanker"        chasing tank (TanksAi), tag "militarytanker": the turret and cannon turn; at
//                   death the turret and the jerrycans fly off.
//   "Jeep Launcher" rocket-launcher truck (TanksAi, IsRocketLauncher), tag "militarytanker": keeps
//                   its distance and lobs a rocket every 3 s.
//   "GunPost"       fixed gun emplacement behind sandbags (TanksAi, IsFixedPostion), "militarytanker".
//   "wallstatue"    statue on a pedestal (TanksAi with no gun), breaks apart at zero health.
//   "MailBox"       mail box (TanksAi with no gun); its lid flies and letters scatter.
//   "TowerGun"      a concrete tower with a twin gun on top (TowerGunsAi).
//   "Barrel"        explosive barrel (BarrelBlast), tag "Barrel", with a marker arrow.
//   "RdxBox"        explosive crate (Hit_Rdx), tag "rdxBox": crates near a blowing one are thrown.
//   "EnergyPickup"  energy pick-up (Hit_Rdx, IsLivesEnergy_obj): a glowing battery.
// Health bars face the camera; blasts, smoke, muzzle flashes and debris are particles and thrown
// bodies; shots and blasts sound from the synthesiser. Loose parts and debris sit on the hit layer,
// which bullets pass through.
#include "engine/core/GameObject.h"

#include <string>
#include <vector>

namespace content {

// The template names above, in that order.
const std::vector<std::string>& vehiclePrefabNames();

// Defines every template above with engine::Resources (replacing earlier ones).
void registerVehiclePrefabs();
// The same, only for names not defined yet (tests that cleared the resources).
void ensureVehiclePrefabs();

}  // namespace content
