// The navigation mesh cache and builds off the main thread: a cached mesh answers like a built one,
// changed input or a damaged file is rebuilt with a log line, a missing or unwritable folder only
// costs the caching, and the sources of a level prepared before it exists match the live scene.
#include "nav_fixture.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshSource.h"

#include "DetourNavMesh.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace engine;
using navtest::box;
using navtest::ground;

namespace fs = std::filesystem;

namespace {

// 60 x 60 m of ground (4 x 4 tiles) with a few buildings to walk around.
NavBuildInput smallCity() {
    NavBuildInput in;
    // The slab spans -30 to 30 m in x and z with its top at y = 0. The three buildings stand on
    // that plane, since a centre at y = 5 and a height of 10 give 0 to 10.
    in.walkableBoxes.push_back(ground(60.0f));
    in.obstacleBoxes.push_back(box({-12.0f, 5.0f, 0.0f}, {6.0f, 10.0f, 20.0f}));
    in.obstacleBoxes.push_back(box({10.0f, 5.0f, 10.0f}, {12.0f, 10.0f, 6.0f}));
    in.obstacleBoxes.push_back(box({8.0f, 5.0f, -14.0f}, {4.0f, 10.0f, 4.0f}));
    return in;
}

// A file that cannot be opened reads as an empty vector, so a missing cache shows up in a
// comparison as wrong bytes instead of an exception.
std::vector<unsigned char> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Truncating matters for the damage cases that shorten the data: without it the tail of the longer
// old file could survive. An empty vector leaves a file of zero bytes.
void writeFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Where the file layout keeps its fields (see NavMeshCache.cpp).
constexpr std::size_t kFormatAt = 8;
// Read and written as a 32-bit integer. The 8-byte checksum at 64 ends exactly at 72, where the
// header stops and the tiles begin.
constexpr std::size_t kTileCountAt = 52;
constexpr std::size_t kPayloadHashAt = 64;
constexpr std::size_t kHeaderBytes = 72;

// Copies bytes instead of casting the pointer, because a field need not be aligned for T inside
// the buffer. The caller must keep `at + sizeof(T)` within the buffer, as nothing here checks it.
template <class T>
T readAt(const std::vector<unsigned char>& bytes, std::size_t at) {
    T v{};
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

// The type of `v` decides how many bytes are overwritten, so callers name T wherever a plain
// literal would have the wrong width, as with the 32-bit format version.
template <class T>
void writeAt(std::vector<unsigned char>& bytes, std::size_t at, T v) {
    std::memcpy(bytes.data() + at, &v, sizeof v);
}

// The file's checksum (64-bit FNV-1a over the tiles), for damage that a checksum cannot see.
void resealPayload(std::vector<unsigned char>& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = kHeaderBytes; i < bytes.size(); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    // The checksum field lies inside the header, at bytes 64 to 71, and hashing starts at byte 72,
    // so storing the result does not change what was hashed.
    writeAt(bytes, kPayloadHashAt, h);
}

// What a mesh answers: paths between corners and points of the small city, and samples.
struct Answers {
    // One entry per ordered pair of points, in the loop order of `ask`, so two Answers can be
    // compared element by element.
    std::vector<std::vector<glm::vec3>> paths;
    std::vector<glm::vec3> samples;
};

// Six points give 6 x 5 = 30 paths and 6 samples. The return values of the queries are ignored on
// purpose of the comparison: a failed query still adds its entry, so the lists keep their length
// and a failure on one side only shows as a difference.
Answers ask(const NavMesh& mesh) {
    const glm::vec3 points[] = {{-25.0f, 0.0f, -25.0f}, {25.0f, 0.0f, 25.0f}, {-20.0f, 0.0f, 5.0f},
                                {20.0f, 0.0f, -20.0f},  {0.0f, 0.0f, 20.0f},  {14.0f, 0.0f, 2.0f}};
    Answers a;
    for (const glm::vec3& from : points) {
        for (const glm::vec3& to : points) {
            // Both loops walk the same array, so equal addresses mean the same point.
            if (&to == &from) continue;
            std::vector<glm::vec3> corners;
            mesh.calculatePath(from, to, corners);
            a.paths.push_back(corners);
        }
        NavHit hit;
        // The probe is moved about 1.06 m off the point, within the 2 m limit, so the answer has
        // to be projected onto the mesh and is not just the input handed back.
        mesh.samplePosition(from + glm::vec3(0.3f, 1.0f, 0.2f), 2.0f, hit);
        a.samples.push_back(hit.position);
    }
    return a;
}

// Gives each test its own cache folder and engine. The folder is only named here, not created, so
// a test that needs it on disk before the first build must create it.
class NavCache : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // The test name plus a random number keeps runs at the same time, or leftovers of an
        // aborted run, from sharing cache files.
        folder = fs::temp_directory_path() /
                 ("dino_navcache_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "_" + std::to_string(random()));
        fs::remove_all(folder);
        // The cache folder is set through a static function and not on this fixture's mesh, which
        // is why TearDown has to set it back for the tests that follow.
        NavMesh::setCacheFolder(folder.string());
    }
    void TearDown() override {
        NavMesh::setCacheFolder("");
        Resources::clear();
        std::error_code ec;
        // The overload with an error code does not throw when the folder cannot be deleted, so
        // cleanup trouble does not fail a test that passed.
        fs::remove_all(folder, ec);
    }
    // The name must be the one passed to `build` or `startBuild`: "city" is stored as city.bin.
    fs::path file(const char* name) const { return folder / (std::string(name) + ".bin"); }
    // Warnings tagged "nav" that name `path` and contain `text`.
    static int navWarnings(const LogCapture& cap, const std::string& path, const std::string& text) {
        int n = 0;
        for (const LogCapture::Line& l : cap.lines()) {
            if (l.level == LogLevel::Warn && l.tag == "nav" && l.message.find(path) != std::string::npos &&
                l.message.find(text) != std::string::npos) {
                ++n;
            }
        }
        return n;
    }

    fs::path folder;
    Engine engine;
    // Initialised from `engine`, so it has to stay declared after it; members are constructed in
    // declaration order.
    NavMesh& mesh = engine.service<NavMesh>();
};

TEST_F(NavCache, ACachedMeshAnswersPathQueriesAsTheBuiltOne) {
    const NavBuildInput in = smallCity();
    ASSERT_TRUE(mesh.build(in, "city"));
    EXPECT_FALSE(mesh.stats().fromCache);
    EXPECT_TRUE(fs::exists(file("city")));
    const Answers built = ask(mesh);
    const NavBuildStats builtStats = mesh.stats();
    ASSERT_GT(builtStats.tiles, 4);

    // Dropping the mesh first means the answers below can only come from the second build, not
    // from the mesh still in memory.
    mesh.clear();
    ASSERT_TRUE(mesh.build(in, "city"));
    EXPECT_TRUE(mesh.stats().fromCache);
    EXPECT_EQ(mesh.stats().tiles, builtStats.tiles);
    EXPECT_EQ(mesh.stats().polygons, builtStats.polygons);
    EXPECT_EQ(mesh.builtKey(), NavMesh::inputKey(in));
    const Answers cached = ask(mesh);
    // The floats are compared exactly, without a tolerance: loading must restore the same mesh
    // data, not merely a similar mesh.
    EXPECT_EQ(cached.paths, built.paths);
    EXPECT_EQ(cached.samples, built.samples);
    int complete = 0;
    for (const auto& corners : built.paths) complete += corners.size() >= 2 ? 1 : 0;
    EXPECT_EQ(complete, 30) << "every pair of points is connected around the buildings";
}

// One edit to the input that has to change its key. It is applied to a fresh small city, so the
// cases do not add up.
struct ChangeCase {
    const char* name;
    std::function<void(NavBuildInput&)> change;
};

// Each case runs three builds under one cache name: the old input fills the file, the changed
// input must reject it and overwrite it, and the changed input again must load what was written.
TEST_F(NavCache, AChangedLevelRebuildsItsCache) {
    const ChangeCase cases[] = {
        {"a building added",
         [](NavBuildInput& in) {
             in.obstacleBoxes.push_back(box({20.0f, 5.0f, 0.0f}, {6.0f, 10.0f, 6.0f}));
         }},
        {"a building moved", [](NavBuildInput& in) { in.obstacleBoxes[0].center.x += 0.5f; }},
        {"a building turned",
         [](NavBuildInput& in) { in.obstacleBoxes[1].rotation = glm::angleAxis(0.3f, glm::vec3(0.0f, 1.0f, 0.0f)); }},
        {"wider agents", [](NavBuildInput& in) { in.settings.agentRadius = 0.8f; }},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const NavBuildInput before = smallCity();
        NavBuildInput after = smallCity();
        c.change(after);
        ASSERT_NE(NavMesh::inputKey(before), NavMesh::inputKey(after));
        ASSERT_TRUE(mesh.build(before, "city"));
        // Capturing starts only after the first build. From the second case on, that build also
        // finds a stale file, the one left by the case before, and its warning would make the
        // count 2.
        LogCapture cap;
        ASSERT_TRUE(mesh.build(after, "city"));
        EXPECT_FALSE(mesh.stats().fromCache);
        EXPECT_EQ(navWarnings(cap, file("city").string(), "stale"), 1);
        EXPECT_EQ(mesh.builtKey(), NavMesh::inputKey(after));
        ASSERT_TRUE(mesh.build(after, "city"));
        EXPECT_TRUE(mesh.stats().fromCache) << "the rebuilt mesh replaced the old cache";
    }
    // The added building is really in the rebuilt mesh.
    NavBuildInput added = smallCity();
    cases[0].change(added);
    ASSERT_TRUE(mesh.build(added, "city"));
    NavHit hit;
    // The added building covers 17 to 23 m in x and -3 to 3 m in z, so from its centre the nearest
    // possible ground is 3 m away, beyond the 1 m limit.
    EXPECT_FALSE(mesh.samplePosition({20.0f, 0.0f, 0.0f}, 1.0f, hit));
}

// One way to spoil a good cache file, with the text its warning must contain. The text shows which
// check caught the damage, not just that one did.
struct DamageCase {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> damage;
    const char* reason;  // in the log line
};

// The cases reach the loader's checks at different depths. Header damage leaves the tile checksum
// valid, a flipped tile byte breaks it, and the last two cases recompute it so that only the
// checks on the tile contents can notice.
TEST_F(NavCache, ACorruptTruncatedOrForeignCacheIsRebuiltWithALogLine) {
    const DamageCase cases[] = {
        {"empty", [](std::vector<unsigned char>& b) { b.clear(); }, "truncated"},
        {"cut short", [](std::vector<unsigned char>& b) { b.resize(b.size() / 2); }, "truncated"},
        {"header only", [](std::vector<unsigned char>& b) { b.resize(kHeaderBytes); }, "truncated"},
        {"a flipped byte", [](std::vector<unsigned char>& b) { b[b.size() - 40] ^= 0x5a; }, "checksum"},
        {"another program's file", [](std::vector<unsigned char>& b) { std::memcpy(b.data(), "GIF89a\0\0", 8); },
         "not a navigation cache"},
        {"an older format", [](std::vector<unsigned char>& b) { writeAt<std::uint32_t>(b, kFormatAt, 0); },
         "format version"},
        {"more tiles than the data holds",
         [](std::vector<unsigned char>& b) { writeAt(b, kTileCountAt, readAt<std::int32_t>(b, kTileCountAt) + 1); },
         "corrupt"},
        {"polygon counts that lie, checksum and all",
         [](std::vector<unsigned char>& b) {
             const std::size_t tile = kHeaderBytes + 4;  // the first tile's data, after its byte count
             for (std::size_t at :
                  {tile + offsetof(dtMeshHeader, polyCount), tile + offsetof(dtMeshHeader, detailMeshCount)}) {
                 // Raises both counts by 40 while the data keeps its size, so the tile claims more
                 // room than it has.
                 writeAt(b, at, readAt<int>(b, at) + 40);
             }
             resealPayload(b);
         },
         "tile 0 needs"},
        {"an out-of-range vertex index, checksum and all",
         [](std::vector<unsigned char>& b) {
             const std::size_t tile = kHeaderBytes + 4;
             dtMeshHeader h = readAt<dtMeshHeader>(b, tile);
             // Detour stores a tile as header, vertices, then polygons, each part rounded up to 4
             // bytes. A vertex is three floats, so 10 vertices take 120 bytes and the polygons
             // start right after them.
             const std::size_t polys = tile + ((sizeof(dtMeshHeader) + 3) & ~3u) + ((12u * h.vertCount + 3) & ~3u);
             // Valid indices run from 0 to vertCount - 1. The first corner of the first polygon
             // now points 7 past the first invalid one.
             writeAt<unsigned short>(b, polys + offsetof(dtPoly, verts), static_cast<unsigned short>(h.vertCount + 7));
             resealPayload(b);
         },
         "points outside the tile"},
    };
    const NavBuildInput in = smallCity();
    const std::string path = file("city").string();
    ASSERT_TRUE(mesh.build(in, "city"));
    const std::vector<unsigned char> good = readFile(path);
    const Answers built = ask(mesh);
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy of the good bytes, so one kind of damage cannot hide
        // another.
        std::vector<unsigned char> bytes = good;
        c.damage(bytes);
        writeFile(path, bytes);
        LogCapture cap;
        ASSERT_TRUE(mesh.build(in, "city"));
        EXPECT_FALSE(mesh.stats().fromCache);
        EXPECT_EQ(navWarnings(cap, path, c.reason), 1);
        EXPECT_EQ(ask(mesh).paths, built.paths);
        // Comparing whole files also requires that the same input gives the same bytes on each
        // build, so nothing that varies between runs may be stored.
        EXPECT_EQ(readFile(path), good) << "the rebuild wrote the cache again";
    }
}

TEST_F(NavCache, WithoutAUsableFolderTheMeshIsBuiltUncachedWithOneLogLine) {
    const NavBuildInput in = smallCity();
    struct FolderCase {
        const char* name;
        std::string folder;
        LogLevel level;
        const char* text;
    };
    fs::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file exists before the cases
    // run. A folder cannot be created beneath a regular file, which makes the path unusable
    // without touching permissions.
    std::ofstream(folder / "blocker") << "a file where the cache folder should be";
    const FolderCase cases[] = {
        {"no folder", "", LogLevel::Info, "no cache folder"},
        {"unwritable folder", (folder / "blocker" / "navcache").string(), LogLevel::Warn, "cannot write cache"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        NavMesh::setCacheFolder(c.folder);
        // The second run shows that the first left nothing to load, and that the log line comes
        // with each build and not just once.
        for (int run = 0; run < 2; ++run) {
            LogCapture cap;
            ASSERT_TRUE(mesh.build(in, "city"));
            EXPECT_FALSE(mesh.stats().fromCache);
            int cacheLines = 0;
            for (const LogCapture::Line& l : cap.lines()) {
                // Counts lines of any level that mention the cache, so an extra message fails the
                // test even if its wording differs.
                if (l.tag == "nav" && l.message.find("cache") != std::string::npos) {
                    ++cacheLines;
                    EXPECT_EQ(l.level, c.level);
                    EXPECT_NE(l.message.find(c.text), std::string::npos) << l.message;
                }
            }
            EXPECT_EQ(cacheLines, 1);
        }
    }
}

TEST_F(NavCache, ABuildOnAWorkerIsAdoptedLikeABuildOnTheFrame) {
    const NavBuildInput in = smallCity();
    std::shared_ptr<NavBuildJob> job = NavMesh::startBuild(in, "city");
    EXPECT_EQ(job->key(), NavMesh::inputKey(in));
    EXPECT_FALSE(mesh.isBuilt()) << "nothing changes until the job is adopted";
    job->wait();
    EXPECT_TRUE(job->isDone());
    EXPECT_FLOAT_EQ(job->progress(), 1.0f);
    ASSERT_TRUE(mesh.adopt(*job));
    EXPECT_EQ(mesh.builtKey(), NavMesh::inputKey(in));
    const Answers adopted = ask(mesh);
    {
        LogCapture cap;
        // A job hands over its mesh once. The second attempt must fail with a log line and leave
        // the adopted mesh in place.
        EXPECT_FALSE(mesh.adopt(*job));
        EXPECT_TRUE(cap.contains("adopted already"));
        EXPECT_TRUE(mesh.isBuilt()) << "the current mesh stays";
    }

    // From the cache this time; agents waiting for a mesh join it when it is adopted.
    NavAgent* agent = navtest::spawnAgent("Walker", {-25.0f, 0.0f, -25.0f});
    mesh.clear();
    job = NavMesh::startBuild(in, "city");
    // There is no `wait()` before this, unlike above, so adopting must also work when the worker
    // has not finished yet.
    ASSERT_TRUE(mesh.adopt(*job));
    EXPECT_TRUE(mesh.stats().fromCache);
    EXPECT_EQ(ask(mesh).paths, adopted.paths);
    EXPECT_EQ(mesh.activeAgentCount(), 1);
    agent->setDestination({-20.0f, 0.0f, 5.0f});
    // The goal is about 30.4 m away, so the agent has to average roughly 1.5 m/s to be within 1 m
    // of it after these 20 seconds.
    navtest::run(engine, 20.0f);
    EXPECT_LT(navtest::flatDistance(agent->transform().position(), {-20.0f, 0.0f, 5.0f}), 1.0f);

    // A job dropped while it builds stops and leaves nothing behind.
    NavBuildInput big;
    big.walkableBoxes.push_back(ground(400.0f));
    // Releases the handle straight away. The slab has about 44 times the area of the small city,
    // which makes it likely that the build is still running at that moment.
    NavMesh::startBuild(big, "big").reset();
    EXPECT_TRUE(mesh.isBuilt());
}

TEST_F(NavCache, SourcesGatheredBeforeALevelIsPlacedMatchTheLiveScene) {
    // A level template: a building, a crane whose legs block, parts that are off.
    Resources::define("Levels/Test", [](GameObject& root) {
        GameObject* building = GameObject::create("Building", &root);
        building->transform().setLocalPosition({6.0f, 0.0f, 4.0f});
        building->transform().setLocalEulerAngles({0.0f, 20.0f, 0.0f});
        building->addComponent<NavMeshSource>(NavSourceKind::Obstacle, glm::vec3(4.0f, 6.0f, 8.0f),
                                              glm::vec3(0.0f, 3.0f, 0.0f));
        GameObject* crane = GameObject::create("Crane", &root);
        crane->transform().setLocalPosition({-8.0f, 0.0f, -6.0f});
        // The scale reaches the children: a leg 4 m high at y = 2 becomes 6 m high at y = 3, still
        // standing on the ground, and the legs move from 2 to 3 m off the crane's centre.
        crane->transform().setLocalScale(glm::vec3(1.5f));
        for (float x : {-2.0f, 2.0f}) {
            GameObject* leg = GameObject::create("Leg", crane);
            leg->transform().setLocalPosition({x, 2.0f, 0.0f});
            leg->addComponent<NavMeshSource>(NavSourceKind::Obstacle, glm::vec3(1.0f, 4.0f, 1.0f));
        }
        GameObject* hidden = GameObject::create("Hidden", &root);
        // Only the parent is switched off. The source on "Inside" is itself active and has to be
        // left out because of its parent.
        hidden->setActive(false);
        GameObject::create("Inside", hidden)
            ->addComponent<NavMeshSource>(NavSourceKind::Obstacle, glm::vec3(3.0f, 3.0f, 3.0f));
        root.addComponent<NavMeshSource>(NavSourceKind::Obstacle, glm::vec3(2.0f), glm::vec3(0.0f, 1.0f, 12.0f))
            ->setEnabled(false);
        // The gathering below must look past the inactive root itself and still respect inactive
        // objects under it.
        root.setActive(false);  // as a template waiting to be placed
    });
    GameObject* groundObject = GameObject::create("Ground");
    groundObject->transform().setPosition({0.0f, -0.5f, 0.0f});
    groundObject->addComponent<NavMeshSource>(NavSourceKind::Walkable, glm::vec3(50.0f, 1.0f, 50.0f));
    GameObject* places = GameObject::create("Places");
    places->transform().setPosition({3.0f, 0.0f, -2.0f});
    places->transform().setEulerAngles({0.0f, 35.0f, 0.0f});
    GameObject* level = Resources::load("Levels/Test");

    NavBuildInput prepared;
    NavMesh::addSources(*groundObject, prepared);
    // The third argument stands in for the future parent: the boxes come out moved and turned as
    // if the level already hung under "Places".
    NavMesh::addSources(*level, prepared, &places->transform());
    // Comes after the last `addSources` and before the build, because the built input is compared
    // with the one gathered from the live scene below.
    NavMesh::canonicalize(prepared);
    EXPECT_EQ(prepared.walkableBoxes.size(), 1u);
    EXPECT_EQ(prepared.obstacleBoxes.size(), 3u) << "the building and two legs; nothing hidden or off";
    ASSERT_TRUE(mesh.build(prepared));

    GameObject* placed = GameObject::instantiate(*level, places);
    // The copy comes from an inactive template, so it must be switched on before its sources
    // count.
    placed->setActive(true);
    engine.runFrame(1.0f / 60.0f);
    Scene& scene = engine.scenes().activeScene();
    EXPECT_TRUE(mesh.builtFrom(NavMesh::gatherSources(scene)));
    NavHit hit;
    const glm::vec3 building = placed->child(0)->transform().position();
    EXPECT_FALSE(mesh.samplePosition(building, 1.0f, hit)) << "the building stands where it was placed";

    placed->child(0)->getComponent<NavMeshSource>()->setEnabled(false);
    EXPECT_FALSE(mesh.builtFrom(NavMesh::gatherSources(scene)));
    // Switching the building back on leaves the moved crane as the only difference in the next
    // check.
    placed->child(0)->getComponent<NavMeshSource>()->setEnabled(true);
    placed->child(1)->transform().setLocalPosition({-8.0f, 0.0f, -5.0f});
    EXPECT_FALSE(mesh.builtFrom(NavMesh::gatherSources(scene))) << "a moved crane is another level";
}

}  // namespace
