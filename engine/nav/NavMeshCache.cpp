/*
 * Saves a built Detour mesh to a file and loads it back as long as the level data and build
 * settings still match. inputKey folds settings, triangles and boxes into one 64-bit number; write
 * stores it in the header and read compares it before it looks at a tile. read runs its checks
 * from cheap to costly: file size, header, payload hash, mesh parameters, then validTile on each
 * tile before Detour receives it. A failed check gives a Rejected result with a reason, and the
 * partly filled mesh is freed. Header fields must keep the same order and widths in read, write
 * and kHeaderBytes.
 */
#include "engine/nav/NavMeshCache.h"

#include "DetourAlloc.h"
#include "DetourCommon.h"
#include "DetourNavMesh.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace engine::navcache {
namespace {

// File layout, native byte order (the order mark rejects files from other machines):
//   header (kHeaderBytes): magic[8], format u32, order mark u32, key u64, mesh origin f32[3],
//     tile width f32, tile height f32, max tiles i32, max polys i32, tile count i32,
//     payload bytes u64, payload hash u64
//   payload: per tile, its byte count u32 then Detour's tile data.
constexpr char kMagic[8] = {'D', 'I', 'N', 'O', 'N', 'A', 'V', '\0'};
// The four bytes all differ, so a machine of the opposite byte order reads this back as 0x04030201
// and the comparison in read fails.
constexpr std::uint32_t kOrderMark = 0x01020304u;
// One term per header field in file order, 72 bytes in total. read hashes the payload from this
// offset, so a field added to the header needs its term here.
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 8 + 12 + 4 + 4 + 4 + 4 + 4 + 8 + 8;
constexpr std::uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;  // far above any level; guards the allocation

constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Running 64-bit hash: each byte is XORed in, then the state is multiplied, so the order of the
// bytes matters. Numbers go in as their native bytes, which ties the result to the machine's byte
// order.
struct Hasher {
    std::uint64_t h = kFnvOffset;
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
    }
    void u32(std::uint32_t v) { bytes(&v, sizeof v); }
    void u64(std::uint64_t v) { bytes(&v, sizeof v); }
    // -0 and +0 hash alike: they place a box identically.
    void f32(float v) {
        // Under default rounding -0 + +0 gives +0, and other ordinary values keep their bits, so
        // only the zero's sign is lost.
        v += 0.0f;
        bytes(&v, sizeof v);
    }
    void vec3(const glm::vec3& v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
};

// Growing byte buffer that write uses twice: once for the payload, once for the whole file.
class Writer {
public:
    // Appends the object's own bytes, so the type of the argument decides the field's width in the
    // file. Pass fixed-width types without padding; Reader::get must use the same type.
    template <class T>
    void put(const T& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        m_bytes.insert(m_bytes.end(), p, p + sizeof(T));
    }
    void raw(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        m_bytes.insert(m_bytes.end(), p, p + n);
    }
    std::vector<unsigned char>& bytes() { return m_bytes; }

private:
    std::vector<unsigned char> m_bytes;
};

// Bounds-checked reads from a byte buffer.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}
    template <class T>
    bool get(T& v) {
        // m_at never passes m_size, so this subtraction cannot wrap, whereas m_at + sizeof(T)
        // could. On failure neither v nor the position changes.
        if (m_size - m_at < sizeof(T)) return false;
        std::memcpy(&v, m_data + m_at, sizeof(T));
        m_at += sizeof(T);
        return true;
    }
    bool raw(void* out, std::size_t n) {
        if (m_size - m_at < n) return false;
        std::memcpy(out, m_data + m_at, n);
        m_at += n;
        return true;
    }
    std::size_t left() const { return m_size - m_at; }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

std::uint64_t hashBytes(const unsigned char* data, std::size_t n) {
    Hasher h;
    h.bytes(data, n);
    return h.h;
}

bool finite(float v) { return std::isfinite(v); }

bool finiteAll(const float* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(v[i])) return false;
    }
    return true;
}

// Rounds up to a multiple of 4, as Detour does for each array in a tile: 5 becomes 8, and 8 stays
// 8.
std::size_t align4(std::size_t n) { return (n + 3u) & ~static_cast<std::size_t>(3u); }

// Checks one tile's data the way Detour will read it: every count against the byte size, every
// index against the array it points into (Detour itself trusts the counts in the header). `data`
// is Detour-allocated, so its arrays are aligned as Detour lays them out.
bool validTile(const unsigned char* data, std::size_t size, int maxPolys, std::string& why) {
    if (size < sizeof(dtMeshHeader)) {
        why = "smaller than a tile header";
        return false;
    }
    const auto* h = reinterpret_cast<const dtMeshHeader*>(data);
    if (h->magic != DT_NAVMESH_MAGIC || h->version != DT_NAVMESH_VERSION) {
        why = "not Detour tile data of this version";
        return false;
    }
    // This has to come before the sizes below: a negative count cast to size_t would become
    // enormous. Vertices stop at 0xffff because polygons index them with unsigned short, and
    // off-mesh connections must be absent because the size sum has no term for them.
    if (h->polyCount < 1 || h->polyCount > maxPolys || h->vertCount < 3 || h->vertCount > 0xffff ||
        h->maxLinkCount < 1 || h->detailMeshCount != h->polyCount || h->detailVertCount < 0 || h->detailTriCount < 0 ||
        h->bvNodeCount < 0 || h->offMeshConCount != 0) {
        why = "counts out of range";
        return false;
    }
    const std::size_t headerSize = align4(sizeof(dtMeshHeader));
    const std::size_t vertsSize = align4(sizeof(float) * 3 * static_cast<std::size_t>(h->vertCount));
    const std::size_t polysSize = align4(sizeof(dtPoly) * static_cast<std::size_t>(h->polyCount));
    const std::size_t linksSize = align4(sizeof(dtLink) * static_cast<std::size_t>(h->maxLinkCount));
    const std::size_t detailMeshesSize = align4(sizeof(dtPolyDetail) * static_cast<std::size_t>(h->detailMeshCount));
    const std::size_t detailVertsSize = align4(sizeof(float) * 3 * static_cast<std::size_t>(h->detailVertCount));
    const std::size_t detailTrisSize = align4(4 * static_cast<std::size_t>(h->detailTriCount));
    const std::size_t bvTreeSize = align4(sizeof(dtBVNode) * static_cast<std::size_t>(h->bvNodeCount));
    const std::size_t expected = headerSize + vertsSize + polysSize + linksSize + detailMeshesSize + detailVertsSize +
                                 detailTrisSize + bvTreeSize;
    // The match must be exact, so spare bytes are refused as well as missing ones. After this,
    // each array pointer computed below stays within data.
    if (expected != size) {
        why = "needs " + std::to_string(expected) + " bytes for its counts but has " + std::to_string(size);
        return false;
    }
    if (!finite(h->walkableHeight) || !finite(h->walkableRadius) || !finite(h->walkableClimb) ||
        !finiteAll(h->bmin, 3) || !finiteAll(h->bmax, 3) || !finite(h->bvQuantFactor)) {
        why = "has non-finite bounds";
        return false;
    }
    const unsigned char* at = data + headerSize;
    const auto* verts = reinterpret_cast<const float*>(at);
    at += vertsSize;
    const auto* polys = reinterpret_cast<const dtPoly*>(at);
    // Steps over the links without checking them, because addTile builds the link list anew.
    at += polysSize + linksSize;
    const auto* details = reinterpret_cast<const dtPolyDetail*>(at);
    at += detailMeshesSize;
    const auto* detailVerts = reinterpret_cast<const float*>(at);
    at += detailVertsSize;
    const unsigned char* tris = at;
    at += detailTrisSize;
    const auto* nodes = reinterpret_cast<const dtBVNode*>(at);

    if (!finiteAll(verts, 3 * static_cast<std::size_t>(h->vertCount)) ||
        !finiteAll(detailVerts, 3 * static_cast<std::size_t>(h->detailVertCount))) {
        why = "has non-finite vertices";
        return false;
    }
    for (int i = 0; i < h->polyCount; ++i) {
        const dtPoly& p = polys[i];
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON || p.getType() != DT_POLYTYPE_GROUND) {
            why = "polygon " + std::to_string(i) + " is malformed";
            return false;
        }
        for (int j = 0; j < p.vertCount; ++j) {
            const unsigned short nei = p.neis[j];
            // A neighbour in this tile is its index + 1; one in the next tile is a side 0-7.
            const bool neighbourOk = (nei & DT_EXT_LINK) ? (nei & 0xff) <= 7 : nei <= h->polyCount;
            if (p.verts[j] >= h->vertCount || !neighbourOk) {
                why = "polygon " + std::to_string(i) + " points outside the tile";
                return false;
            }
        }
        const dtPolyDetail& d = details[i];
        // The sums are done in 64 bits because the bases are 32-bit unsigned: a base near the
        // maximum plus a small count would wrap to a small number and pass.
        if (static_cast<std::uint64_t>(d.vertBase) + d.vertCount > static_cast<std::uint64_t>(h->detailVertCount) ||
            static_cast<std::uint64_t>(d.triBase) + d.triCount > static_cast<std::uint64_t>(h->detailTriCount)) {
            why = "detail mesh " + std::to_string(i) + " points outside the tile";
            return false;
        }
        // Detail triangles number the polygon's own corners first and its extra detail vertices
        // after them. With 5 corners and 2 detail vertices, indices 0 to 6 are valid. The fourth
        // byte of a triangle holds edge flags, not an index, so it is not compared.
        const int corners = p.vertCount + d.vertCount;
        for (unsigned t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = tris + 4 * (static_cast<std::size_t>(d.triBase) + t);
            if (tri[0] >= corners || tri[1] >= corners || tri[2] >= corners) {
                why = "detail triangle of polygon " + std::to_string(i) + " points outside it";
                return false;
            }
        }
    }
    for (int n = 0; n < h->bvNodeCount; ++n) {
        const int i = nodes[n].i;
        // A leaf names its polygon; an inner node's negative index is a jump over its subtree.
        const bool ok = i >= 0 ? i < h->polyCount : static_cast<std::int64_t>(n) - i <= h->bvNodeCount;
        if (!ok) {
            why = "bounding volume node " + std::to_string(n) + " points outside the tile";
            return false;
        }
    }
    return true;
}

// Lets the unique_ptr in read free the mesh, and the tiles it already owns, on every early return.
struct MeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};

ReadResult rejected(std::string reason) {
    ReadResult r;
    r.status = ReadStatus::Rejected;
    r.reason = std::move(reason);
    return r;
}

}  // namespace

// Any setting that changes the built mesh has to be hashed here, or read would accept a file made
// with the old value. Order counts: the same triangles listed differently give another key, which
// merely costs a rebuild.
std::uint64_t inputKey(const NavBuildInput& input) {
    Hasher h;
    h.u32(kFormatVersion);
    h.u32(kBuilderVersion);
    h.u32(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
    // The size of a polygon reference differs between 32-bit and 64-bit Detour builds, and so does
    // the layout of the links inside a tile.
    h.u32(static_cast<std::uint32_t>(sizeof(dtPolyRef)));
    const NavBuildSettings& s = input.settings;
    for (float v : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                    s.minRegionArea, s.mergeRegionArea, s.maxEdgeLength, s.maxSimplificationError,
                    s.detailSampleDistance, s.detailSampleMaxError}) {
        h.f32(v);
    }
    h.u32(static_cast<std::uint32_t>(s.tileSize));
    h.u64(input.vertices.size());
    for (const glm::vec3& v : input.vertices) h.vec3(v);
    h.u64(input.indices.size());
    for (std::uint32_t i : input.indices) h.u32(i);
    for (const std::vector<NavBox>* list : {&input.walkableBoxes, &input.obstacleBoxes}) {
        // The count marks where each list ends. Without it, moving the last walkable box to the
        // front of the obstacles would feed in the same bytes and give the same key.
        h.u64(list->size());
        for (const NavBox& b : *list) {
            h.vec3(b.center);
            h.vec3(b.halfExtents);
            h.f32(b.rotation.x);
            h.f32(b.rotation.y);
            h.f32(b.rotation.z);
            h.f32(b.rotation.w);
        }
    }
    return h.h;
}

// Replaces each byte outside the kept set, path separators included, so the name adds no
// subfolder: "Level 1/b" becomes "Level_1_b.bin". Different names can share a file, as "a b" and
// "a_b" do; the key then tells their contents apart.
std::string pathFor(const std::string& folder, const std::string& name) {
    std::string file = name;
    for (char& c : file) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.';
        if (!keep) c = '_';
    }
    return (std::filesystem::path(folder) / (file + ".bin")).string();
}

ReadResult read(const std::string& path, std::uint64_t key) {
    std::error_code ec;
    // A file that does not exist is not a rejection: the caller gets a default ReadResult without
    // a reason.
    if (!std::filesystem::exists(path, ec)) return ReadResult{};
    const std::uintmax_t fileSize = std::filesystem::file_size(path, ec);
    if (ec) return rejected("unreadable: " + ec.message());
    if (fileSize < kHeaderBytes) {
        return rejected("truncated: " + std::to_string(fileSize) + " bytes, a header alone takes " +
                        std::to_string(kHeaderBytes));
    }
    if (fileSize > kMaxFileBytes) return rejected("implausibly large: " + std::to_string(fileSize) + " bytes");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(fileSize));
    {
        std::ifstream in(path, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
            return rejected("unreadable: the read stopped short");
        }
    }

    Reader r(bytes.data(), bytes.size());
    char magic[8] = {};
    std::uint32_t format = 0, order = 0;
    std::uint64_t fileKey = 0, payloadBytes = 0, payloadHash = 0;
    dtNavMeshParams params{};
    std::int32_t tileCount = 0;
    // The results of these reads can be ignored because the buffer was shown above to hold at
    // least kHeaderBytes.
    r.raw(magic, sizeof magic);
    r.get(format);
    r.get(order);
    r.get(fileKey);
    r.raw(params.orig, sizeof params.orig);
    r.get(params.tileWidth);
    r.get(params.tileHeight);
    r.get(params.maxTiles);
    r.get(params.maxPolys);
    r.get(tileCount);
    r.get(payloadBytes);
    r.get(payloadHash);
    if (std::memcmp(magic, kMagic, sizeof magic) != 0) return rejected("foreign: not a navigation cache");
    // Tested before format and key, since with swapped bytes both would look wrong and the file
    // would be reported as stale instead of foreign.
    if (order != kOrderMark) return rejected("foreign: written on a machine of another byte order");
    if (format != kFormatVersion) {
        return rejected("stale: format version " + std::to_string(format) + ", this game reads " +
                        std::to_string(kFormatVersion));
    }
    if (fileKey != key) return rejected("stale: made from other level data or build settings");
    // With 100 bytes left, a header that says 120 means a truncated file, and one that says 80
    // means a corrupt one.
    if (payloadBytes != r.left()) {
        return rejected((payloadBytes > r.left() ? "truncated: " : "corrupt: ") + std::to_string(r.left()) +
                        " bytes of tiles, the header says " + std::to_string(payloadBytes));
    }
    if (hashBytes(bytes.data() + kHeaderBytes, r.left()) != payloadHash) return rejected("corrupt: checksum mismatch");
    // Detour packs tile and polygon indices into 22 bits of a reference.
    if (!finiteAll(params.orig, 3) || !(params.tileWidth > 0.0f) || !(params.tileHeight > 0.0f) ||
        !finite(params.tileWidth) || !finite(params.tileHeight) || params.maxTiles < 1 || params.maxTiles > (1 << 22) ||
        params.maxPolys < 1 || params.maxPolys > (1 << 22) || tileCount < 1 || tileCount > params.maxTiles) {
        return rejected("corrupt: mesh parameters out of range");
    }

    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    // Limits that pass one by one can still fail together here. With 32-bit references Detour
    // wants at least 10 bits for the salt, so 4096 tiles (12 bits) with 2048 polygons (11 bits)
    // leave 9 and are refused.
    if (!mesh || dtStatusFailed(mesh->init(&params))) return rejected("corrupt: Detour refused the mesh parameters");
    for (std::int32_t t = 0; t < tileCount; ++t) {
        std::uint32_t size = 0;
        if (!r.get(size) || size > r.left())
            return rejected("corrupt: tile " + std::to_string(t) + " runs past the end");
        auto* data =
            static_cast<unsigned char*>(dtAlloc(static_cast<int>(std::max<std::uint32_t>(size, 1)), DT_ALLOC_PERM));
        if (!data) return rejected("unreadable: out of memory");
        r.raw(data, size);
        std::string why;
        if (!validTile(data, size, params.maxPolys, why)) {
            dtFree(data);
            return rejected("corrupt: tile " + std::to_string(t) + " " + why);
        }
        // With DT_TILE_FREE_DATA the mesh owns data once addTile succeeds. On failure it stays
        // ours, hence the dtFree below.
        if (dtStatusFailed(mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return rejected("corrupt: Detour refused tile " + std::to_string(t));
        }
    }
    // Catches a tile count lower than the number of tiles stored, which the checksum misses
    // because it does not cover the header.
    if (r.left() != 0) return rejected("corrupt: " + std::to_string(r.left()) + " bytes after the last tile");
    ReadResult out;
    out.status = ReadStatus::Loaded;
    // From here on the caller owns the mesh.
    out.mesh = mesh.release();
    return out;
}

// Builds the payload first, because the header carries its tile count, size and hash. On failure
// it returns false with the cause in error, and a file already at path is left as it was.
bool write(const std::string& path, std::uint64_t key, const dtNavMesh& mesh, std::string& error) {
    Writer payload;
    std::int32_t tiles = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // getMaxTiles counts slots, not tiles, so unused ones are skipped and the stored count can
        // be lower than maxTiles.
        if (!tile || !tile->header || !tile->data || tile->dataSize <= 0) continue;
        payload.put(static_cast<std::uint32_t>(tile->dataSize));
        payload.raw(tile->data, static_cast<std::size_t>(tile->dataSize));
        ++tiles;
    }
    const std::vector<unsigned char>& body = payload.bytes();
    const dtNavMeshParams* params = mesh.getParams();
    Writer file;
    file.raw(kMagic, sizeof kMagic);
    file.put(kFormatVersion);
    file.put(kOrderMark);
    file.put(key);
    file.raw(params->orig, sizeof params->orig);
    file.put(params->tileWidth);
    file.put(params->tileHeight);
    // The casts fix these at 32 bits, as read expects and kHeaderBytes counts.
    file.put(static_cast<std::int32_t>(params->maxTiles));
    file.put(static_cast<std::int32_t>(params->maxPolys));
    file.put(tiles);
    file.put(static_cast<std::uint64_t>(body.size()));
    file.put(hashBytes(body.data(), body.size()));
    file.raw(body.data(), body.size());

    const std::filesystem::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) {
            error = "cannot create the folder: " + ec.message();
            return false;
        }
    }
    // Unique per writer, so two builds of one level never write into the same temporary file.
    const std::string temp =
        path + ".tmp" +
        std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()) ^
                       static_cast<std::size_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot create " + temp;
            return false;
        }
        out.write(reinterpret_cast<const char*>(file.bytes().data()),
                  static_cast<std::streamsize>(file.bytes().size()));
        // Closing flushes the last buffered bytes, so a full disk may only show up now; the stream
        // has to be tested after this call.
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            error = "cannot write " + temp;
            return false;
        }
    }
    // The temporary file lies in the target's folder, so the rename stays within one file system.
    // The final name never refers to a half-written file.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = "cannot rename the new file into place";
        return false;
    }
    return true;
}

}  // namespace engine::navcache
