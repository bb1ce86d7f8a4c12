#pragma once
// The navigation mesh of the loaded level and the crowd that moves NavAgents over it.
// Built from world-space triangles and boxes with Recast as a grid of square tiles, queried and
// steered with Detour. Reached as engine::Engine::get().service<NavMesh>().
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;
struct dtCrowdAgentParams;

namespace engine {

class GameObject;
class NavAgent;
class Scene;
class Transform;
namespace navbuild {
struct BuildControl;
}

// A box in world space; oriented boxes give ramps and turned buildings.
struct NavBox {
    glm::vec3 center{0.0f};                      // metres, world space
    glm::vec3 halfExtents{0.5f};                 // metres, along the box's own axes
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // world rotation of the box
};

// How the mesh is cut out of the level. Defaults suit a city walked by people-sized agents.
struct NavBuildSettings {
    float agentRadius = 0.5f;             // metres kept clear of walls and obstacles
    float agentHeight = 2.0f;             // metres of headroom an agent needs
    float agentMaxClimb = 0.4f;           // metres of step an agent walks up (curbs)
    float agentMaxSlope = 45.0f;          // degrees; steeper surfaces are not walkable
    float cellSize = 0.3f;                // metres per voxel across; finer = slower build, tighter fit
    float cellHeight = 0.2f;              // metres per voxel up
    int tileSize = 64;                    // voxels per tile side (64 x 0.3 m = 19.2 m tiles)
    float minRegionArea = 8.0f;           // square voxels; smaller islands are dropped
    float mergeRegionArea = 20.0f;        // square voxels; regions below are merged into neighbours
    float maxEdgeLength = 12.0f;          // metres; longer polygon edges are split
    float maxSimplificationError = 1.3f;  // voxels the contour may stray from the wall
    float detailSampleDistance = 6.0f;    // voxels between height samples of the detail mesh
    float detailSampleMaxError = 1.0f;    // voxel heights the detail mesh may stray from the ground
    int buildThreads = 0;                 // worker threads for tile builds; 0 = up to 8 by core count
};

// The geometry a mesh is built from. Everything is world space, Y up.
struct NavBuildInput {
    std::vector<glm::vec3> vertices;     // triangle corners
    std::vector<std::uint32_t> indices;  // three per triangle; either winding is accepted
    std::vector<NavBox> walkableBoxes;   // solid boxes whose upward faces are walkable
    std::vector<NavBox> obstacleBoxes;   // solid volumes that carve the mesh (buildings, walls)
    NavBuildSettings settings;
};

// Result of samplePosition.
struct NavHit {
    glm::vec3 position{0.0f};  // nearest point on the mesh
    float distance = 0.0f;     // metres from the queried point
    bool hit = false;          // a point was found
};

// Outcome of a path search.
enum class NavPathStatus { Complete = 0, Partial = 1, Invalid = 2 };

// Numbers from the last build, for logs, tests and the console.
struct NavBuildStats {
    int tiles = 0;           // tiles holding polygons
    int polygons = 0;        // walkable polygons
    float buildMs = 0.0f;    // wall-clock milliseconds of the last build (or cache read)
    bool fromCache = false;  // the mesh was read from the cache instead of built
};

// A mesh being made on a worker thread (NavMesh::startBuild): read from the cache when it holds
// this input, else built and written to it. It touches no engine state, so frames go on meanwhile;
// NavMesh::adopt installs the result on the main thread.
class NavBuildJob {
public:
    // Stops a build still under way at its next tile, then waits for the thread.
    ~NavBuildJob();
    NavBuildJob(const NavBuildJob&) = delete;
    NavBuildJob& operator=(const NavBuildJob&) = delete;

    // The mesh (or the failure) is ready; adopt will not block.
    bool isDone() const { return m_done.load(); }
    // Blocks until done.
    void wait();
    // Share of the work done, 0..1 (tiles built; a cache read jumps to 1).
    float progress() const;
    // Key of the input (NavMesh::inputKey).
    std::uint64_t key() const { return m_key; }

private:
    friend class NavMesh;
    NavBuildJob();
    struct DtMeshDeleter {
        void operator()(dtNavMesh* p) const;
    };
    NavBuildInput m_input;
    NavBuildStats m_stats;
    std::uint64_t m_key = 0;
    std::unique_ptr<dtNavMesh, DtMeshDeleter> m_mesh;
    std::unique_ptr<navbuild::BuildControl> m_control;
    bool m_adopted = false;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

class NavMesh {
public:
    // Joins the Update phase of every frame (the crowd step); the destructor leaves it.
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Process-wide folder of mesh caches (one file per cache name); empty (the default) turns
    // caching off. The game points it at <data folder>/navcache.
    static void setCacheFolder(const std::string& folder);
    static std::string cacheFolder();

    // Replaces the mesh with one built from `input`; agents move onto it. False (with a log line)
    // when nothing walkable came out, leaving no mesh. With a `cacheName`, a cache file made from
    // the same input is read instead of building, and a build is written to it; a missing folder,
    // an unwritable one or a bad file costs a log line and a build, never the mesh.
    bool build(const NavBuildInput& input, const std::string& cacheName = {});
    // Builds from every active, enabled NavMeshSource in `scene` plus the triangles and boxes of
    // `extra` (its settings are ignored in favour of `settings`).
    bool buildFromScene(Scene& scene, const NavBuildSettings& settings = {}, const NavBuildInput& extra = {},
                        const std::string& cacheName = {});
    // Drops the mesh; agents leave the crowd and keep their destinations until the next build.
    void clear();
    bool isBuilt() const { return m_mesh != nullptr; }
    const NavBuildSettings& settings() const { return m_input.settings; }
    const NavBuildStats& stats() const { return m_stats; }
    // Key of the input the current mesh was made from; 0 while there is none.
    std::uint64_t builtKey() const { return m_mesh ? m_key : 0; }
    // Whether the current mesh was made from `input`: the same settings and triangles, and the
    // same boxes in any order, each within `tolerance` (metres; as much per rotation component).
    // Lets a scene check the mesh prepared while it loaded against its live sources.
    bool builtFrom(const NavBuildInput& input, float tolerance = 1e-3f) const;

    // ---- Preparing a mesh off the frame ----
    // Starts making the mesh of `input` on a worker thread (see build for `cacheName`). Uses one
    // core fewer than the process may run on, so the frames keep theirs.
    static std::shared_ptr<NavBuildJob> startBuild(NavBuildInput input, const std::string& cacheName = {});
    // Installs the mesh of a job (waiting for it first); agents move onto it. False (the mesh left
    // as it was) when the job made none or its mesh was adopted already.
    bool adopt(NavBuildJob& job);
    // What buildFromScene would build from `scene`: its active, enabled NavMeshSources, the boxes
    // in canonical order.
    static NavBuildInput gatherSources(Scene& scene, const NavBuildSettings& settings = {});
    // Adds the NavMeshSources of the subtree of `root` (a root object, e.g. a template) as they will
    // be once it is active and, given `parent`, instantiated under it. Inactive descendants are left
    // out. For the mesh of a scene that is still being built; call canonicalize when done adding.
    static void addSources(const GameObject& root, NavBuildInput& input, const Transform* parent = nullptr);
    // Sorts the boxes into a fixed order, so the same set gives the same key and mesh whatever
    // order the objects were made in.
    static void canonicalize(NavBuildInput& input);
    // Hash of everything a build reads from `input` (the cache key).
    static std::uint64_t inputKey(const NavBuildInput& input);

    // Nearest point of the mesh within maxDistance metres of `point`. False when there is none.
    bool samplePosition(const glm::vec3& point, float maxDistance, NavHit& hit) const;
    // Corner points of the shortest path from `from` to `to` (both snapped to the mesh first, within
    // samplePathExtents). True for a complete path; a partial one (goal unreachable) still fills
    // `corners` up to the nearest reachable point and returns false.
    bool calculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                       NavPathStatus* status = nullptr) const;

    // Agents the crowd holds at once (default 256). Changing it re-seats every agent.
    void setMaxAgents(int maxAgents);
    int maxAgents() const { return m_maxAgents; }
    // Agents currently walking in the crowd.
    int activeAgentCount() const;
    // Half size (metres) of the box searched around a point to find the mesh for agents and
    // destinations: an agent further than this from the mesh cannot join.
    void setPlacementExtents(const glm::vec3& halfExtents);
    const glm::vec3& placementExtents() const { return m_placementExtents; }

    // Where the player's eye is (the dinosaur), given every frame: agents further than
    // kAvoidanceRadius from it steer without sampling obstacle avoidance and follow their path
    // corridors without looking for shortcuts (their separation and their paths still keep them
    // apart and bring them to their goals), which is most of a crowd's cost. Without a centre given
    // this frame or the last, every agent avoids as its settings ask.
    static constexpr float kAvoidanceRadius = 50.0f;  // metres, on the ground plane
    void setDetailCentre(const glm::vec3& centre);
    // Whether the agent currently steers without avoidance for being far from the centre.
    bool avoidsLess(const NavAgent& agent) const;

    // Runs the crowd for dt seconds of game time and writes agents back to their transforms.
    // The engine calls it once per frame (Update hook) with Time::deltaTime().
    void updateAgents(float dt);

    // ---- NavAgent side ----
    // An enabled agent joins (now if the mesh is built, else when it is); disabling leaves.
    void registerAgent(NavAgent& agent);
    void unregisterAgent(NavAgent& agent);
    // Finds the poly under a point within placementExtents; false when off the mesh.
    bool snap(const glm::vec3& point, glm::vec3& snapped, std::uint32_t& polyRef) const;

    // ---- The Detour objects, for tools and benchmarks (null while no mesh is built) ----
    dtCrowd* crowd() { return m_crowd.get(); }
    const dtNavMeshQuery* query() const { return m_query.get(); }
    dtNavMesh* detourMesh() { return m_mesh.get(); }
    // Filter every query uses: walkable polygons only.
    const dtQueryFilter& filter() const { return *m_filter; }

private:
    friend class NavAgent;
    struct DtMeshDeleter {
        void operator()(dtNavMesh* p) const;
    };
    struct DtQueryDeleter {
        void operator()(dtNavMeshQuery* p) const;
    };
    struct DtCrowdDeleter {
        void operator()(dtCrowd* p) const;
    };
    // Makes `mesh` (owned from here on; null for none) the current mesh, made from `input`; false
    // without a mesh or when queries cannot be set up.
    bool install(dtNavMesh* mesh, NavBuildInput input, const NavBuildStats& stats, std::uint64_t key);
    void resetCrowd();
    void seatAgents();
    // Places an agent in the crowd at the mesh point nearest its transform; false when off the mesh.
    bool tryJoin(NavAgent& agent);
    // Moves a crowd agent to the mesh point nearest `position` (remove and add: Detour has no teleport).
    bool reseat(NavAgent& agent, const glm::vec3& position);
    dtCrowdAgentParams crowdParams(const NavAgent& agent, float maxSpeed) const;

    NavBuildStats m_stats;
    std::uint64_t m_key = 0;
    NavBuildInput m_input;  // what the current mesh was made from (its settings are settings())
    std::unique_ptr<dtNavMesh, DtMeshDeleter> m_mesh;
    std::unique_ptr<dtNavMeshQuery, DtQueryDeleter> m_query;
    std::unique_ptr<dtCrowd, DtCrowdDeleter> m_crowd;
    std::unique_ptr<dtQueryFilter> m_filter;
    std::vector<NavAgent*> m_agents;  // registered (active and enabled) agents
    int m_maxAgents = 256;
    float m_maxAgentRadius = 2.0f;  // metres; larger agents are clamped to it
    glm::vec3 m_placementExtents{4.0f, 8.0f, 4.0f};
    glm::vec3 m_centre{0.0f};
    std::uint64_t m_centreFrame = 0;  // Time::frameCount() when the centre was given
    bool m_hasCentre = false;
    std::uint64_t m_hook = 0;
};

}  // namespace engine
