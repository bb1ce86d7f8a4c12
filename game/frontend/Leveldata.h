#pragma once
// One level of the menu's mission table: its picture and its four mission lines (an empty line
// marks a slot without a mission). Lines list the mission's kinds in the order of the brief's
// pictures, so line k always describes picture k.
#include "engine/ui/Sprite.h"

#include <array>
#include <string>

struct Leveldata {
    engine::Sprite lvlimage;
    std::array<std::string, 4> MissionData{};
};

// The mission table of the 15 city levels, level 1 first.
std::array<Leveldata, 15> cityMissionTable();
// The mission lines of the 10 forest levels, level 1 first (what each level asks the player to
// catch; two kinds may share a line when a level has more than four).
std::array<Leveldata, 10> forestMissionTable();
