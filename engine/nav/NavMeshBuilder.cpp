/*
 * Turns world-space triangles and boxes into a tiled Detour navigation mesh by way of Recast's
 * voxel pipeline. buildTiledMesh runs the passes in a fixed order, since each needs the one
 * before: geometry is gathered with its bounds, the bounds get their height, Recast's settings are
 * derived, the tile grid is chosen, and geometry is binned into tiles. The tiles are then built on
 * worker threads that share only read-only input, an atomic counter and the optional BuildControl,
 * each tile writing its own result slot. Finally one thread hands the tile data to a single
 * dtNavMesh, which the caller owns.
 */
#include "engine/nav/NavMeshBuilder.h"

#include "engine/core/Log.h"

#include "DetourNavMesh.h"
#include "DetourNavMeshBuilder.h"
#include "Recast.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace engine::navbuild {
namespace {

// Voxelising notes. Triangles are rasterised as Recast expects. Boxes are filled as solid columns
// (one span per voxel column, from where the vertical line through the column centre enters the box
// to where it leaves), so the ground under a building is buried inside the building's span and can
// never show up as a walkable floor inside it. Obstacles are added after the ledge filters, their
// columns are nulled, and they are grown by half a voxel diagonal so a wall thinner than a voxel
// still blocks.

struct RcHeightfieldDeleter {
    // Recast objects come from Recast's own allocator, so they must go back through its free
    // functions, not delete. Held in unique_ptr with these deleters, they are released on every
    // early return of buildTile.
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct RcCompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct RcContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct RcPolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct RcDetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// A box prepared for column filling.
struct PreparedBox {
    glm::vec3 center{0.0f};
    // Never negative: prepare takes the absolute value of the input and then adds the growth of
    // obstacles.
    glm::vec3 half{0.0f};
    glm::vec3 axes[3]{};  // world directions of the box's x, y, z
    // World-aligned bounds of the turned box, growth included; binIntoTiles and rasterizeBox use
    // them to limit the tiles and voxel columns they visit.
    glm::vec3 aabbMin{0.0f};
    glm::vec3 aabbMax{0.0f};
    bool obstacle = false;
};

// Filled once by gatherGeometry and then only read, which lets all tile workers share it without a
// lock. The triangle arrays run in parallel: triangle t has its corners at triVerts[9 * t] and its
// area and bounds at index t.
struct Geometry {
    std::vector<float> triVerts;            // nine floats per triangle
    std::vector<unsigned char> triAreas;    // one per triangle
    std::vector<glm::vec3> triMin, triMax;  // per triangle bounds
    std::vector<PreparedBox> boxes;         // walkable first, then obstacles
};

// Indices into the arrays of Geometry. A triangle or box near a tile edge is listed in several
// jobs, because each tile also voxelises a border around itself.
struct TileJob {
    std::vector<int> tris;
    std::vector<int> boxes;
};

// Null data with failed unset means an empty tile, which is normal; failed marks a tile that
// should have been built and was not. The data comes from Detour's allocator and belongs to the
// holder until addTile succeeds, so it must otherwise be released with dtFree.
struct TileResult {
    unsigned char* data = nullptr;
    int size = 0;
    int polys = 0;
    bool failed = false;
};

NavBuildSettings sanitize(const NavBuildSettings& in) {
    NavBuildSettings s = in;
    const NavBuildSettings d;
    auto positive = [](const char* name, float& value, float fallback) {
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // replaced too.
        if (!(value > 0.0f) || !std::isfinite(value)) {
            logWarn("nav", "ignoring {} = {} (must be > 0), using {}", name, value, fallback);
            value = fallback;
        }
    };
    positive("agentRadius", s.agentRadius, d.agentRadius);
    positive("agentHeight", s.agentHeight, d.agentHeight);
    positive("cellSize", s.cellSize, d.cellSize);
    positive("cellHeight", s.cellHeight, d.cellHeight);
    positive("maxEdgeLength", s.maxEdgeLength, d.maxEdgeLength);
    positive("maxSimplificationError", s.maxSimplificationError, d.maxSimplificationError);
    if (!(s.agentMaxClimb >= 0.0f)) {
        logWarn("nav", "ignoring agentMaxClimb = {} (must be >= 0), using {}", s.agentMaxClimb, d.agentMaxClimb);
        s.agentMaxClimb = d.agentMaxClimb;
    }
    if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f)) {
        logWarn("nav", "ignoring agentMaxSlope = {} (must be 0-90 degrees), using {}", s.agentMaxSlope,
                d.agentMaxSlope);
        s.agentMaxSlope = d.agentMaxSlope;
    }
    // The lower limit keeps the border from dwarfing the tile: 16 voxels with a border of 5 on
    // each side already means voxelising 26 x 26 to keep 16 x 16.
    if (s.tileSize < 16 || s.tileSize > 1024) {
        logWarn("nav", "ignoring tileSize = {} (must be 16-1024 voxels), using {}", s.tileSize, d.tileSize);
        s.tileSize = d.tileSize;
    }
    return s;
}

PreparedBox prepare(const NavBox& box, bool obstacle, float grow) {
    PreparedBox p;
    p.center = box.center;
    // The growth applies along all three of the box's own axes, so an obstacle also gets taller
    // and reaches lower, not just wider.
    p.half = glm::abs(box.halfExtents) + glm::vec3(grow);
    p.obstacle = obstacle;
    // The columns of the rotation matrix are the box's axes in world space; normalising first
    // keeps them unit length, which the slab distances and the slope test in rasterizeBox depend
    // on.
    const glm::mat3 r = glm::mat3_cast(glm::normalize(box.rotation));
    glm::vec3 reach(0.0f);
    for (int i = 0; i < 3; ++i) {
        p.axes[i] = r[i];
        // Summing the absolute axes scaled by the half sizes gives the half size of the enclosing
        // world-aligned box. A cube of half size 1 turned 45 degrees about Y reaches 0.707 + 0.707
        // = 1.414 along x and z, and 1 along y.
        reach += glm::abs(r[i]) * p.half[i];
    }
    p.aabbMin = p.center - reach;
    p.aabbMax = p.center + reach;
    return p;
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Fills the voxel columns a box covers. Returns false when Recast runs out of memory.
bool rasterizeBox(rcContext& ctx, rcHeightfield& hf, const PreparedBox& box, float cosSlope, int mergeThr) {
    const float cs = hf.cs;
    const float ch = hf.ch;
    // The column range is clamped to the heightfield, so a box lying partly outside the tile fills
    // only what is inside, and one wholly outside leaves the range empty.
    const int x0 = std::max(0, static_cast<int>(std::floor((box.aabbMin.x - hf.bmin[0]) / cs)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((box.aabbMax.x - hf.bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((box.aabbMin.z - hf.bmin[2]) / cs)));
    const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((box.aabbMax.z - hf.bmin[2]) / cs)));
    // Each component is also the cosine between that axis and world up, so it serves both as the
    // direction of the vertical line in box space and as the slope of the faces across that axis.
    const glm::vec3 d(box.axes[0].y, box.axes[1].y, box.axes[2].y);  // world up in box space
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const glm::vec3 p(hf.bmin[0] + (static_cast<float>(x) + 0.5f) * cs, box.center.y,
                              hf.bmin[2] + (static_cast<float>(z) + 0.5f) * cs);
            const glm::vec3 rel = p - box.center;
            // Slab test of the vertical line through the column centre against the box's three
            // pairs of faces. The line starts at the height of the box centre and has unit length
            // per metre, so tmin and tmax end up as heights relative to that centre.
            float tmin = -std::numeric_limits<float>::max();
            float tmax = std::numeric_limits<float>::max();
            int exitAxis = 1;
            bool inside = true;
            for (int i = 0; i < 3 && inside; ++i) {
                const float o = glm::dot(box.axes[i], rel);
                // The line runs parallel to this pair of faces and never crosses them, so it is
                // either between them all the way or misses the box. Dividing by d[i] here would
                // blow up. An upright box takes this branch for x and z.
                if (std::fabs(d[i]) < 1e-6f) {
                    inside = std::fabs(o) <= box.half[i];
                    continue;
                }
                float t1 = (-box.half[i] - o) / d[i];
                float t2 = (box.half[i] - o) / d[i];
                // When the axis points downwards, d[i] is negative and the line meets the two
                // faces in the opposite order.
                if (t1 > t2) std::swap(t1, t2);
                tmin = std::max(tmin, t1);
                // The nearest exit wins, and its axis tells which face forms the top of this
                // column; the slope test below needs that face.
                if (t2 < tmax) {
                    tmax = t2;
                    exitAxis = i;
                }
                inside = tmin <= tmax;
            }
            if (!inside) continue;
            const float y0 = box.center.y + tmin - hf.bmin[1];
            const float y1 = box.center.y + tmax - hf.bmin[1];
            // The box ends below the floor of the heightfield in this column. Without the skip,
            // the clamps below would turn it into a one-voxel span at the bottom.
            if (y1 < 0.0f) continue;
            // The bottom rounds down and the top rounds up, so the span covers the whole box:
            // heights 0.5 to 2.9 m at 0.2 m per voxel become 2 to 15. The clamp to smin + 1 keeps
            // a paper-thin box at least one voxel tall, since a span must not be empty.
            const int smin = std::clamp(static_cast<int>(std::floor(y0 / ch)), 0, RC_SPAN_MAX_HEIGHT - 1);
            const int smax = std::clamp(static_cast<int>(std::ceil(y1 / ch)), smin + 1, RC_SPAN_MAX_HEIGHT);
            // Slope is judged per column by the face the line leaves through. With a 45 degree
            // limit (cosine 0.707), a box tilted by 60 degrees is not walkable on its original top
            // (cosine 0.5) but is on the side that has turned upwards (cosine 0.866).
            const unsigned char area =
                (!box.obstacle && std::fabs(d[exitAxis]) >= cosSlope) ? RC_WALKABLE_AREA : RC_NULL_AREA;
            if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax), area,
                           mergeThr)) {
                return false;
            }
            // For example, a walkable span topping out at 10 and an obstacle from 9 to 11 merge
            // into one span that keeps the walkable area when the tops are within mergeThr, so it
            // is nulled here. A span whose top lies above the obstacle's, such as a deck at 30
            // over an obstacle ending at 25, keeps its area.
            if (box.obstacle) {
                // Merging keeps the larger area when tops meet; an obstacle always wins.
                for (rcSpan* s = hf.spans[x + z * hf.width]; s; s = s->next) {
                    if (static_cast<int>(s->smax) >= smin && static_cast<int>(s->smax) <= smax) s->area = RC_NULL_AREA;
                }
            }
        }
    }
    return true;
}

// Runs on worker threads, several at once, so it touches nothing shared except const input. An
// empty result without failed is returned when there is nothing to walk on; failed is set when a
// Recast or Detour step gives up.
TileResult buildTile(const rcConfig& base, int tx, int ty, const glm::vec3& origin, const Geometry& geo,
                     const TileJob& job, const NavBuildSettings& s) {
    TileResult result;
    if (job.tris.empty() && job.boxes.empty()) return result;
    // Each tile has its own context because rcContext is not meant for sharing between threads;
    // false turns its logging and timers off.
    rcContext ctx(false);
    rcConfig cfg = base;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The tile is voxelised together with its border, so the padding here must match the extra
    // width that chooseTiling puts into cfg.width. The vertical bounds come unchanged from base,
    // which keeps voxel heights aligned between neighbouring tiles.
    cfg.bmin[0] = origin.x + static_cast<float>(tx) * tileWorld - pad;
    cfg.bmin[2] = origin.z + static_cast<float>(ty) * tileWorld - pad;
    cfg.bmax[0] = origin.x + static_cast<float>(tx + 1) * tileWorld + pad;
    cfg.bmax[2] = origin.z + static_cast<float>(ty + 1) * tileWorld + pad;

    std::unique_ptr<rcHeightfield, RcHeightfieldDeleter> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        result.failed = true;
        return result;
    }
    for (int t : job.tris) {
        const float* v = &geo.triVerts[static_cast<std::size_t>(t) * 9];
        if (!rcRasterizeTriangle(&ctx, v, v + 3, v + 6, geo.triAreas[static_cast<std::size_t>(t)], *hf,
                                 cfg.walkableClimb)) {
            result.failed = true;
            return result;
        }
    }
    const float cosSlope = std::cos(glm::radians(s.agentMaxSlope));
    for (int b : job.boxes) {
        const PreparedBox& box = geo.boxes[static_cast<std::size_t>(b)];
        if (!box.obstacle && !rasterizeBox(ctx, *hf, box, cosSlope, cfg.walkableClimb)) {
            result.failed = true;
            return result;
        }
    }
    // The order from here matters. This filter can make a null span walkable when it lies within
    // climbing height of a walkable one below, which would undo a low obstacle, so obstacles go in
    // only after it and the ledge filter.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    for (int b : job.boxes) {
        const PreparedBox& box = geo.boxes[static_cast<std::size_t>(b)];
        if (box.obstacle && !rasterizeBox(ctx, *hf, box, cosSlope, cfg.walkableClimb)) {
            result.failed = true;
            return result;
        }
    }
    // Has to follow the obstacles: it removes floor with too little headroom, including floor
    // under an obstacle that hangs lower than an agent's height.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, RcCompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
        result.failed = true;
        return result;
    }
    // The voxel spans are no longer needed once the compact field exists; freeing them now lowers
    // peak memory while several tiles are built in parallel.
    hf.reset();
    // No walkable span is left, for instance because only steep triangles touch this tile. That is
    // an empty tile, not a failure.
    if (chf->spanCount == 0) return result;
    // Erosion pulls the walkable area back from walls by the agent's radius, so an agent's centre
    // can use the whole mesh. It must come before the distance field, which the region step in
    // turn reads.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        result.failed = true;
        return result;
    }
    std::unique_ptr<rcContourSet, RcContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        result.failed = true;
        return result;
    }
    if (cset->nconts == 0) return result;
    std::unique_ptr<rcPolyMesh, RcPolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        result.failed = true;
        return result;
    }
    std::unique_ptr<rcPolyMeshDetail, RcDetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        result.failed = true;
        return result;
    }
    // Detour indexes vertices with 16 bits and refuses a tile with 0xffff or more, so this counts
    // as a failure, while a tile without polygons is merely empty.
    if (pmesh->npolys == 0 || pmesh->nverts >= 0xffff) {
        result.failed = pmesh->nverts >= 0xffff;
        return result;
    }
    // Recast's walkable area id is mapped to area 0, and every polygon gets the flag that marks it
    // as walkable. A polygon without flags would be passed over by Detour's query filter.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        pmesh->flags[i] = kWalkFlag;
    }
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour wants these three in metres, whereas the fields of the same names in cfg are in
    // voxels.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    // The tile coordinates must agree with the position of the tile relative to the mesh origin,
    // because Detour finds tiles, and the neighbours to link them to, by grid coordinates.
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    // These are the bounds of the tile proper: Recast has already taken the border off when
    // building the contours.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &result.data, &result.size)) {
        result.failed = true;
        return result;
    }
    result.polys = pmesh->npolys;
    return result;
}

// Smallest number of bits that can number v things: 1 gives 0, 256 gives 8 and 257 gives 9.
int bitsFor(unsigned int v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

}  // namespace

int availableCores() {
#ifdef __linux__
    // The affinity mask counts the cores this process may run on, which can be fewer than the
    // machine has. If the call fails, the general count below is used.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency may return 0 when the count is unknown, so the result is raised to 1.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The build, pass by pass: the input's triangles and boxes with their bounds, Recast's settings,
// the tile grid, each tile's share of the geometry, the tiles themselves (on worker threads), and
// the Detour mesh that holds them.

// Extent of what the build covers: walkable geometry in x/z, everything in y.
struct Bounds {
    // Starting with min above max makes the first point set both. Obstacles keep their heights
    // apart, so they widen neither x nor z, and an input of obstacles alone still counts as empty.
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{-std::numeric_limits<float>::max()};
    float obstacleMinY = std::numeric_limits<float>::max();
    float obstacleMaxY = -std::numeric_limits<float>::max();
    bool empty() const { return !(min.x <= max.x); }
};

// The tile grid and how Detour's 22-bit references are split between tiles and polygons.
struct Tiling {
    int tileSize = 0;  // voxels per tile side
    int across = 0;    // tiles along x
    int down = 0;      // tiles along z
    // Bits for the tile index, at most 14 once chooseTiling succeeds; the other 22 - tileBits
    // number the polygons within a tile.
    int tileBits = 0;
};

// Triangles (classified walkable by slope) and boxes of the input, checked and bounded.
Geometry gatherGeometry(const NavBuildInput& input, const NavBuildSettings& s, Bounds& bounds) {
    Geometry geo;
    const float cosSlope = std::cos(glm::radians(s.agentMaxSlope));
    const std::size_t vcount = input.vertices.size();
    if (input.indices.size() % 3 != 0) {
        logWarn("nav", "ignoring the last {} triangle indices (not a multiple of 3)", input.indices.size() % 3);
    }
    int badTris = 0;
    for (std::size_t i = 0; i + 2 < input.indices.size(); i += 3) {
        const std::uint32_t a = input.indices[i], b = input.indices[i + 1], c = input.indices[i + 2];
        if (a >= vcount || b >= vcount || c >= vcount) {
            ++badTris;
            continue;
        }
        const glm::vec3 v[3] = {input.vertices[a], input.vertices[b], input.vertices[c]};
        // Non-finite corners have to be stopped here, because the bounds are later divided by the
        // tile size and cast to int, which is undefined for such values.
        if (!finite(v[0]) || !finite(v[1]) || !finite(v[2])) {
            ++badTris;
            continue;
        }
        const glm::vec3 n = glm::cross(v[1] - v[0], v[2] - v[0]);
        const float len = glm::length(n);
        // The length of the cross product is twice the triangle's area. Slivers without area have
        // no usable normal, and the division below would fail on them; they are dropped without
        // being counted as bad.
        if (len <= 1e-12f) continue;
        // The absolute value makes the winding irrelevant. Triangles that are too steep are kept
        // with a null area, since they still occupy voxels and block the way.
        const bool walkable = std::fabs(n.y) / len >= cosSlope;
        for (const glm::vec3& p : v) {
            geo.triVerts.insert(geo.triVerts.end(), {p.x, p.y, p.z});
        }
        geo.triAreas.push_back(walkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
        const glm::vec3 lo = glm::min(v[0], glm::min(v[1], v[2]));
        const glm::vec3 hi = glm::max(v[0], glm::max(v[1], v[2]));
        geo.triMin.push_back(lo);
        geo.triMax.push_back(hi);
        bounds.min = glm::min(bounds.min, lo);
        bounds.max = glm::max(bounds.max, hi);
    }
    if (badTris > 0) logWarn("nav", "skipped {} triangles with out-of-range indices or non-finite corners", badTris);

    auto addBoxes = [&](const std::vector<NavBox>& boxes, bool obstacle) {
        // Half the diagonal of a voxel is 0.7071 of its side, rounded up here: 0.212 m for 0.3 m
        // voxels. A column is filled only if its centre is inside the box, so without the growth a
        // thin wall could slip between centres.
        const float grow = obstacle ? s.cellSize * 0.7072f : 0.0f;
        for (const NavBox& b : boxes) {
            if (!finite(b.center) || !finite(b.halfExtents)) {
                logWarn("nav", "skipping a {} box with non-finite centre or size", obstacle ? "obstacle" : "walkable");
                continue;
            }
            geo.boxes.push_back(prepare(b, obstacle, grow));
            const PreparedBox& p = geo.boxes.back();
            if (!obstacle) {
                bounds.min = glm::min(bounds.min, p.aabbMin);
                bounds.max = glm::max(bounds.max, p.aabbMax);
            } else {
                bounds.obstacleMinY = std::min(bounds.obstacleMinY, p.aabbMin.y);
                bounds.obstacleMaxY = std::max(bounds.obstacleMaxY, p.aabbMax.y);
            }
        }
    };
    addBoxes(input.walkableBoxes, false);
    addBoxes(input.obstacleBoxes, true);
    return geo;
}

// Grows the bounds to hold obstacles and an agent's height, within what Recast's spans can hold.
void fitHeight(Bounds& bounds, const NavBuildSettings& s) {
    // With no obstacles their limits still hold the extreme start values, which min and max leave
    // without effect. The agent's height on top leaves headroom above the highest surface.
    bounds.min.y = std::min(bounds.min.y, bounds.obstacleMinY) - s.cellHeight;
    bounds.max.y = std::max(bounds.max.y, bounds.obstacleMaxY) + s.agentHeight;
    // Recast stores span heights in a limited number of bits. The cut is made at the top so that
    // the ground stays.
    if ((bounds.max.y - bounds.min.y) / s.cellHeight >= static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
        const float room = static_cast<float>(RC_SPAN_MAX_HEIGHT - 1) * s.cellHeight;
        logWarn("nav", "level is {} m tall, more than {} m at cell height {}: ignoring what lies above",
                bounds.max.y - bounds.min.y, room, s.cellHeight);
        bounds.max.y = bounds.min.y + room;
    }
}

// Recast's settings for every tile (the tile size is set once the grid is chosen).
rcConfig recastConfig(const NavBuildSettings& s, const Bounds& bounds) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Each rounding favours the stricter outcome: headroom and radius go up, climb goes down. With
    // the defaults, a radius of 0.5 m at 0.3 m per voxel becomes 2 voxels, or 0.6 m.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.minRegionArea = static_cast<int>(std::max(0.0f, s.minRegionArea));
    cfg.mergeRegionArea = static_cast<int>(std::max(0.0f, s.mergeRegionArea));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Erosion at the outer edge of the voxelised area eats into the border instead of the tile,
    // and the 3 spare voxels let regions and contours see past the tile edge, so neighbouring
    // tiles meet. The defaults give 2 + 3 = 5 voxels, or 1.5 m.
    cfg.borderSize = cfg.walkableRadius + 3;
    // A distance of 0 tells Recast not to sample heights inside the polygons; otherwise voxels
    // become metres, 6 x 0.3 = 1.8 m by default.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * std::max(0.0f, s.detailSampleMaxError);
    cfg.bmin[1] = bounds.min.y;
    cfg.bmax[1] = bounds.max.y;
    return cfg;
}

// Detour packs tile and polygon indices into 22 bits of a 32-bit reference: grow the tiles until
// the grid fits in 14 bits, leaving at least 8 bits (256 polygons) per tile. False (logged) when
// even 1024-voxel tiles do not fit.
bool chooseTiling(const NavBuildSettings& s, rcConfig& cfg, const Bounds& bounds, Tiling& t) {
    t.tileSize = s.tileSize;
    for (;;) {
        // A level of 3000 x 3000 m with 19.2 m tiles needs 157 x 157 = 24649 tiles, or 15 bits.
        // Doubling to 38.4 m gives 79 x 79 = 6241 tiles, or 13 bits, which fits and leaves 9 bits
        // (512 polygons) per tile.
        const float tileWorld = static_cast<float>(t.tileSize) * cfg.cs;
        t.across = std::max(1, static_cast<int>(std::ceil((bounds.max.x - bounds.min.x) / tileWorld)));
        t.down = std::max(1, static_cast<int>(std::ceil((bounds.max.z - bounds.min.z) / tileWorld)));
        t.tileBits = bitsFor(static_cast<unsigned int>(t.across * t.down));
        if (t.tileBits <= 14 || t.tileSize >= 1024) break;
        t.tileSize *= 2;
    }
    if (t.tileSize != s.tileSize) {
        logInfo("nav", "level spans {} x {} m: using {}-voxel tiles instead of {}", bounds.max.x - bounds.min.x,
                bounds.max.z - bounds.min.z, t.tileSize, s.tileSize);
    }
    if (t.tileBits > 14) {
        logWarn("nav", "level spans {} x {} m, too large for cell size {}; no mesh built", bounds.max.x - bounds.min.x,
                bounds.max.z - bounds.min.z, cfg.cs);
        return false;
    }
    cfg.tileSize = t.tileSize;
    // Needs the borderSize set by recastConfig. The defaults give 64 + 2 x 5 = 74 voxels per side.
    cfg.width = t.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    return true;
}

// Each tile's triangles and boxes (those touching it or its border); tiles with only obstacles
// get nothing, having nothing to walk on.
std::vector<TileJob> binIntoTiles(const Geometry& geo, const rcConfig& cfg, const Bounds& bounds, const Tiling& t) {
    const float tileWorld = static_cast<float>(t.tileSize) * cfg.cs;
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    std::vector<TileJob> jobs(static_cast<std::size_t>(t.across * t.down));
    auto bin = [&](const glm::vec3& lo, const glm::vec3& hi, bool isTri, int index) {
        // The bounds are widened by the border, since a tile needs whatever its border touches.
        // With 19.2 m tiles and a 1.5 m border, a triangle from x = 18 to 19 goes to tile 0 and
        // also to tile 1, as 19 + 1.5 lies past 19.2. Obstacles beyond the grid get an empty range
        // and land nowhere.
        const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - pad - bounds.min.x) / tileWorld)));
        const int x1 = std::min(t.across - 1, static_cast<int>(std::floor((hi.x + pad - bounds.min.x) / tileWorld)));
        const int z0 = std::max(0, static_cast<int>(std::floor((lo.z - pad - bounds.min.z) / tileWorld)));
        const int z1 = std::min(t.down - 1, static_cast<int>(std::floor((hi.z + pad - bounds.min.z) / tileWorld)));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                TileJob& job = jobs[static_cast<std::size_t>(x + z * t.across)];
                (isTri ? job.tris : job.boxes).push_back(index);
            }
        }
    };
    for (std::size_t i = 0; i < geo.triAreas.size(); ++i) bin(geo.triMin[i], geo.triMax[i], true, static_cast<int>(i));
    for (std::size_t i = 0; i < geo.boxes.size(); ++i) {
        bin(geo.boxes[i].aabbMin, geo.boxes[i].aabbMax, false, static_cast<int>(i));
    }
    for (TileJob& job : jobs) {
        const bool walkable = !job.tris.empty() || std::any_of(job.boxes.begin(), job.boxes.end(), [&](int b) {
            return !geo.boxes[static_cast<std::size_t>(b)].obstacle;
        });
        // With both lists empty, buildTile returns at once, which spares voxelising a tile that
        // could hold no floor.
        if (!walkable) job.boxes.clear();
    }
    return jobs;
}

// Builds every tile, on up to buildThreads threads (or the cores there are, at most 8). Empty when
// cancelled through `control`.
std::vector<TileResult> buildTiles(const rcConfig& cfg, const Bounds& bounds, const Geometry& geo,
                                   const std::vector<TileJob>& jobs, const Tiling& t, const NavBuildSettings& s,
                                   BuildControl* control) {
    // Sized up front and never resized, so workers can write to different slots without a lock.
    std::vector<TileResult> results(jobs.size());
    int threads = s.buildThreads > 0 ? s.buildThreads : std::clamp(availableCores(), 1, 8);
    threads = std::clamp(threads, 1, static_cast<int>(jobs.size()));
    if (control) control->tilesTotal = static_cast<int>(jobs.size());
    std::atomic<int> next{0};
    auto work = [&] {
        // The atomic counter hands out each index exactly once, so threads that get cheap tiles
        // simply take more of them.
        for (int i = next++; i < static_cast<int>(jobs.size()); i = next++) {
            if (control && control->cancel) break;
            // The index is split the way binIntoTiles composes it, x + z * across: with 5 tiles
            // across, job 13 is tile 3, 2.
            results[static_cast<std::size_t>(i)] =
                buildTile(cfg, i % t.across, i / t.across, bounds.min, geo, jobs[static_cast<std::size_t>(i)], s);
            if (control) ++control->tilesDone;
        }
    };
    if (threads == 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        pool.reserve(static_cast<std::size_t>(threads));
        for (int i = 0; i < threads; ++i) pool.emplace_back(work);
        for (std::thread& th : pool) th.join();
    }
    // Workers stop only between tiles, so some slots may already hold data that no mesh will take
    // over. The grid has at least one tile, which means an empty vector can only stand for a
    // cancelled build.
    if (control && control->cancel) {
        for (TileResult& r : results) dtFree(r.data);
        return {};
    }
    return results;
}

// The Detour mesh holding the built tiles (it takes their data), or null (logged).
dtNavMesh* assembleMesh(std::vector<TileResult>& results, const rcConfig& cfg, const Bounds& bounds, const Tiling& t,
                        NavBuildStats& stats) {
    const float tileWorld = static_cast<float>(t.tileSize) * cfg.cs;
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshParams params{};
    // Must be the same origin buildTile places its tiles from, or positions would map to the wrong
    // tile.
    params.orig[0] = bounds.min.x;
    params.orig[1] = bounds.min.y;
    params.orig[2] = bounds.min.z;
    params.tileWidth = tileWorld;
    params.tileHeight = tileWorld;
    params.maxTiles = 1 << t.tileBits;
    // The two counts always use 22 bits together, leaving 10 of the 32-bit reference for the salt
    // Detour uses to recognise stale references; its init refuses fewer.
    params.maxPolys = 1 << (22 - t.tileBits);
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        logError("nav", "could not set up a navigation mesh of {} tiles", params.maxTiles);
        for (TileResult& r : results) dtFree(r.data);
        dtFreeNavMesh(mesh);
        return nullptr;
    }
    int failed = 0;
    for (TileResult& r : results) {
        if (r.failed) ++failed;
        if (!r.data) continue;
        // DT_TILE_FREE_DATA makes the mesh the owner of the data, but only when addTile succeeds;
        // after a failure it is still ours to free.
        if (dtStatusFailed(mesh->addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(r.data);
            ++failed;
            continue;
        }
        ++stats.tiles;
        stats.polygons += r.polys;
    }
    if (failed > 0) logWarn("nav", "{} of {} tiles failed to build and are left out", failed, results.size());
    return mesh;
}

// Returns a mesh the caller must release with dtFreeNavMesh, or null when nothing is walkable, the
// level is too large, the build was cancelled, the mesh could not be set up or no tile holds a
// polygon. control may be null, in which case the build reports no progress and cannot be
// cancelled.
dtNavMesh* buildTiledMesh(const NavBuildInput& input, NavBuildStats& stats, BuildControl* control) {
    const auto started = std::chrono::steady_clock::now();
    stats = NavBuildStats{};
    const NavBuildSettings s = sanitize(input.settings);

    Bounds bounds;
    const Geometry geo = gatherGeometry(input, s, bounds);
    // Must be checked before fitHeight and chooseTiling, which would compute with the inverted
    // start values.
    if (bounds.empty()) {
        logWarn("nav", "nothing walkable to build a navigation mesh from ({} triangles, {} walkable boxes)",
                input.indices.size() / 3, input.walkableBoxes.size());
        return nullptr;
    }
    fitHeight(bounds, s);
    rcConfig cfg = recastConfig(s, bounds);
    Tiling tiling;
    if (!chooseTiling(s, cfg, bounds, tiling)) return nullptr;
    const std::vector<TileJob> jobs = binIntoTiles(geo, cfg, bounds, tiling);
    std::vector<TileResult> results = buildTiles(cfg, bounds, geo, jobs, tiling, s, control);
    if (results.empty()) return nullptr;  // cancelled
    dtNavMesh* mesh = assembleMesh(results, cfg, bounds, tiling, stats);
    if (!mesh) return nullptr;
    stats.buildMs = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();
    // Walkable input can still vanish, for example when erosion by the agent's radius consumes
    // every surface. A mesh without polygons is freed, so a non-null result has at least one.
    if (stats.polygons == 0) {
        logWarn("nav", "the navigation mesh came out empty (agent radius {} m, height {} m)", s.agentRadius,
                s.agentHeight);
        dtFreeNavMesh(mesh);
        return nullptr;
    }
    logInfo("nav", "built {} x {} m navigation mesh: {} tiles, {} polygons in {:.1f} ms", bounds.max.x - bounds.min.x,
            bounds.max.z - bounds.min.z, stats.tiles, stats.polygons, stats.buildMs);
    return mesh;
}

}  // namespace engine::navbuild
