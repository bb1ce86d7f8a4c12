/*
 * Owns the Detour navigation mesh with its query object and crowd, and moves registered agents
 * over it. Boxes gathered from a scene are put in a canonical order, hashed to a key, and turned
 * into a mesh read from the cache or built, either at once or on a NavBuildJob thread whose result
 * is handed over by adopt. Both ways end in install, which replaces mesh, query and crowd together
 * and seats the agents again. An Update hook then runs each frame: agents push their requests, the
 * crowd is stepped, and agents read the result back. Crowd and query refer to the mesh, so they
 * are released before it.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSource.h"

#include "DetourCrowd.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshQuery.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <system_error>

namespace engine {
namespace {

constexpr int kQueryNodes = 4096;       // search nodes of the shared query (paths up to a few km)
constexpr int kMaxPathPolys = 1024;     // polygons of one calculatePath corridor
constexpr int kMaxPathCorners = 256;    // corners of one calculatePath result
constexpr int kMaxSampledPolys = 256;   // polygons considered by samplePosition
constexpr float kMaxCrowdStep = 0.05f;  // seconds; longer frames are split so agents never tunnel

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Guards the folder string, which is shared by all NavMesh objects. Being function-local statics,
// both are created on first use, whatever the order of static initialisation.
std::mutex& cacheFolderMutex() {
    static std::mutex m;
    return m;
}

std::string& cacheFolderValue() {
    static std::string folder;
    return folder;
}

// The box as ten bit patterns: a total order, even for values that compare unordered.
std::array<std::uint32_t, 10> boxBits(const NavBox& b) {
    const float v[10] = {b.center.x,      b.center.y,   b.center.z,   b.halfExtents.x, b.halfExtents.y,
                         b.halfExtents.z, b.rotation.w, b.rotation.x, b.rotation.y,    b.rotation.z};
    std::array<std::uint32_t, 10> bits{};
    // The bits are compared as unsigned integers, so the order is not numeric (negative values
    // sort after positive ones). It only has to be the same for the same set of boxes.
    std::memcpy(bits.data(), v, sizeof v);
    return bits;
}

// Centre and half extents are compared per axis, the rotation by the distance between quaternions.
// For q = (1, 0, 0, 0) and -q the difference has length 2 but the sum has length 0, so rot is 0
// and they match.
bool nearBox(const NavBox& a, const NavBox& b, float tolerance) {
    const glm::vec4 qa(a.rotation.w, a.rotation.x, a.rotation.y, a.rotation.z);
    const glm::vec4 qb(b.rotation.w, b.rotation.x, b.rotation.y, b.rotation.z);
    // q and -q are the same rotation.
    const float rot = std::min(glm::length(qa - qb), glm::length(qa + qb));
    return glm::all(glm::lessThanEqual(glm::abs(a.center - b.center), glm::vec3(tolerance))) &&
           glm::all(glm::lessThanEqual(glm::abs(a.halfExtents - b.halfExtents), glm::vec3(tolerance))) &&
           rot <= tolerance;
}

// Same boxes in any order, each within `tolerance`: in order first (both lists are usually
// canonical), else each box of `a` paired with a free one of `b`.
bool sameBoxes(const std::vector<NavBox>& a, const std::vector<NavBox>& b, float tolerance) {
    if (a.size() != b.size()) return false;
    bool inOrder = true;
    for (std::size_t i = 0; i < a.size() && inOrder; ++i) inOrder = nearBox(a[i], b[i], tolerance);
    if (inOrder) return true;
    std::vector<bool> used(b.size(), false);
    for (const NavBox& box : a) {
        bool paired = false;
        for (std::size_t j = 0; j < b.size() && !paired; ++j) {
            // A box of `b` is taken once, so duplicates must occur equally often: with a = {X, X}
            // and b = {X, Y}, the second X finds no free partner and the lists differ.
            if (!used[j] && nearBox(box, b[j], tolerance)) used[j] = paired = true;
        }
        if (!paired) return false;
    }
    return true;
}

// Reads the mesh of `input` from the cache or builds it (then caches it). Touches only its
// arguments, the log and files, so it runs on any thread.
dtNavMesh* makeMesh(const NavBuildInput& input, std::uint64_t key, const std::string& folder,
                    const std::string& cacheName, NavBuildStats& stats, navbuild::BuildControl* control) {
    const auto started = std::chrono::steady_clock::now();
    std::string path;
    // `path` is filled only when both a cache name and a folder are given. It stays empty
    // otherwise, which also skips the write after the build.
    if (!cacheName.empty()) {
        if (folder.empty()) {
            logInfo("nav", "no cache folder: building '{}' without caching it", cacheName);
        } else {
            path = navcache::pathFor(folder, cacheName);
            navcache::ReadResult read = navcache::read(path, key);
            if (read.status == navcache::ReadStatus::Loaded) {
                stats = NavBuildStats{};
                const dtNavMesh& mesh = *read.mesh;
                // The builder has not run, so the counts are taken from the loaded mesh.
                // getMaxTiles is the capacity; slots without a header hold no tile and are
                // skipped.
                for (int i = 0; i < mesh.getMaxTiles(); ++i) {
                    const dtMeshTile* tile = mesh.getTile(i);
                    if (!tile || !tile->header) continue;
                    ++stats.tiles;
                    stats.polygons += tile->header->polyCount;
                }
                stats.fromCache = true;
                stats.buildMs =
                    std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();
                logInfo("nav", "read the navigation mesh '{}' from \"{}\": {} tiles, {} polygons in {:.1f} ms",
                        cacheName, path, stats.tiles, stats.polygons, stats.buildMs);
                // The raw pointer passes to the caller, which must put it in an owner that frees
                // it with dtFreeNavMesh.
                return read.mesh;
            }
            // Only a rejected file is worth a warning; any other status that is not Loaded goes on
            // to the build silently.
            if (read.status == navcache::ReadStatus::Rejected) {
                logWarn("nav", "cache \"{}\" is unusable ({}); building the mesh again", path, read.reason);
            }
        }
    }
    dtNavMesh* mesh = navbuild::buildTiledMesh(input, stats, control);
    if (mesh && !path.empty()) {
        std::string error;
        // A failed write costs only the caching: the mesh just built is still returned.
        if (navcache::write(path, key, *mesh, error)) {
            logInfo("nav", "cached the navigation mesh '{}' in \"{}\"", cacheName, path);
        } else {
            logWarn("nav", "cannot write cache \"{}\" ({}); the mesh is built without caching", path, error);
        }
    }
    return mesh;
}

}  // namespace

void NavMesh::DtMeshDeleter::operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
void NavMesh::DtQueryDeleter::operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
void NavMesh::DtCrowdDeleter::operator()(dtCrowd* p) const { dtFreeCrowd(p); }

// The hook captures `this`, so it must be removed before the object goes; the destructor does that
// first.
NavMesh::NavMesh() : m_filter(std::make_unique<dtQueryFilter>()) {
    m_filter->setIncludeFlags(navbuild::kWalkFlag);
    m_filter->setExcludeFlags(0);
    m_hook = Engine::get().addHook(
        FramePhase::Update, [this] { updateAgents(Time::deltaTime()); }, 0, FrameSection::Navigation);
}

// The engine may be gone already at shutdown, hence the exists() check. Agents can outlive the
// mesh, so their crowd and registry slots are reset to -1 here, leaving them no stale index.
NavMesh::~NavMesh() {
    if (Engine::exists()) Engine::get().removeHook(m_hook);
    for (NavAgent* a : m_agents) {
        a->attachToCrowd(-1, glm::vec3(0.0f));
        a->m_registryIndex = -1;
    }
    m_crowd.reset();
    m_query.reset();
    m_mesh.reset();
}

// Blocks until the mesh is read or built; the null control means no progress is reported and
// nothing can cancel it. `input` is used as given, without sorting its boxes.
bool NavMesh::build(const NavBuildInput& input, const std::string& cacheName) {
    NavBuildStats stats;
    const std::uint64_t key = inputKey(input);
    dtNavMesh* mesh = makeMesh(input, key, cacheFolder(), cacheName, stats, nullptr);
    return install(mesh, input, stats, key);
}

bool NavMesh::buildFromScene(Scene& scene, const NavBuildSettings& settings, const NavBuildInput& extra,
                             const std::string& cacheName) {
    NavBuildInput input = gatherSources(scene, settings);
    const std::size_t sources = input.walkableBoxes.size() + input.obstacleBoxes.size();
    // Triangles come from `extra` alone, since gatherSources fills only boxes and settings.
    // `extra.settings` is not used; `settings` applies to the whole build.
    input.vertices = extra.vertices;
    input.indices = extra.indices;
    input.walkableBoxes.insert(input.walkableBoxes.end(), extra.walkableBoxes.begin(), extra.walkableBoxes.end());
    input.obstacleBoxes.insert(input.obstacleBoxes.end(), extra.obstacleBoxes.begin(), extra.obstacleBoxes.end());
    // Appending the extra boxes broke the order that gatherSources had established, so both lists
    // are sorted again before the key is computed.
    canonicalize(input);
    logInfo("nav", "building the navigation mesh of scene '{}' from {} sources", scene.name(), sources);
    return build(input, cacheName);
}

// Takes ownership of `mesh`. The old mesh is dropped even when the new one is null; agents stay
// registered but unseated, and false is returned. On success the crowd must exist before the
// agents are seated in it.
bool NavMesh::install(dtNavMesh* mesh, NavBuildInput input, const NavBuildStats& stats, std::uint64_t key) {
    for (NavAgent* a : m_agents) a->attachToCrowd(-1, glm::vec3(0.0f));
    m_crowd.reset();
    m_query.reset();
    m_mesh.reset(mesh);
    m_input = std::move(input);
    m_stats = stats;
    m_key = key;
    if (!m_mesh) return false;
    m_query.reset(dtAllocNavMeshQuery());
    if (!m_query || dtStatusFailed(m_query->init(m_mesh.get(), kQueryNodes))) {
        logError("nav", "could not set up navigation queries; dropping the mesh");
        m_query.reset();
        m_mesh.reset();
        return false;
    }
    resetCrowd();
    seatAgents();
    return true;
}

// Agents leave the crowd but stay in m_agents, so the next successful install seats them again
// without a new registration.
void NavMesh::clear() {
    for (NavAgent* a : m_agents) a->attachToCrowd(-1, glm::vec3(0.0f));
    m_crowd.reset();
    m_query.reset();
    m_mesh.reset();
    m_stats = NavBuildStats{};
    m_input = NavBuildInput{};
    m_key = 0;
}

void NavMesh::setCacheFolder(const std::string& folder) {
    std::lock_guard lock(cacheFolderMutex());
    cacheFolderValue() = folder;
}

// Returns a copy made under the lock, so the caller's string is unaffected by a later
// setCacheFolder.
std::string NavMesh::cacheFolder() {
    std::lock_guard lock(cacheFolderMutex());
    return cacheFolderValue();
}

std::uint64_t NavMesh::inputKey(const NavBuildInput& input) { return navcache::inputKey(input); }

std::shared_ptr<NavBuildJob> NavMesh::startBuild(NavBuildInput input, const std::string& cacheName) {
    std::shared_ptr<NavBuildJob> job(new NavBuildJob());
    // The key must be taken before `input` is moved from on the next line.
    job->m_key = inputKey(input);
    job->m_input = std::move(input);
    NavBuildJob* raw = job.get();
    // The thread gets a plain pointer: a captured shared_ptr would let the worker hold its own job
    // alive. The pointer stays valid because the job's destructor joins the thread. Folder and
    // name are copied, so changing the cache folder later does not affect a running build.
    auto work = [raw, folder = cacheFolder(), cacheName] {
        // The frames keep a core: the tiles get the rest (the result does not depend on the count).
        NavBuildInput threaded = raw->m_input;
        if (threaded.settings.buildThreads <= 0) {
            // One core gives clamp(0, 1, 8) = 1 thread, 8 cores give 7, and 32 cores give 8. Only
            // the local copy is changed, so m_input keeps the settings the caller asked for.
            threaded.settings.buildThreads = std::clamp(navbuild::availableCores() - 1, 1, 8);
        }
        NavBuildStats stats;
        dtNavMesh* mesh = makeMesh(threaded, raw->m_key, folder, cacheName, stats, raw->m_control.get());
        raw->m_stats = stats;
        raw->m_mesh.reset(mesh);
        // Set last, once stats and mesh are in place, so that a finished job has its results
        // stored.
        raw->m_done = true;
    };
    try {
        raw->m_thread = std::thread(work);
    } catch (const std::system_error& e) {
        logWarn("nav", "cannot start a build thread ({}); building on this one", e.what());
        // Without a thread the job is complete when startBuild returns, and wait() has nothing to
        // join.
        work();
    }
    return job;
}

// Blocks until the job is finished, then moves its mesh and input out. A job can be adopted once:
// a second time its mesh pointer would be null, and install would drop the current mesh.
bool NavMesh::adopt(NavBuildJob& job) {
    job.wait();
    if (job.m_adopted) {
        logWarn("nav", "ignoring a navigation mesh adopted already; keeping the current one");
        return false;
    }
    job.m_adopted = true;
    return install(job.m_mesh.release(), std::move(job.m_input), job.m_stats, job.m_key);
}

NavBuildInput NavMesh::gatherSources(Scene& scene, const NavBuildSettings& settings) {
    NavBuildInput input;
    input.settings = settings;
    // By type name (the class is final), not dynamic_cast: a city has tens of thousands of
    // components and a few thousand sources.
    for (Component* c : scene.components()) {
        if (c->typeName() != NavMeshSource::staticTypeName()) continue;
        // The cast is valid because the type name was compared just above and the class is final.
        auto* src = static_cast<NavMeshSource*>(c);
        if (!src->enabled() || src->isDestroyPending()) continue;
        const GameObject& object = src->gameObject();
        if (!object.activeInHierarchy() || object.isDestroyPending()) continue;
        (src->kind() == NavSourceKind::Obstacle ? input.obstacleBoxes : input.walkableBoxes).push_back(src->worldBox());
    }
    // Sorting makes the result independent of the order in which the scene lists its components.
    canonicalize(input);
    return input;
}

// Appends the boxes of `root` and its descendants to `input`, in visiting order and unsorted. A
// child that is not activeSelf is skipped with its whole subtree, while the active state of `root`
// itself is not looked at. With `parent`, each box is carried on through that transform.
void NavMesh::addSources(const GameObject& root, NavBuildInput& input, const Transform* parent) {
    // A lambda cannot name itself, so it receives itself as `self` to recurse.
    auto visit = [&](auto& self, const GameObject& object) -> void {
        if (object.isDestroyPending()) return;
        for (const auto& component : object.components()) {
            if (component->typeName() != NavMeshSource::staticTypeName()) continue;
            const auto* src = static_cast<const NavMeshSource*>(component.get());
            if (!src->enabled() || src->isDestroyPending()) continue;
            NavBox box = src->worldBox();
            if (parent) {
                box.center = parent->transformPoint(box.center);
                box.rotation = glm::normalize(parent->rotation() * box.rotation);
                // The absolute value keeps extents positive under a mirroring scale: (1, 2, 3)
                // with scale (-2, 1, 1) becomes (2, 2, 3).
                box.halfExtents *= glm::abs(parent->lossyScale());
            }
            (src->kind() == NavSourceKind::Obstacle ? input.obstacleBoxes : input.walkableBoxes).push_back(box);
        }
        for (std::size_t i = 0; i < object.childCount(); ++i) {
            const GameObject* child = object.child(i);
            if (child && child->activeSelf()) self(self, *child);
        }
    };
    visit(visit, root);
}

void NavMesh::canonicalize(NavBuildInput& input) {
    for (std::vector<NavBox>* list : {&input.walkableBoxes, &input.obstacleBoxes}) {
        for (NavBox& b : *list) {
            // -0 and +0 place a box alike; one spelling keeps equal sets equal bit for bit.
            b.center += glm::vec3(0.0f);
            b.halfExtents += glm::vec3(0.0f);
            b.rotation = glm::quat(b.rotation.w + 0.0f, b.rotation.x + 0.0f, b.rotation.y + 0.0f, b.rotation.z + 0.0f);
        }
        std::sort(list->begin(), list->end(), [](const NavBox& a, const NavBox& b) { return boxBits(a) < boxBits(b); });
    }
}

// Tells whether the current mesh already fits `input`, so that a rebuild can be spared.
// `buildThreads` is not compared, as the thread count does not change the result.
bool NavMesh::builtFrom(const NavBuildInput& input, float tolerance) const {
    if (!m_mesh) return false;
    const NavBuildSettings& a = m_input.settings;
    const NavBuildSettings& b = input.settings;
    const bool sameSettings =
        a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight && a.agentMaxClimb == b.agentMaxClimb &&
        a.agentMaxSlope == b.agentMaxSlope && a.cellSize == b.cellSize && a.cellHeight == b.cellHeight &&
        a.tileSize == b.tileSize && a.minRegionArea == b.minRegionArea && a.mergeRegionArea == b.mergeRegionArea &&
        a.maxEdgeLength == b.maxEdgeLength && a.maxSimplificationError == b.maxSimplificationError &&
        a.detailSampleDistance == b.detailSampleDistance && a.detailSampleMaxError == b.detailSampleMaxError;
    // The tolerance applies to boxes only; vertices and indices must be equal and in the same
    // order.
    return sameSettings && m_input.vertices == input.vertices && m_input.indices == input.indices &&
           sameBoxes(m_input.walkableBoxes, input.walkableBoxes, tolerance) &&
           sameBoxes(m_input.obstacleBoxes, input.obstacleBoxes, tolerance);
}

NavBuildJob::NavBuildJob() : m_control(std::make_unique<navbuild::BuildControl>()) {}

// Asks the build to stop, then waits for the worker, which still uses this object through a plain
// pointer. Destroying a joinable std::thread would also terminate the program.
NavBuildJob::~NavBuildJob() {
    m_control->cancel = true;
    if (m_thread.joinable()) m_thread.join();
}

void NavBuildJob::DtMeshDeleter::operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }

// May be called repeatedly: once joined, the thread is no longer joinable and the call returns at
// once.
void NavBuildJob::wait() {
    if (m_thread.joinable()) m_thread.join();
}

float NavBuildJob::progress() const {
    // Checked first because a mesh read from the cache never touches the tile counters. During a
    // build, 30 of 120 tiles give 0.25; before the total is known the result is 0.
    if (m_done) return 1.0f;
    const int total = m_control->tilesTotal.load();
    return total > 0 ? std::min(1.0f, static_cast<float>(m_control->tilesDone.load()) / static_cast<float>(total))
                     : 0.0f;
}

// Throws away every crowd slot, so callers must first detach the agents with attachToCrowd(-1,
// ...), or their indices would point into the wrong crowd.
void NavMesh::resetCrowd() {
    m_crowd.reset();
    if (!m_mesh) return;
    m_crowd.reset(dtAllocCrowd());
    if (!m_crowd || !m_crowd->init(m_maxAgents, m_maxAgentRadius, m_mesh.get())) {
        logError("nav", "could not set up a crowd of {} agents; agents will not move", m_maxAgents);
        m_crowd.reset();
        return;
    }
    // Filter 0 is the one crowdParams selects. It has the same flags as m_filter, so agents walk
    // on the same polygons they can be placed on.
    dtQueryFilter* f = m_crowd->getEditableFilter(0);
    f->setIncludeFlags(navbuild::kWalkFlag);
    f->setExcludeFlags(0);
    // Avoidance quality presets 1-4 (slots 0-3): more sampled velocities cost more per agent.
    const unsigned char divs[4] = {5, 5, 7, 7};
    const unsigned char rings[4] = {2, 2, 2, 3};
    const unsigned char depth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        // Starts from slot 0 to keep the fields not set here. The first pass already rewrites slot
        // 0, which does no harm since the same four fields are overwritten in each pass.
        dtObstacleAvoidanceParams p = *m_crowd->getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = divs[i];
        p.adaptiveRings = rings[i];
        p.adaptiveDepth = depth[i];
        m_crowd->setObstacleAvoidanceParams(i, &p);
    }
}

void NavMesh::seatAgents() {
    if (!m_crowd) return;
    for (NavAgent* a : m_agents) {
        if (a->m_crowdIndex < 0) tryJoin(*a);
    }
}

void NavMesh::setMaxAgents(int maxAgents) {
    if (maxAgents < 1) {
        logWarn("nav", "ignoring max agents {} (must be >= 1), keeping {}", maxAgents, m_maxAgents);
        return;
    }
    m_maxAgents = maxAgents;
    if (!m_crowd) return;
    // Detour fixes the capacity at init, so a new limit needs a new crowd and each agent a new
    // slot. If the limit shrank, those that find no place wait and are tried again by
    // updateAgents.
    for (NavAgent* a : m_agents) a->attachToCrowd(-1, glm::vec3(0.0f));
    resetCrowd();
    seatAgents();
}

void NavMesh::setPlacementExtents(const glm::vec3& halfExtents) {
    // Written as !(x > 0) so that NaN is refused too; infinity passes that test and is caught by
    // finite().
    if (!(halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f) || !finite(halfExtents)) {
        logWarn("nav", "ignoring placement extents ({}, {}, {}) (must be > 0), keeping ({}, {}, {})", halfExtents.x,
                halfExtents.y, halfExtents.z, m_placementExtents.x, m_placementExtents.y, m_placementExtents.z);
        return;
    }
    m_placementExtents = halfExtents;
}

int NavMesh::activeAgentCount() const {
    int n = 0;
    for (const NavAgent* a : m_agents) n += a->m_crowdIndex >= 0 ? 1 : 0;
    return n;
}

// On failure `polyRef` is 0 and `snapped` is left untouched. The search box is the placement
// extents around `point`, so the point found can lie on a floor above or below it.
bool NavMesh::snap(const glm::vec3& point, glm::vec3& snapped, std::uint32_t& polyRef) const {
    polyRef = 0;
    if (!m_query || !finite(point)) return false;
    dtPolyRef ref = 0;
    float nearest[3] = {point.x, point.y, point.z};
    m_query->findNearestPoly(&point.x, &m_placementExtents.x, m_filter.get(), &ref, nearest);
    if (!ref) return false;
    snapped = glm::vec3(nearest[0], nearest[1], nearest[2]);
    polyRef = ref;
    return true;
}

bool NavMesh::samplePosition(const glm::vec3& point, float maxDistance, NavHit& hit) const {
    hit = NavHit{};
    if (!m_query) return false;
    if (!(maxDistance >= 0.0f) || !std::isfinite(maxDistance) || !finite(point)) {
        logWarn("nav", "samplePosition: ignoring point ({}, {}, {}) with max distance {}", point.x, point.y, point.z,
                maxDistance);
        return false;
    }
    // Every polygon in the box around the sphere, then the truly nearest point among them.
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef polys[kMaxSampledPolys];
    int count = 0;
    m_query->queryPolygons(&point.x, ext, m_filter.get(), polys, &count, kMaxSampledPolys);
    // Starting at maxDistance cuts the box down to the sphere: with a limit of 2, a point offset
    // by (1.5, 0, 1.5) is in the box but 2.12 away and is refused. A point exactly at the limit
    // counts.
    float best = maxDistance;
    for (int i = 0; i < count; ++i) {
        float closest[3] = {0.0f, 0.0f, 0.0f};
        if (dtStatusFailed(m_query->closestPointOnPoly(polys[i], &point.x, closest, nullptr))) continue;
        const glm::vec3 c(closest[0], closest[1], closest[2]);
        const float d = glm::distance(c, point);
        if (d <= best) {
            best = d;
            hit.position = c;
            hit.distance = d;
            hit.hit = true;
        }
    }
    return hit.hit;
}

// Returns true only for a path that reaches `to`. A partial path returns false as well, yet fills
// `corners` and sets Partial, so callers that accept one must look at `status`.
bool NavMesh::calculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                            NavPathStatus* status) const {
    corners.clear();
    if (status) *status = NavPathStatus::Invalid;
    glm::vec3 start(0.0f), end(0.0f);
    std::uint32_t startRef = 0, endRef = 0;
    if (!snap(from, start, startRef) || !snap(to, end, endRef)) return false;
    dtPolyRef path[kMaxPathPolys];
    int npath = 0;
    m_query->findPath(startRef, endRef, &start.x, &end.x, m_filter.get(), path, &npath, kMaxPathPolys);
    if (npath <= 0) return false;
    // findPath ends at the polygon nearest the goal when the goal cannot be reached, and the
    // corridor is also cut at kMaxPathPolys. Either way the last polygon is not endRef.
    const bool partial = path[npath - 1] != endRef;
    if (partial) {
        float clamped[3] = {end.x, end.y, end.z};
        // The end point must lie on the last polygon of the corridor, so it is moved to the
        // nearest point there before the corners are computed.
        m_query->closestPointOnPoly(path[npath - 1], &end.x, clamped, nullptr);
        end = glm::vec3(clamped[0], clamped[1], clamped[2]);
    }
    float straight[kMaxPathCorners * 3];
    int ncorners = 0;
    m_query->findStraightPath(&start.x, &end.x, path, npath, straight, nullptr, nullptr, &ncorners, kMaxPathCorners);
    corners.reserve(static_cast<std::size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    if (status) *status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return !partial && !corners.empty();
}

// Does nothing for an agent already listed. An agent that cannot join now stays registered, and
// updateAgents tries again every frame.
void NavMesh::registerAgent(NavAgent& agent) {
    if (agent.m_registryIndex >= 0) return;
    agent.m_registryIndex = static_cast<int>(m_agents.size());
    m_agents.push_back(&agent);
    if (m_crowd) tryJoin(agent);
}

void NavMesh::unregisterAgent(NavAgent& agent) {
    const int slot = agent.m_registryIndex;
    if (slot < 0 || slot >= static_cast<int>(m_agents.size()) || m_agents[static_cast<std::size_t>(slot)] != &agent) {
        return;
    }
    // The crowd lives on here, so its slot has to be freed, and before attachToCrowd(-1, ...)
    // since the index is needed for it.
    if (agent.m_crowdIndex >= 0 && m_crowd) m_crowd->removeAgent(agent.m_crowdIndex);
    agent.attachToCrowd(-1, glm::vec3(0.0f));
    // Fills the gap with the last agent instead of shifting the list: removing A from [A, B, C]
    // gives [C, B] with C now at slot 0. If the agent is itself the last, it gets its old slot
    // written back, which is why its own index is cleared at the end.
    m_agents[static_cast<std::size_t>(slot)] = m_agents.back();
    m_agents[static_cast<std::size_t>(slot)]->m_registryIndex = slot;
    m_agents.pop_back();
    agent.m_registryIndex = -1;
}

// `maxSpeed` is separate from the settings because the limit in force can be lower, as when
// braking.
dtCrowdAgentParams NavMesh::crowdParams(const NavAgent& agent, float maxSpeed) const {
    const NavAgent::Settings& s = agent.settings();
    dtCrowdAgentParams p{};
    // The crowd was initialised for m_maxAgentRadius, so larger agents are clamped to it. A radius
    // of 0.5 gives a query range of 6 m and an optimisation range of 15 m.
    p.radius = std::min(s.radius, m_maxAgentRadius);
    p.height = s.height;
    p.maxAcceleration = s.acceleration;
    p.maxSpeed = maxSpeed;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION;
    // Far from the eye the corridor is followed as planned, without shortcuts looked for.
    if (!agent.m_far) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (s.avoidanceQuality > 0 && !agent.m_far) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        // Quality 1-4 maps to slots 0-3 set up in resetCrowd: 2 uses slot 1, and 6 is clamped to 4
        // and uses slot 3.
        p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(s.avoidanceQuality, 1, 4) - 1);
    }
    p.separationWeight = 2.0f;
    p.queryFilterType = 0;
    p.userData = const_cast<NavAgent*>(&agent);
    return p;
}

bool NavMesh::tryJoin(NavAgent& agent) {
    if (!m_crowd) return false;
    // The mesh lies baseOffset below the pivot: a pivot at height 3 with an offset of 1 is looked
    // up at height 2.
    const glm::vec3 pos = agent.transform().position() - glm::vec3(0.0f, agent.settings().baseOffset, 0.0f);
    glm::vec3 placed(0.0f);
    std::uint32_t ref = 0;
    if (!snap(pos, placed, ref)) {
        // Joining is retried every frame, so the flag limits the log to one line until the agent
        // has joined. The full-crowd warning below shares it.
        if (!agent.m_placeWarned) {
            logWarn("nav",
                    "agent '{}' at ({:.2f}, {:.2f}, {:.2f}) is off the navigation mesh (nothing within {} m); "
                    "it joins once it is back near it",
                    agent.name(), pos.x, pos.y, pos.z, m_placementExtents.x);
            agent.m_placeWarned = true;
        }
        return false;
    }
    const dtCrowdAgentParams params = crowdParams(agent, agent.settings().speed);
    const int index = m_crowd->addAgent(&placed.x, &params);
    if (index < 0) {
        if (!agent.m_placeWarned) {
            logWarn("nav", "crowd is full ({} agents): agent '{}' waits for a free place", m_maxAgents, agent.name());
            agent.m_placeWarned = true;
        }
        return false;
    }
    agent.m_placeWarned = false;
    // Records what the crowd was just given, the reference for noticing later changes to the
    // settings.
    agent.m_pushed = agent.settings();
    agent.m_pushedMaxSpeed = params.maxSpeed;
    agent.attachToCrowd(index, placed);
    return true;
}

bool NavMesh::reseat(NavAgent& agent, const glm::vec3& position) {
    if (!m_crowd || agent.m_crowdIndex < 0) return false;
    glm::vec3 placed(0.0f);
    std::uint32_t ref = 0;
    // The new place is found before the old slot is given up, so a position off the mesh leaves
    // the agent walking where it was.
    if (!snap(position - glm::vec3(0.0f, agent.settings().baseOffset, 0.0f), placed, ref)) return false;
    m_crowd->removeAgent(agent.m_crowdIndex);
    const dtCrowdAgentParams params = crowdParams(agent, agent.settings().speed);
    // Removing the agent first frees a slot, so this works in a full crowd too. It rejoins with
    // its full speed, not a limit lowered by braking.
    const int index = m_crowd->addAgent(&placed.x, &params);
    agent.m_pushed = agent.settings();
    agent.m_pushedMaxSpeed = params.maxSpeed;
    agent.attachToCrowd(index, placed);
    return index >= 0;
}

void NavMesh::setDetailCentre(const glm::vec3& centre) {
    m_centre = centre;
    m_centreFrame = Time::frameCount();
    m_hasCentre = true;
}

bool NavMesh::avoidsLess(const NavAgent& agent) const { return agent.m_far && agent.m_crowdIndex >= 0; }

// The order matters: every agent hands over its requests before the crowd moves, and results are
// read only after all steps are done, so all agents see the same moment.
void NavMesh::updateAgents(float dt) {
    if (!m_crowd) return;
    // The centre counts in the frame it was set and the next one, so it has to be renewed
    // continually. Set in frame 100, it is ignored from 102 on, and all agents return to full
    // avoidance.
    const bool byDistance = m_hasCentre && Time::frameCount() - m_centreFrame <= 1;
    const float radius2 = kAvoidanceRadius * kAvoidanceRadius;
    for (std::size_t i = 0; i < m_agents.size(); ++i) {
        NavAgent* a = m_agents[i];
        if (a->m_crowdIndex < 0 && !tryJoin(*a)) continue;
        a->syncToCrowd(*this);
        // syncToCrowd may change the slot, and getAgent below must not be given -1.
        if (a->m_crowdIndex < 0) continue;
        bool far = false;
        if (byDistance) {
            const float* p = m_crowd->getAgent(a->m_crowdIndex)->npos;
            const float dx = p[0] - m_centre.x;
            const float dz = p[2] - m_centre.z;
            // Distance is measured on the ground plane, ignoring height, and compared squared to
            // avoid a root.
            far = dx * dx + dz * dz > radius2;
        }
        if (far != a->m_far) {
            a->m_far = far;
            // Parameters are pushed only when the agent crosses the radius. The last pushed speed
            // is passed along so that a braking limit is not lifted by it.
            a->pushParams(*this, a->m_pushedMaxSpeed);
        }
    }
    if (dt > 0.0f) {
        // A frame of 0.12 s gives ceil(2.4) = 3 steps of 0.04 s. The cap of 8 bounds the work
        // after a long stall; beyond 0.4 s the steps grow instead. The check for dt > 0 keeps
        // `steps` at 1 or more, so the division is defined.
        const int steps = std::min(8, static_cast<int>(std::ceil(dt / kMaxCrowdStep)));
        const float step = dt / static_cast<float>(steps);
        for (int i = 0; i < steps; ++i) m_crowd->update(step, nullptr);
    }
    for (NavAgent* a : m_agents) {
        if (a->m_crowdIndex >= 0) a->syncFromCrowd(*this, dt);
    }
}

}  // namespace engine
