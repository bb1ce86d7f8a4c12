#pragma once
// Recast side of NavMesh: voxelises the input tile by tile and packs the tiles into a Detour mesh.
#include "engine/nav/NavMesh.h"

#include <atomic>

namespace engine::navbuild {

// Poly flag every walkable polygon carries (the query filters include it).
constexpr unsigned short kWalkFlag = 1;

// Lets another thread follow and stop a build (NavBuildJob).
struct BuildControl {
    std::atomic<bool> cancel{false};  // set to stop: the build ends at its next tile and makes nothing
    std::atomic<int> tilesDone{0};    // tiles finished so far
    std::atomic<int> tilesTotal{0};   // tiles of the grid, 0 until known
};

// A tiled Detour mesh of `input`, or null (with a log line) when nothing walkable came out.
// `control` (optional) reports progress and can stop the build; a stopped build logs nothing more.
dtNavMesh* buildTiledMesh(const NavBuildInput& input, NavBuildStats& stats, BuildControl* control = nullptr);

// Cores this process may run on (its CPU affinity where the system tells, else the core count).
int availableCores();

}  // namespace engine::navbuild
