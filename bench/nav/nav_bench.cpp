// Navigation costs: building a city-sized mesh; a level's mesh built against read back from its
// cache (what PLAY costs the first time and every time after); and one frame of 200 agents chasing
// moving goals through NavAgent (engine frame, crowd and write-back) against the bare Detour crowd
// doing the same requests and steps. The ratio of the two is the cost of the component layer.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"

#include "DetourCrowd.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshQuery.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kAgents = 200;
// Agents share goals through i % kGoals, so 20 of the 200 chase each one.
constexpr int kGoals = 10;
constexpr int kRetargetFrames = 15;  // each agent picks up its goal's new position every 0.25 s
constexpr float kFrame = 1.0f / 60.0f;

// Ground of `size` metres with a grid of 12 x 12 m buildings every 30 m.
NavBuildInput city(float size) {
    // Boxes are given by centre and half extents, so this ground has its top at y = 0. For size
    // 200 the building centres run from -85 to 95 on each axis, 7 x 7 = 49 buildings; for size 400
    // there are 13 x 13 = 169.
    NavBuildInput in;
    NavBox ground;
    ground.center = glm::vec3(0.0f, -0.5f, 0.0f);
    ground.halfExtents = glm::vec3(size * 0.5f, 0.5f, size * 0.5f);
    in.walkableBoxes.push_back(ground);
    const float half = size * 0.5f;
    for (float x = -half + 15.0f; x < half; x += 30.0f) {
        for (float z = -half + 15.0f; z < half; z += 30.0f) {
            NavBox b;
            b.center = glm::vec3(x, 10.0f, z);
            b.halfExtents = glm::vec3(6.0f, 10.0f, 6.0f);
            // The yaw is derived from the position, so each run builds the same city. fmod keeps
            // the sign of its first argument, giving angles between -40 and 40 degrees: x = z =
            // -85 gives -850 and so -10, x = z = 5 gives 50 and so 10.
            b.rotation = glm::angleAxis(glm::radians(std::fmod(x * 7.0f + z * 3.0f, 40.0f)), glm::vec3(0, 1, 0));
            in.obstacleBoxes.push_back(b);
        }
    }
    return in;
}

// The game's levels: 670 x 880 m of land walled in, a handful of firm buildings and crane legs.
NavBuildInput levelLike() {
    NavBuildInput in;
    NavBox land;
    // Covers x from -335 to 335 and z from -335 to 545 with its top at y = 0. The four walls below
    // are centred on these edges, so they must move with any change here.
    land.center = glm::vec3(0.0f, -2.0f, 105.0f);
    land.halfExtents = glm::vec3(335.0f, 2.0f, 440.0f);
    in.walkableBoxes.push_back(land);
    auto wall = [&](glm::vec3 c, glm::vec3 half) {
        NavBox b;
        b.center = c;
        b.halfExtents = half;
        in.obstacleBoxes.push_back(b);
    };
    wall({0.0f, 5.0f, -335.0f}, {335.0f, 5.0f, 1.0f});
    wall({0.0f, 5.0f, 545.0f}, {335.0f, 5.0f, 1.0f});
    wall({-335.0f, 5.0f, 105.0f}, {1.0f, 5.0f, 440.0f});
    wall({335.0f, 5.0f, 105.0f}, {1.0f, 5.0f, 440.0f});
    for (int i = 0; i < 16; ++i) {
        const float x = -250.0f + 33.0f * static_cast<float>(i);
        // 7 and 16 share no factor, so the 16 buildings land in 16 different rows while x advances
        // steadily: i = 1 gives z = 3, i = 2 gives 206, i = 3 gives -55.
        const float z = -200.0f + 29.0f * static_cast<float>((i * 7) % 16);
        wall({x, 30.0f, z}, {12.0f, 30.0f, 12.0f});
    }
    return in;
}

// Goals circle the level at different radii and speeds.
glm::vec3 goalAt(int goal, float t) {
    // Radii run from 20 to 83 m, inside the 100 m half-width of the 200 m city used with these
    // goals. Goal 0 moves at 20 * 0.05 = 1 m/s and goal 9 at 83 * 0.14 = 11.6 m/s, so the outer
    // goals outrun an agent limited to 3.5 m/s.
    const float r = 20.0f + 7.0f * static_cast<float>(goal);
    const float w = 0.05f + 0.01f * static_cast<float>(goal);
    const float a = w * t + static_cast<float>(goal);
    return {r * std::cos(a), 0.0f, r * std::sin(a)};
}

// The fixed seed gives both crowd benchmarks the same start points. Samples with no mesh within
// reach are drawn again until kAgents are found, so the mesh must already be built with walkable
// ground inside +-95 m, or the loop does not end.
std::vector<glm::vec3> startPoints(NavMesh& mesh) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-95.0f, 95.0f);
    std::vector<glm::vec3> out;
    while (static_cast<int>(out.size()) < kAgents) {
        NavHit hit;
        if (mesh.samplePosition({u(rng), 0.0f, u(rng)}, 1.0f, hit)) out.push_back(hit.position);
    }
    return out;
}

void BM_BuildCityMesh(benchmark::State& state) {
    Log::setMinLevel(LogLevel::Warn);
    const float size = static_cast<float>(state.range(0));
    const NavBuildInput in = city(size);
    Engine engine;
    NavMesh& mesh = engine.service<NavMesh>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh.build(in));
    }
    state.counters["tiles"] = static_cast<double>(mesh.stats().tiles);
    state.counters["polys"] = static_cast<double>(mesh.stats().polygons);
}
// Wall time is used because a build may spread over several threads, whose work the main thread's
// CPU time would miss.
BENCHMARK(BM_BuildCityMesh)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

// A level's mesh built from scratch, on 1 thread (a one-core player) or as many as the machine gives.
void BM_BuildLevelMesh(benchmark::State& state) {
    Log::setMinLevel(LogLevel::Warn);
    NavBuildInput in = levelLike();
    in.settings.buildThreads = static_cast<int>(state.range(0));
    Engine engine;
    NavMesh& mesh = engine.service<NavMesh>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh.build(in));
    }
    state.counters["tiles"] = static_cast<double>(mesh.stats().tiles);
}
BENCHMARK(BM_BuildLevelMesh)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same mesh read back from its cache file (key check, checksum, every tile validated).
void BM_LoadCachedLevelMesh(benchmark::State& state) {
    Log::setMinLevel(LogLevel::Warn);
    // The random suffix keeps runs going on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("dino_nav_bench_" + std::to_string(std::random_device{}()));
    NavMesh::setCacheFolder(folder.string());
    const NavBuildInput in = levelLike();
    Engine engine;
    NavMesh& mesh = engine.service<NavMesh>();
    mesh.build(in, "level");  // writes the cache
    for (auto _ : state) {
        mesh.build(in, "level");
        // Without this check a rebuild after a cache miss would be reported as a load time.
        if (!mesh.stats().fromCache) state.SkipWithError("the cache was not used");
    }
    state.counters["tiles"] = static_cast<double>(mesh.stats().tiles);
    // Must come before remove_all, since file_size throws when the file is gone.
    state.counters["file_kb"] = static_cast<double>(std::filesystem::file_size(folder / "level.bin")) / 1024.0;
    NavMesh::setCacheFolder("");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadCachedLevelMesh)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NavAgentsFrame(benchmark::State& state) {
    Log::setMinLevel(LogLevel::Warn);
    Engine engine;
    NavMesh& mesh = engine.service<NavMesh>();
    mesh.build(city(200.0f));
    std::vector<NavAgent*> agents;
    for (const glm::vec3& p : startPoints(mesh)) {
        GameObject* go = GameObject::create("Chaser");
        go->transform().setPosition(p);
        agents.push_back(go->addComponent<NavAgent>());
    }
    int frame = 0;
    auto step = [&] {
        const float t = static_cast<float>(frame) * kFrame;
        for (int i = 0; i < kAgents; ++i) {
            // Staggers the requests so that each frame carries 13 or 14 of them instead of 200
            // every fifteenth frame. Frame 0 serves agents 0, 15, ... 195; frame 1 serves 14, 29,
            // ... 194.
            if ((frame + i) % kRetargetFrames == 0)
                agents[static_cast<std::size_t>(i)]->setDestination(goalAt(i % kGoals, t));
        }
        engine.runFrame(kFrame);
        ++frame;
    };
    // Two simulated seconds of warm-up, untimed. Every agent has received its first goal after 15
    // steps, and the frame counter runs on into the timed loop, so the goals do not jump.
    for (int i = 0; i < 120; ++i) step();
    for (auto _ : state) step();
    state.counters["walking"] = mesh.activeAgentCount();
}
BENCHMARK(BM_NavAgentsFrame)->Unit(benchmark::kMicrosecond);

void BM_BareCrowdFrame(benchmark::State& state) {
    Log::setMinLevel(LogLevel::Warn);
    Engine engine;
    NavMesh& mesh = engine.service<NavMesh>();
    mesh.build(city(200.0f));
    // Declared after the engine and therefore freed before it, because the crowd keeps a pointer
    // to the mesh that the engine's NavMesh owns.
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd(dtAllocCrowd(), dtFreeCrowd);
    // Room for 256 agents, above the 200 added; addAgent returns -1 once the crowd is full, and
    // the ids are used below unchecked.
    crowd->init(256, 2.0f, mesh.detourMesh());
    // Filter 0 is the one the agents use, as p is zero-initialised and leaves queryFilterType at
    // 0. Only polygons with flag bit 0 set can be walked.
    crowd->getEditableFilter(0)->setIncludeFlags(1);
    // Starts from preset 0 and stores the changed copy in slot 1, which obstacleAvoidanceType
    // selects below. The adaptive values set how many velocities are sampled per agent, and so
    // much of the step's cost; a change here shifts the ratio to the component benchmark.
    dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(1, &oa);
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 3.5f;
    // With a radius of 0.5 m, neighbours and walls are looked for within 6 m and path shortcuts
    // within 15 m.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION |
                    DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 1;
    p.separationWeight = 2.0f;
    std::vector<int> ids;
    for (const glm::vec3& s : startPoints(mesh)) ids.push_back(crowd->addAgent(&s.x, &p));
    std::vector<glm::vec3> positions(ids.size());
    const dtNavMeshQuery* query = mesh.query();
    // Half extents of the search box: 4 m to each side and 8 m up and down from the goal.
    const float ext[3] = {4.0f, 8.0f, 4.0f};
    int frame = 0;
    auto step = [&] {
        const float t = static_cast<float>(frame) * kFrame;
        for (int i = 0; i < kAgents; ++i) {
            if ((frame + i) % kRetargetFrames != 0) continue;
            const glm::vec3 g = goalAt(i % kGoals, t);
            dtPolyRef ref = 0;
            float nearest[3] = {0.0f, 0.0f, 0.0f};
            query->findNearestPoly(&g.x, ext, &mesh.filter(), &ref, nearest);
            // A goal can pass over a building. If no polygon lies in the search box, ref stays 0
            // and the agent keeps its previous target until its next turn, 15 frames later.
            if (ref) crowd->requestMoveTarget(ids[static_cast<std::size_t>(i)], ref, nearest);
        }
        crowd->update(kFrame, nullptr);
        // Copies each position out as the counterpart of the write-back to transforms on the
        // component side, so that both variants deliver their results every frame.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const float* n = crowd->getAgent(ids[i])->npos;
            positions[i] = glm::vec3(n[0], n[1], n[2]);
        }
        ++frame;
    };
    for (int i = 0; i < 120; ++i) step();
    for (auto _ : state) step();
    benchmark::DoNotOptimize(positions.data());
}
BENCHMARK(BM_BareCrowdFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
