// Building the mesh and querying it: sampling, paths, sources in a scene, bad input.
#include "nav_fixture.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshSource.h"

#include <cmath>

using namespace engine;
using navtest::box;
using navtest::flatDistance;
using navtest::ground;
using navtest::groundWithWall;

namespace {

// One probe and its answer. For a probe that must fail, `expected` stays zero and is not read.
struct SampleCase {
    const char* name;
    glm::vec3 point;
    float maxDistance;
    bool found;
    glm::vec3 expected;  // checked horizontally, and y within a cell height or two
};

// The distances are chosen around the limits. A probe 1.5 m up is found within 2 m and one 3 m up
// is not. From x = 23 the mesh edge near 19.2 is 3.8 m away, just inside the limit of 4, while
// from x = 30 it is 10.8 m away.
TEST(NavMeshSample, FindsTheNearestPointOrFailsBeyondMaxDistance) {
    Engine engine;
    NavMesh& mesh = engine.service<NavMesh>();
    ASSERT_TRUE(mesh.build(groundWithWall()));
    // The wall covers x in [-1, 1]; the mesh keeps the 0.5 m agent radius plus up to a voxel or two
    // of rounding clear of it (|x| ~ 1.8), and the same from the slab's edge at x = 20.
    const SampleCase cases[] = {
        {"on the ground", {5.0f, 0.0f, 5.0f}, 0.5f, true, {5.0f, 0.0f, 5.0f}},
        {"above the ground", {5.0f, 1.5f, 5.0f}, 2.0f, true, {5.0f, 0.0f, 5.0f}},
        {"too high above", {5.0f, 3.0f, 5.0f}, 2.0f, false, {}},
        {"inside the wall, near its +x face", {0.8f, 0.0f, 3.0f}, 2.0f, true, {1.8f, 0.0f, 3.0f}},
        {"inside the wall, near its -x face", {-0.8f, 0.0f, -3.0f}, 2.0f, true, {-1.8f, 0.0f, -3.0f}},
        {"wall centre, radius too small", {0.0f, 0.0f, 0.0f}, 1.0f, false, {}},
        {"beyond the slab edge", {23.0f, 0.0f, 0.0f}, 4.0f, true, {19.2f, 0.0f, 0.0f}},
        {"far beyond the slab edge", {30.0f, 0.0f, 0.0f}, 4.0f, false, {}},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        NavHit hit;
        ASSERT_EQ(mesh.samplePosition(c.point, c.maxDistance, hit), c.found);
        // The flag in the result must agree with the return value, on failure as well as on
        // success.
        EXPECT_EQ(hit.hit, c.found);
        if (!c.found) continue;
        EXPECT_LT(flatDistance(hit.position, c.expected), 0.45f);
        EXPECT_NEAR(hit.position.y, c.expected.y, 0.45f);
        // The reported distance is the full 3D one, height included, measured from the probe to
        // the point found.
        EXPECT_NEAR(hit.distance, glm::distance(hit.position, c.point), 1e-4f);
        EXPECT_LE(hit.distance, c.maxDistance);
    }
}

// Checks the refusals in order: before any build, with bad arguments on a good mesh, and after
// `clear`.
TEST(NavMeshSample, FailsWithoutAMeshOrWithBadInput) {
    Engine engine;
    NavMesh& mesh = engine.service<NavMesh>();
    NavHit hit;
    EXPECT_FALSE(mesh.samplePosition({0.0f, 0.0f, 0.0f}, 10.0f, hit));
    ASSERT_TRUE(mesh.build(groundWithWall()));
    LogCapture cap;
    EXPECT_FALSE(mesh.samplePosition({5.0f, 0.0f, 5.0f}, -1.0f, hit));
    // Comparisons with NaN are false, so a plain range check can let such a coordinate through; it
    // has to be rejected explicitly.
    EXPECT_FALSE(mesh.samplePosition({NAN, 0.0f, 5.0f}, 1.0f, hit));
    EXPECT_TRUE(cap.contains("samplePosition"));
    mesh.clear();
    EXPECT_FALSE(mesh.isBuilt());
    // The same spot is on open ground of the mesh built above, so the failure comes from the
    // cleared mesh and not from the place asked for.
    EXPECT_FALSE(mesh.samplePosition({5.0f, 0.0f, 5.0f}, 1.0f, hit));
}

TEST(NavMeshPath, GoesAroundTheWall) {
    Engine engine;
    NavMesh& mesh = engine.service<NavMesh>();
    ASSERT_TRUE(mesh.build(groundWithWall()));
    std::vector<glm::vec3> corners;
    // Starts at a value the test does not expect, so a query that forgets to write the status
    // fails below.
    NavPathStatus status = NavPathStatus::Invalid;
    ASSERT_TRUE(mesh.calculatePath({-6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, corners, &status));
    EXPECT_EQ(status, NavPathStatus::Complete);
    ASSERT_GE(corners.size(), 3u);  // start, at least one wall end, goal
    EXPECT_LT(flatDistance(corners.front(), {-6.0f, 0.0f, 0.0f}), 0.3f);
    EXPECT_LT(flatDistance(corners.back(), {6.0f, 0.0f, 0.0f}), 0.3f);
    float length = 0.0f;
    bool passesWallEnd = false;
    for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    // The wall ends at z = -10 and z = 10, so a path around it needs a corner at least that far
    // out. Either end is accepted, as both ways are equally long.
    for (const glm::vec3& c : corners) passesWallEnd = passesWallEnd || std::fabs(c.z) >= 10.0f;
    EXPECT_TRUE(passesWallEnd);
    // Around either end: 2 x sqrt(6^2 + 10.5^2) ~ 24.2 m at least, twice the 12 m straight line.
    EXPECT_GT(length, 23.0f);
    // The upper limit rejects a path that does get round the wall but wanders far beyond its end.
    EXPECT_LT(length, 28.0f);
}

// `calculatePath` returns false for both goals, and only the status tells them apart: a partial
// path still fills the corners up to the closest reachable place, an invalid one leaves them
// empty.
TEST(NavMeshPath, ReportsPartialAndOffMeshGoals) {
    Engine engine;
    NavMesh& mesh = engine.service<NavMesh>();
    NavBuildInput in;
    in.walkableBoxes.push_back(box({-10.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f}));  // island A
    in.walkableBoxes.push_back(box({10.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f}));   // island B, 10 m gap
    ASSERT_TRUE(mesh.build(in));
    std::vector<glm::vec3> corners;
    NavPathStatus status = NavPathStatus::Complete;
    EXPECT_FALSE(mesh.calculatePath({-10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, corners, &status));
    EXPECT_EQ(status, NavPathStatus::Partial);
    ASSERT_FALSE(corners.empty());
    // Island A ends at x = -5 and the mesh stops short of that, so a corner beyond -4 would lie in
    // the gap.
    EXPECT_LT(corners.back().x, -4.0f);  // ends at the near edge of island A
    // Nothing walkable is near z = 80, so the goal cannot be tied to the mesh at all. The corners
    // of the previous query are still in the vector and must be cleared by this one.
    EXPECT_FALSE(mesh.calculatePath({-10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 80.0f}, corners, &status));
    EXPECT_EQ(status, NavPathStatus::Invalid);
    EXPECT_TRUE(corners.empty());
}

// An input to build and one probe that tells whether the surface at that spot became mesh.
struct SurfaceCase {
    const char* name;
    NavBuildInput input;
    glm::vec3 probe;
    bool walkable;
};

// Each three indices form one triangle into `v`. The indices are passed on unchecked, which lets a
// later test hand in a bad one.
NavBuildInput triangles(std::vector<glm::vec3> v, std::vector<std::uint32_t> i) {
    NavBuildInput in;
    in.vertices = std::move(v);
    in.indices = std::move(i);
    return in;
}

// A slab 0.4 m thick, turned about the z axis, so its surface climbs towards +x by tan(angle) per
// metre. At 20 degrees and x = 2 that is 0.73 m above the centre plane, plus about 0.2 m for half
// the thickness.
NavBox tilted(float degrees) {
    NavBox b = box({0.0f, 0.0f, 0.0f}, {12.0f, 0.4f, 12.0f});
    b.rotation = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
    return b;
}

TEST(NavMeshBuild, SurfacesFromTrianglesAndOrientedBoxes) {
    const std::vector<glm::vec3> quad = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    NavBuildInput rampIn;
    rampIn.walkableBoxes.push_back(tilted(20.0f));
    NavBuildInput steepIn;
    steepIn.walkableBoxes.push_back(tilted(60.0f));
    NavBuildInput roofIn;  // a tall walkable block: its top is mesh, the ground inside it is not
    roofIn.walkableBoxes.push_back(ground());
    // The block reaches from y = 0 to y = 10, so the probe at its foot lies inside solid volume
    // and the one at y = 10 on its roof.
    roofIn.walkableBoxes.push_back(box({0.0f, 5.0f, 0.0f}, {10.0f, 10.0f, 10.0f}));
    std::vector<SurfaceCase> cases = {
        {"quad wound one way", triangles(quad, {0, 1, 2, 0, 2, 3}), {3.0f, 0.0f, 3.0f}, true},
        {"quad wound the other way", triangles(quad, {0, 2, 1, 0, 3, 2}), {3.0f, 0.0f, 3.0f}, true},
        {"20 degree ramp", rampIn, {2.0f, std::tan(glm::radians(20.0f)) * 2.0f + 0.2f, 0.0f}, true},
        {"60 degree slope", steepIn, {2.0f, std::tan(glm::radians(60.0f)) * 2.0f, 0.0f}, false},
        {"roof of a block", roofIn, {0.0f, 10.0f, 0.0f}, true},
        {"ground inside a block", roofIn, {0.0f, 0.0f, 0.0f}, false},
    };
    for (SurfaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine per case keeps the mesh of the previous case from answering when a build
        // produces nothing.
        Engine engine;
        NavMesh& mesh = engine.service<NavMesh>();
        LogCapture quiet;
        // The result is ignored because a case whose only surface is too steep may build no mesh;
        // the probe then fails, as it should.
        mesh.build(c.input);
        NavHit hit;
        // A reach of 0.6 m is far less than the 10 m between ground and roof or the 5 m from the
        // block's centre to its sides, so a neighbouring surface cannot answer.
        const bool found = mesh.samplePosition(c.probe, 0.6f, hit);
        EXPECT_EQ(found, c.walkable);
    }
}

// Each input must make `build` return false, leave no mesh and log its own reason.
TEST(NavMeshBuild, BadOrEmptyInputLogsAndBuildsNothing) {
    struct Case {
        const char* name;
        NavBuildInput input;
        const char* logged;
    };
    // There are three vertices, so the valid indices are 0 to 2 and the 7 points past the end.
    NavBuildInput badIndex = triangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
    NavBuildInput onlyObstacles;
    onlyObstacles.obstacleBoxes.push_back(box({0, 1, 0}, {4, 2, 4}));
    // The triangle is valid but its legs are only 0.5 m long. Keeping the 0.5 m agent radius clear
    // of the edges leaves no area, so the failure appears only after building.
    NavBuildInput tooSmall = triangles({{0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}}, {0, 1, 2});
    std::vector<Case> cases = {
        {"nothing", NavBuildInput{}, "nothing walkable"},
        {"index out of range", badIndex, "out-of-range"},
        {"obstacles only", onlyObstacles, "nothing walkable"},
        {"smaller than an agent", tooSmall, "came out empty"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        NavMesh& mesh = engine.service<NavMesh>();
        LogCapture cap;
        EXPECT_FALSE(mesh.build(c.input));
        EXPECT_FALSE(mesh.isBuilt());
        EXPECT_TRUE(cap.contains(c.logged));
    }
}

// Bad settings, unlike bad geometry, do not stop the build: each one is replaced and named in the
// log, and the mesh still comes out.
TEST(NavMeshBuild, BadSettingsFallBackToDefaults) {
    Engine engine;
    NavMesh& mesh = engine.service<NavMesh>();
    NavBuildInput in = groundWithWall();
    in.settings.cellSize = 0.0f;
    in.settings.agentMaxSlope = 120.0f;
    in.settings.tileSize = 3;
    LogCapture cap;
    EXPECT_TRUE(mesh.build(in));
    EXPECT_TRUE(cap.contains("cellSize"));
    EXPECT_TRUE(cap.contains("agentMaxSlope"));
    EXPECT_TRUE(cap.contains("tileSize"));
}

TEST(NavMeshBuild, LargeLevelSpansManyTilesAndStaysConnected) {
    Engine engine;
    NavMesh& mesh = engine.service<NavMesh>();
    NavBuildInput in;
    in.walkableBoxes.push_back(ground(400.0f));
    // Ten steps each way, from -180 to 180, place 100 buildings with centres 40 m apart. At 16 m
    // wide they leave streets of 24 m between them.
    for (int x = -180; x <= 180; x += 40) {
        for (int z = -180; z <= 180; z += 40)
            in.obstacleBoxes.push_back(box({x + 20.0f, 10.0f, z + 20.0f}, {16, 20, 16}));
    }
    ASSERT_TRUE(mesh.build(in));
    EXPECT_GT(mesh.stats().tiles, 100);
    std::vector<glm::vec3> corners;
    EXPECT_TRUE(mesh.calculatePath({-195.0f, 0.0f, -195.0f}, {195.0f, 0.0f, 195.0f}, corners));
    NavHit hit;
    // A building is centred here and its walls are 8 m away, so a 3 m search stays inside it. The
    // next probe at 60 is halfway to the building centred at 80.
    EXPECT_FALSE(mesh.samplePosition({40.0f, 0.0f, 40.0f}, 3.0f, hit));  // inside a building
    EXPECT_TRUE(mesh.samplePosition({60.0f, 0.0f, 60.0f}, 0.5f, hit));   // the street crossing beside it
}

TEST(NavMeshBuild, FromNavMeshSourcesInAScene) {
    Engine engine;
    engine.scenes().registerScene("City", 0, [](Scene&) {
        GameObject* groundGo = GameObject::create("Ground");
        groundGo->transform().setPosition({0.0f, -0.5f, 0.0f});
        groundGo->addComponent<NavMeshSource>(NavSourceKind::Walkable, glm::vec3(40.0f, 1.0f, 40.0f));
        // A building turned 45 degrees and scaled: 4 x 6 x 4 m local box, x2 scale -> 8 x 12 x 8 m.
        GameObject* building = GameObject::create("Building");
        building->transform().setPosition({10.0f, 0.0f, 0.0f});
        building->transform().setEulerAngles({0.0f, 45.0f, 0.0f});
        // The scale applies to the source's offset as well: 3 m becomes 6 m, so the 12 m high box
        // still stands on y = 0.
        building->transform().setLocalScale(glm::vec3(2.0f));
        building->addComponent<NavMeshSource>(NavSourceKind::Obstacle, glm::vec3(4.0f, 6.0f, 4.0f),
                                              glm::vec3(0.0f, 3.0f, 0.0f));
        // Inactive and disabled sources are left out.
        GameObject* hidden = GameObject::create("Hidden");
        // The offset alone places this box, as its object sits at the origin. It would cover x
        // from -13 to -7, right over the probe at x = -10 further down.
        hidden->addComponent<NavMeshSource>(NavSourceKind::Obstacle, glm::vec3(6.0f, 4.0f, 6.0f),
                                            glm::vec3(-10.0f, 2.0f, 0.0f));
        hidden->setActive(false);
        GameObject* off = GameObject::create("Off");
        off->addComponent<NavMeshSource>(NavSourceKind::Obstacle, glm::vec3(6.0f, 4.0f, 6.0f),
                                         glm::vec3(0.0f, 2.0f, -10.0f))
            ->setEnabled(false);
    });
    engine.scenes().loadScene("City");
    // Runs a frame between the load request and the first use of the active scene, with zero
    // length so that no time passes.
    engine.runFrame(0.0f);
    NavMesh& mesh = engine.service<NavMesh>();
    ASSERT_TRUE(mesh.buildFromScene(engine.scenes().activeScene()));
    NavHit hit;
    EXPECT_TRUE(mesh.samplePosition({-15.0f, 0.0f, 15.0f}, 0.5f, hit));
    EXPECT_FALSE(mesh.samplePosition({10.0f, 0.0f, 0.0f}, 3.0f, hit));  // building centre
    // The turned footprint is a diamond with corners 5.66 m out along x and z.
    EXPECT_FALSE(mesh.samplePosition({10.0f + 5.0f, 0.0f, 0.0f}, 0.3f, hit));
    // Here |dx| + |dz| = 9, well over 5.66, which puts the probe about 2.4 m outside the turned
    // wall.
    EXPECT_TRUE(mesh.samplePosition({10.0f + 4.5f, 0.0f, 4.5f}, 0.3f, hit));  // off the diamond's edge
    EXPECT_TRUE(mesh.samplePosition({-10.0f, 0.0f, 0.0f}, 0.3f, hit));        // inactive source ignored
    EXPECT_TRUE(mesh.samplePosition({0.0f, 0.0f, -10.0f}, 0.3f, hit));        // disabled source ignored
}

TEST(NavMeshBuild, ThinWallStillBlocks) {
    // A wall thinner than a voxel must still cut the mesh in two.
    Engine engine;
    NavMesh& mesh = engine.service<NavMesh>();
    NavBuildInput in;
    in.walkableBoxes.push_back(box({0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 10.0f}));
    // The wall is 0.1 m thick and runs from z = -6 to 6, past the slab's edges at -5 and 5, so
    // there is no way around its ends.
    in.obstacleBoxes.push_back(box({0.05f, 1.5f, 0.0f}, {0.1f, 3.0f, 12.0f}));
    ASSERT_TRUE(mesh.build(in));
    std::vector<glm::vec3> corners;
    NavPathStatus status = NavPathStatus::Complete;
    EXPECT_FALSE(mesh.calculatePath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, corners, &status));
    // Partial, not Invalid: both ends lie on the mesh, but on separate pieces of it.
    EXPECT_EQ(status, NavPathStatus::Partial);
}

}  // namespace
