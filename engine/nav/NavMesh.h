#pragma once
// The navigation mesh of the loaded level and the crowd that moves NavAgents over it.
// Built from world-space triangles and boxes with Recast as a grid of square tiles, queried and
// steered with Detour. Reached as engine::Engine::get().service<NavMesh>().
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;
struct dtCrowdAgentParams;

namespace engine {

class NavAgent;
class Scene;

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
    int tiles = 0;         // tiles holding polygons
    int polygons = 0;      // walkable polygons
    float buildMs = 0.0f;  // wall-clock milliseconds of the last build
};

class NavMesh {
public:
    // Joins the Update phase of every frame (the crowd step); the destructor leaves it.
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh with one built from `input`; agents move onto it. False (with a log line)
    // when nothing walkable came out, leaving no mesh.
    bool build(const NavBuildInput& input);
    // Builds from every active, enabled NavMeshSource in `scene` plus the triangles and boxes of
    // `extra` (its settings are ignored in favour of `settings`).
    bool buildFromScene(Scene& scene, const NavBuildSettings& settings = {}, const NavBuildInput& extra = {});
    // Drops the mesh; agents leave the crowd and keep their destinations until the next build.
    void clear();
    bool isBuilt() const { return m_mesh != nullptr; }
    const NavBuildSettings& settings() const { return m_settings; }
    const NavBuildStats& stats() const { return m_stats; }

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
    void resetCrowd();
    void seatAgents();
    // Places an agent in the crowd at the mesh point nearest its transform; false when off the mesh.
    bool tryJoin(NavAgent& agent);
    // Moves a crowd agent to the mesh point nearest `position` (remove and add: Detour has no teleport).
    bool reseat(NavAgent& agent, const glm::vec3& position);
    dtCrowdAgentParams crowdParams(const NavAgent& agent, float maxSpeed) const;

    NavBuildSettings m_settings;
    NavBuildStats m_stats;
    std::unique_ptr<dtNavMesh, DtMeshDeleter> m_mesh;
    std::unique_ptr<dtNavMeshQuery, DtQueryDeleter> m_query;
    std::unique_ptr<dtCrowd, DtCrowdDeleter> m_crowd;
    std::unique_ptr<dtQueryFilter> m_filter;
    std::vector<NavAgent*> m_agents;  // registered (active and enabled) agents
    int m_maxAgents = 256;
    float m_maxAgentRadius = 2.0f;  // metres; larger agents are clamped to it
    glm::vec3 m_placementExtents{4.0f, 8.0f, 4.0f};
    std::uint64_t m_hook = 0;
};

}  // namespace engine
