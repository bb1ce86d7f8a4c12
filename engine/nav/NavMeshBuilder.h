#pragma once
// Recast side of NavMesh: voxelises the input tile by tile and packs the tiles into a Detour mesh.
#include "engine/nav/NavMesh.h"

namespace engine::navbuild {

// Poly flag every walkable polygon carries (the query filters include it).
constexpr unsigned short kWalkFlag = 1;

// A tiled Detour mesh of `input`, or null (with a log line) when nothing walkable came out.
dtNavMesh* buildTiledMesh(const NavBuildInput& input, NavBuildStats& stats);

}  // namespace engine::navbuild
