#pragma once
// The navigation mesh cache: a level's finished Detour mesh kept in a file, keyed by a hash of
// everything the build read, so a later load of the same level reads it back instead of building.
// Nothing in a file is trusted before its sizes, counts and checksum have been checked.
#include "engine/nav/NavMesh.h"

#include <cstdint>
#include <string>

class dtNavMesh;

namespace engine::navcache {

// Bumped when the file layout changes.
constexpr std::uint32_t kFormatVersion = 1;
// Bumped when NavMeshBuilder would make a different mesh from the same input.
constexpr std::uint32_t kBuilderVersion = 1;

// Hash of a build input: every setting that shapes the mesh (not the thread count), the geometry
// in its given order, plus the two versions above and Detour's own data version.
std::uint64_t inputKey(const NavBuildInput& input);

// `<folder>/<name>.bin`, with characters other than letters, digits, '-', '_' and '.' in `name`
// replaced by '_'.
std::string pathFor(const std::string& folder, const std::string& name);

enum class ReadStatus { Loaded, Missing, Rejected };

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    dtNavMesh* mesh = nullptr;  // owned by the caller (dtFreeNavMesh) when Loaded
    std::string reason;         // why a file was rejected ("stale: ...", "truncated: ...", ...)
};

// Reads the mesh at `path` if the file is whole, well formed and was made from input `key`.
ReadResult read(const std::string& path, std::uint64_t key);

// Writes `mesh` for input `key` to a temporary file beside `path` (creating the folder) and
// renames it into place, so a reader never sees half a file. False with `error` set.
bool write(const std::string& path, std::uint64_t key, const dtNavMesh& mesh, std::string& error);

}  // namespace engine::navcache
