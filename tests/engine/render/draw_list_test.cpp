// What the cameras gather: the draw order across meshes, the ground layers, the tiny objects left
// out and the spatial grid the renderers settle in.
#include "render_fixture.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using engine::Camera;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::MeshRenderer;
using engine::Renderer;
using rendertest::colorNear;
using rendertest::RenderTest;

namespace {

const glm::vec3 kSky(0.1f, 0.2f, 0.6f);
const char* const kShapeTag = "Shape";

Camera* addCamera(const glm::vec3& position, const glm::vec3& target) {
    GameObject* go = GameObject::create("Cam");
    go->transform().setPosition(position);
    go->transform().lookAt(target);
    Camera* cam = go->addComponent<Camera>();
    cam->setBackgroundColor(glm::vec4(kSky, 1.0f));
    return cam;
}

MeshRenderer* addShape(std::shared_ptr<const Mesh> mesh, const glm::vec3& position, const glm::vec3& size,
                       const glm::vec3& color, bool ground = false, GameObject* parent = nullptr) {
    GameObject* go = GameObject::create("Shape", parent);
    go->setTag(kShapeTag);
    go->transform().setLocalPosition(position);
    go->transform().setLocalScale(size);
    Material m;
    m.color = glm::vec4(color, 1.0f);
    m.unlit = true;
    m.groundLayer = ground;
    return go->addComponent<MeshRenderer>(std::move(mesh), m);
}

glm::u8vec4 pixelOf(const engine::PixelImage& img, const Camera& cam, const glm::vec3& world) {
    const glm::vec3 s = cam.worldToScreenPoint(world);
    return img.at(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y));
}

int countNear(const engine::PixelImage& img, const glm::vec3& color) {
    int n = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) n += colorNear(img.at(x, y), color, 2) ? 1 : 0;
    }
    return n;
}

void destroyAll() {
    for (GameObject* go : GameObject::findGameObjectsWithTag(kShapeTag)) GameObject::destroy(go);
}

}  // namespace

TEST_F(RenderTest, OpaquePictureIsTheSameWhateverTheOrderObjectsWereMadeIn) {
    openWindow(320, 200);
    Camera* cam = addCamera({0.0f, 2.0f, -4.0f}, {0.0f, 0.0f, 12.0f});
    // Interpenetrating shapes of four meshes at many depths, the nearest of one mesh behind the
    // farthest of another, on stacked ground layers.
    struct Shape {
        std::shared_ptr<const Mesh> mesh;
        glm::vec3 position;
        glm::vec3 size;
        glm::vec3 color;
        bool ground;
    };
    std::vector<Shape> shapes;
    const std::shared_ptr<const Mesh> meshes[] = {Mesh::box(), Mesh::sphere(), Mesh::cylinder(), Mesh::cone()};
    for (int i = 0; i < 24; ++i) {
        const float f = static_cast<float>(i);
        shapes.push_back({meshes[i % 4],
                          {std::sin(f * 1.7f) * 3.0f, std::cos(f * 2.3f) * 1.5f, 4.0f + f * 0.9f},
                          glm::vec3(1.2f + 0.1f * static_cast<float>(i % 5)),
                          {0.2f + 0.03f * f, 1.0f - 0.035f * f, static_cast<float>(i % 3) * 0.4f},
                          false});
    }
    shapes.push_back({Mesh::box(), {0.0f, -2.0f, 20.0f}, {60.0f, 0.2f, 60.0f}, {0.2f, 0.6f, 0.2f}, true});
    shapes.push_back({Mesh::box(), {2.0f, -1.85f, 14.0f}, {8.0f, 0.1f, 30.0f}, {0.4f, 0.4f, 0.4f}, true});

    const auto picture = [&](bool reversed) {
        for (std::size_t k = 0; k < shapes.size(); ++k) {
            const Shape& s = shapes[reversed ? shapes.size() - 1 - k : k];
            addShape(s.mesh, s.position, s.size, s.color, s.ground);
        }
        const engine::PixelImage img = Renderer::get().capture();
        destroyAll();
        engine->runFrame(0.0f);
        return img;
    };
    const engine::PixelImage forward = picture(false);
    const engine::PixelImage backward = picture(true);
    EXPECT_EQ(Renderer::get().stats().meshInstances, static_cast<int>(shapes.size()));
    EXPECT_TRUE(forward.rgba == backward.rgba) << "same scene, same picture";
    // The nearest shape covers the one behind it.
    EXPECT_TRUE(
        colorNear(pixelOf(forward, *cam, shapes[0].position - glm::vec3(0.0f, 0.0f, 0.5f)), shapes[0].color, 1));
}

TEST_F(RenderTest, StackedGroundLayersShowOnlyTheHighestWhereTheyOverlap) {
    openWindow(320, 200);
    Camera* cam = addCamera({0.0f, 30.0f, -30.0f}, {0.0f, 0.0f, 10.0f});
    const glm::vec3 sea(0.0f, 0.3f, 0.9f);
    const glm::vec3 grass(0.2f, 0.8f, 0.2f);
    const glm::vec3 road(0.5f, 0.5f, 0.5f);
    const glm::vec3 mark(1.0f, 1.0f, 0.6f);
    const glm::vec3 house(0.9f, 0.1f, 0.1f);
    // Each layer lies wholly under the one above it, as the city's land, roads and lane marks do.
    addShape(Mesh::box(), {0.0f, -1.6f, 0.0f}, {4000.0f, 2.0f, 4000.0f}, sea, true);
    addShape(Mesh::box(), {0.0f, -0.15f, 20.0f}, {60.0f, 0.2f, 60.0f}, grass, true);
    addShape(Mesh::box(), {0.0f, 0.14f, 20.0f}, {10.0f, 0.04f, 60.0f}, road, true);
    addShape(Mesh::box(), {0.0f, 0.17f, 10.0f}, {0.8f, 0.04f, 6.0f}, mark, true);
    addShape(Mesh::box(), {12.0f, 3.0f, 10.0f}, {6.0f, 6.0f, 6.0f}, house);
    const engine::PixelImage img = Renderer::get().capture();

    EXPECT_TRUE(colorNear(pixelOf(img, *cam, {0.0f, 0.19f, 10.0f}), mark, 1));
    EXPECT_TRUE(colorNear(pixelOf(img, *cam, {3.0f, 0.16f, 20.0f}), road, 1));
    EXPECT_TRUE(colorNear(pixelOf(img, *cam, {-20.0f, -0.05f, 20.0f}), grass, 1));
    EXPECT_TRUE(colorNear(pixelOf(img, *cam, {-40.0f, -0.6f, 20.0f}), sea, 1));
    EXPECT_TRUE(colorNear(pixelOf(img, *cam, {12.0f, 6.0f, 10.0f}), house, 1)) << "what stands on the ground shows";
    // Every pixel shows the highest layer at its place on the ground, never one below it.
    struct Layer {
        glm::vec2 lo, hi;  // x, z extent
        glm::vec3 color;
    };
    const Layer stack[] = {{{-0.4f, 7.0f}, {0.4f, 13.0f}, mark},
                           {{-5.0f, -10.0f}, {5.0f, 50.0f}, road},
                           {{-30.0f, -10.0f}, {30.0f, 50.0f}, grass}};
    int leaks = 0;
    int checked = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const glm::u8vec4 p = img.at(x, y);
            if (colorNear(p, house, 8)) continue;
            const engine::Ray ray = cam->screenPointToRay({x + 0.5f, img.height - 1 - y + 0.5f, 0.0f});
            if (ray.direction.y > -0.05f) continue;
            const glm::vec3 g = ray.getPoint(-ray.origin.y / ray.direction.y);
            glm::vec3 want = sea;
            bool nearEdge = false;
            for (const Layer& l : stack) {
                const bool in = g.x > l.lo.x && g.x < l.hi.x && g.z > l.lo.y && g.z < l.hi.y;
                const bool inWide =
                    g.x > l.lo.x - 1.0f && g.x < l.hi.x + 1.0f && g.z > l.lo.y - 1.0f && g.z < l.hi.y + 1.0f;
                const bool inNarrow =
                    g.x > l.lo.x + 1.0f && g.x < l.hi.x - 1.0f && g.z > l.lo.y + 1.0f && g.z < l.hi.y - 1.0f;
                if (inWide && !inNarrow) nearEdge = true;
                if (in) {
                    want = l.color;
                    break;
                }
            }
            if (nearEdge) continue;
            ++checked;
            if (!colorNear(p, want, 2)) ++leaks;
        }
    }
    EXPECT_GT(checked, img.width * img.height / 2);
    EXPECT_EQ(leaks, 0);
}

TEST_F(RenderTest, ObjectsUnderTwoPixelsAreSkippedButLargeFarOnesAreDrawn) {
    openWindow(320, 200);
    struct Case {
        const char* name;
        bool orthographic;
        float size;      // cube edge, metres
        float distance;  // metres ahead
        bool drawn;
    };
    // 200 pixels high, 60 degrees: 173 pixels of radius per metre at one metre; the orthographic
    // camera shows 20 metres over 200 pixels. A cube's bounding radius is 0.87 of its edge.
    const Case cases[] = {
        {"a 1 cm cube at 10 m", false, 0.01f, 10.0f, false},   {"a 1 cm cube at 0.5 m", false, 0.01f, 0.5f, true},
        {"a 40 m block at 900 m", false, 40.0f, 900.0f, true}, {"a 4 m block at 900 m", false, 4.0f, 900.0f, false},
        {"a 5 cm cube on a map", true, 0.05f, 10.0f, false},   {"a 30 cm cube on a map", true, 0.3f, 10.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = addCamera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        cam->setClipPlanes(0.1f, 2000.0f);
        if (c.orthographic) {
            cam->setOrthographic(true);
            cam->setOrthographicSize(10.0f);
        }
        addShape(Mesh::box(), {0.0f, 0.0f, c.distance}, glm::vec3(c.size), {1.0f, 1.0f, 0.0f});
        const engine::PixelImage img = Renderer::get().capture();
        EXPECT_EQ(Renderer::get().stats().meshInstances, c.drawn ? 1 : 0);
        EXPECT_EQ(Renderer::get().stats().tooSmall, c.drawn ? 0 : 1);
        if (c.drawn && c.size > 1.0f) {
            EXPECT_TRUE(colorNear(img.at(160, 100), {1.0f, 1.0f, 0.0f}, 1));
        }
        destroyAll();
        GameObject::destroy(&cam->gameObject());
        engine->runFrame(0.0f);
    }
}

// A merged stand-in's chain ends in an empty mesh where the parts it holds would be too small to
// draw: from there on it is not drawn at all (nothing gathered, nothing counted).
TEST_F(RenderTest, AStandInChainEndingInNothingGoesWhenSmallOnScreen) {
    openWindow(320, 200);
    std::shared_ptr<Mesh> chain = Mesh::create(Mesh::box()->vertices(), Mesh::box()->indices());
    chain->setLowDetail(Mesh::create({}, {}), 20.0f);
    // 173 pixels of radius per metre at one metre: the 2 m cube (radius 1.73 m) is 20 px at 15 m.
    const struct {
        float distance;
        bool drawn;
    } cases[] = {{10.0f, true}, {40.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        Camera* cam = addCamera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        cam->setClipPlanes(0.1f, 200.0f);
        addShape(chain, {0.0f, 0.0f, c.distance}, glm::vec3(2.0f), {1.0f, 1.0f, 0.0f});
        const engine::PixelImage img = Renderer::get().capture();
        EXPECT_EQ(Renderer::get().stats().meshInstances, c.drawn ? 1 : 0);
        EXPECT_EQ(Renderer::get().stats().triangles, c.drawn ? 12 : 0);
        EXPECT_EQ(colorNear(img.at(160, 100), {1.0f, 1.0f, 0.0f}, 1), c.drawn);
        destroyAll();
        GameObject::destroy(&cam->gameObject());
        engine->runFrame(0.0f);
    }
}

TEST_F(RenderTest, DetailsGoAndStandInsComeWhenTheirWholeIsSmallOnScreen) {
    openWindow(320, 200);
    struct Case {
        const char* name;
        float wholeOverOwn;  // the whole's radius over the detail's
        float wholePixels;   // the whole's radius on screen below which the detail goes
        float distance;      // metres ahead
        bool drawn;
        bool standIn = false;  // set as a stand-in for the details rather than a detail
    };
    // A 5 m cube (radius 4.3 m) as the detail of a whole 20 times its size, 173 pixels of radius per
    // metre at one metre: the cube covers 750 / distance pixels of radius (3 at 250 m, so it is not
    // too small of itself), the whole 15,000 / distance.
    const Case cases[] = {
        {"near: the whole is large", 20.0f, 100.0f, 50.0f, true},
        {"far: the whole is under its limit", 20.0f, 100.0f, 250.0f, false},
        {"far, but no whole given", 0.0f, 100.0f, 250.0f, true},
        {"a limit that is not a number is ignored", 20.0f, std::nanf(""), 250.0f, true},
        {"a negative size is ignored", -20.0f, 100.0f, 250.0f, true},
        {"a stand-in is not drawn near", 20.0f, 100.0f, 50.0f, false, true},
        {"a stand-in is drawn far", 20.0f, 100.0f, 250.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = addCamera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        cam->setClipPlanes(0.1f, 2000.0f);
        MeshRenderer* detail = addShape(Mesh::box(), {0.0f, 0.0f, c.distance}, glm::vec3(5.0f), {1.0f, 0.0f, 0.0f});
        if (c.standIn) {
            detail->setStandInOf(c.wholeOverOwn, c.wholePixels);
        } else {
            detail->setDetailOf(c.wholeOverOwn, c.wholePixels);
        }
        // A copy (as a prefab's instance is made) keeps the setting.
        MeshRenderer copy(*detail);
        EXPECT_EQ(copy.detailWholeOverOwn(), detail->detailWholeOverOwn());
        EXPECT_EQ(copy.detailPixels(), detail->detailPixels());
        EXPECT_EQ(copy.isStandIn(), detail->isStandIn());
        Renderer::get().capture();
        EXPECT_EQ(Renderer::get().stats().meshInstances, c.drawn ? 1 : 0);
        EXPECT_EQ(Renderer::get().stats().details, c.drawn ? 0 : 1);
        destroyAll();
        GameObject::destroy(&cam->gameObject());
        engine->runFrame(0.0f);
    }
}

// A stand-in for several details (one mesh for a building's window rows) never leaves a gap: seen
// from above, the lowest detail is farther than the stand-in's centre. Parts of one whole judge it
// from the whole's centre and switch together; a stand-in without a whole judges from the far side
// of its sphere, so it is drawn before the farthest detail goes.
TEST_F(RenderTest, AStandInAndTheDetailsItReplacesNeverLeaveAGap) {
    openWindow(320, 200);
    // Three 10 m boxes stacked into a column 30 m tall, their whole 15 m of radius, leaving below
    // 26 px: about 100 m away at 173 px of radius per metre at one metre (from 75 m to 110 m the
    // column goes from details alone to the stand-in alone). The stand-in is a column box the
    // same size.
    const float wholeRadius = 15.0f;
    const float limit = 26.0f;
    const glm::vec3 centre(0.0f, 15.0f, 0.0f);
    const glm::vec3 from = glm::normalize(glm::vec3(0.0f, std::sin(glm::radians(20.0f)), -1.0f));
    for (const bool inWhole : {false, true}) {
        SCOPED_TRACE(inWhole ? "parts of one whole" : "no whole");
        GameObject* column = GameObject::create("Column");
        column->setTag(kShapeTag);
        std::vector<MeshRenderer*> parts;
        for (int k = 0; k < 4; ++k) {
            const bool standIn = k == 3;
            MeshRenderer* box =
                standIn ? addShape(Mesh::box(), centre, {10.0f, 30.0f, 10.0f}, {0.0f, 1.0f, 0.0f}, false, column)
                        : addShape(Mesh::box(), {0.0f, 5.0f + 10.0f * static_cast<float>(k), 0.0f}, glm::vec3(10.0f),
                                   {1.0f, 0.0f, 0.0f}, false, column);
            if (standIn) {
                box->setStandInOf(wholeRadius / box->worldBoundsRadius(), limit);
            } else {
                box->setDetailOf(wholeRadius / box->worldBoundsRadius(), limit);
            }
            if (inWhole) box->setWhole(1, "Column", centre, wholeRadius);
            parts.push_back(box);
        }
        Camera* cam = addCamera(centre + from * 75.0f, centre);
        cam->setClipPlanes(0.1f, 2000.0f);
        bool sawDetails = false;
        bool sawStandIn = false;
        for (float distance = 75.0f; distance <= 110.0f; distance += 0.5f) {
            SCOPED_TRACE(distance);
            cam->transform().setPosition(centre + from * distance);
            cam->transform().lookAt(centre);
            const engine::PixelImage img = Renderer::get().capture();
            for (int k = 0; k < 3; ++k) {
                EXPECT_FALSE(
                    colorNear(pixelOf(img, *cam, parts[static_cast<std::size_t>(k)]->worldBoundsCenter()), kSky, 2))
                    << "a gap in the column";
            }
            // One whole: the three details or the stand-in, never a mix.
            const int drawn = Renderer::get().stats().meshInstances;
            if (inWhole) {
                EXPECT_TRUE(drawn == 3 || drawn == 1) << drawn << " drawn";
            }
            const glm::u8vec4 low = pixelOf(img, *cam, parts.front()->worldBoundsCenter());
            sawDetails = sawDetails || colorNear(low, {1.0f, 0.0f, 0.0f}, 2);
            sawStandIn = sawStandIn || colorNear(low, {0.0f, 1.0f, 0.0f}, 2);
        }
        EXPECT_TRUE(sawDetails) << "near, the details";
        EXPECT_TRUE(sawStandIn) << "far, the stand-in";
        destroyAll();
        GameObject::destroy(&cam->gameObject());
        engine->runFrame(0.0f);
    }
}

TEST_F(RenderTest, ARendererThatMovesLeavesItsGridCellAtOnce) {
    openWindow(320, 200);
    struct Case {
        const char* name;
        glm::vec3 start;  // where the box settles
        std::function<void(MeshRenderer&, GameObject& parent)> change;
        glm::vec3 seenAt;  // where it must show afterwards (z < 0: nowhere)
    };
    const glm::vec3 inView(0.0f, 0.0f, 20.0f);
    const glm::vec3 farAway(500.0f, 0.0f, -400.0f);
    constexpr int kHiddenLayer = 7;  // left out by the camera
    const Case cases[] = {
        {"moved into view", farAway, [&](MeshRenderer& m, GameObject&) { m.transform().setLocalPosition(inView); },
         inView},
        {"moved out of view",
         inView,
         [&](MeshRenderer& m, GameObject&) { m.transform().setLocalPosition(farAway); },
         {0.0f, 0.0f, -1.0f}},
        {"carried by its parent", farAway,
         [&](MeshRenderer&, GameObject& p) { p.transform().setPosition(-farAway + inView); }, inView},
        {"grown into view",
         {14.0f, 0.0f, 20.0f},
         [](MeshRenderer& m, GameObject&) { m.transform().setLocalScale(glm::vec3(12.0f)); },
         {9.0f, 0.0f, 20.0f}},
        {"moved, looked at, moved again", farAway,
         [&](MeshRenderer& m, GameObject&) {
             m.transform().setLocalPosition(farAway * 0.5f);
             (void)m.transform().position();  // its world pose worked out between the moves
             m.transform().setLocalPosition(inView);
         },
         inView},
        {"given a mesh six times as large",
         {14.0f, 0.0f, 20.0f},
         [](MeshRenderer& m, GameObject&) {
             std::vector<engine::MeshVertex> vertices = Mesh::box()->vertices();
             for (engine::MeshVertex& v : vertices) v.position *= 6.0f;
             m.setMesh(Mesh::create(std::move(vertices), Mesh::box()->indices()));
         },
         {9.0f, 0.0f, 20.0f}},
        // Layers and detail marks are kept beside the renderer in its cell: a change shows at once.
        {"moved to a layer the camera leaves out",
         inView,
         [](MeshRenderer& m, GameObject&) { m.gameObject().setLayer(kHiddenLayer); },
         {0.0f, 0.0f, -1.0f}},
        {"made a detail of a whole too small to show",
         inView,
         [](MeshRenderer& m, GameObject&) { m.setDetailOf(1.0f, 1000.0f); },
         {0.0f, 0.0f, -1.0f}},
        {"hidden and shown elsewhere", farAway,
         [&](MeshRenderer& m, GameObject&) {
             m.setEnabled(false);
             m.transform().setLocalPosition(inView);
             m.setEnabled(true);
         },
         inView},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = addCamera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        cam->setCullingMask(~(1u << kHiddenLayer));
        GameObject* parent = GameObject::create("Parent");
        parent->setTag(kShapeTag);
        MeshRenderer* box = addShape(Mesh::box(), c.start, glm::vec3(2.0f), {1.0f, 0.0f, 0.0f}, false, parent);
        for (int i = 0; i <= engine::RenderGrid::kSettleFrames; ++i) engine->runFrame(1.0f / 60.0f);
        ASSERT_EQ(Renderer::get().grid().movingCount(), 0u) << "settled in its cell";
        c.change(*box, *parent);
        const engine::PixelImage img = Renderer::get().capture();
        if (c.seenAt.z > 0.0f) {
            EXPECT_TRUE(colorNear(pixelOf(img, *cam, c.seenAt - glm::vec3(0.0f, 0.0f, 1.0f)), {1.0f, 0.0f, 0.0f}, 1));
            EXPECT_EQ(Renderer::get().stats().meshInstances, 1);
        } else {
            EXPECT_EQ(countNear(img, {1.0f, 0.0f, 0.0f}), 0);
            EXPECT_EQ(Renderer::get().stats().meshInstances, 0);
        }
        GameObject::destroy(&cam->gameObject());
        destroyAll();
        engine->runFrame(0.0f);
    }
}

// A scene's own renderers settle into the grid as the scene wakes (a city's thousands would
// otherwise wait in the list every camera looks through); moving one afterwards still shows it
// where it went, and a renderer made in play waits in the moving list as before.
TEST_F(RenderTest, RenderersBuiltWithTheSceneSettleAsItWakes) {
    openWindow();
    const glm::vec3 inView(0.0f, 0.0f, 20.0f);
    const glm::vec3 farAway(500.0f, 0.0f, -400.0f);
    Camera* cam = nullptr;
    MeshRenderer* mover = nullptr;
    GameObject* carrier = nullptr;
    loadScene([&](engine::Scene&) {
        cam = addCamera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        for (int i = 0; i < 5; ++i)
            addShape(Mesh::box(), {-200.0f + 80.0f * i, 0.0f, 300.0f}, glm::vec3(2.0f), {0, 0, 1});
        mover = addShape(Mesh::box(), farAway, glm::vec3(2.0f), {1.0f, 0.0f, 0.0f});
        carrier = GameObject::create("Carrier");
        addShape(Mesh::box(), farAway, glm::vec3(2.0f), {0.0f, 1.0f, 0.0f}, false, carrier);
    });
    EXPECT_EQ(Renderer::get().grid().movingCount(), 0u);
    EXPECT_EQ(Renderer::get().grid().settledCount(), 7u);

    mover->transform().setLocalPosition(inView + glm::vec3(-3.0f, 0.0f, 0.0f));
    carrier->transform().setPosition(-farAway + inView + glm::vec3(3.0f, 0.0f, 0.0f));
    const engine::PixelImage img = Renderer::get().capture();
    EXPECT_TRUE(colorNear(pixelOf(img, *cam, inView + glm::vec3(-3.0f, 0.0f, -1.0f)), {1.0f, 0.0f, 0.0f}, 1));
    EXPECT_TRUE(colorNear(pixelOf(img, *cam, inView + glm::vec3(3.0f, 0.0f, -1.0f)), {0.0f, 1.0f, 0.0f}, 1));
    EXPECT_EQ(Renderer::get().grid().movingCount(), 2u) << "the moved ones left their cells";

    addShape(Mesh::box(), inView, glm::vec3(2.0f), {1.0f, 1.0f, 0.0f});
    engine->runFrame(1.0f / 60.0f);
    EXPECT_EQ(Renderer::get().grid().movingCount(), 3u) << "one made in play waits before it settles";
}

// A moving whole that no camera shows has its parts' poses left alone; whatever happens next, each
// part shows where it is the moment a camera can see it.
TEST_F(RenderTest, PartsOfAWholeOutOfViewShowWhereTheyAreOnceInView) {
    openWindow(320, 200);
    const glm::vec3 inView(0.0f, 0.0f, 20.0f);
    const glm::vec3 behind(0.0f, 0.0f, -60.0f);
    struct Case {
        const char* name;
        // Runs after the whole has walked about out of view; returns the object the part must be
        // seen with, or null when it must not be seen.
        std::function<GameObject*(GameObject& whole, MeshRenderer& part)> then;
        bool still = false;  // the whole stands still out of view first (it settles)
    };
    const Case cases[] = {
        {"walks into view",
         [&](GameObject& whole, MeshRenderer&) {
             whole.transform().setPosition(inView);
             return &whole;
         }},
        {"stays out of view",
         [&](GameObject& whole, MeshRenderer&) {
             whole.transform().setPosition(behind + glm::vec3(1.0f, 0.0f, 0.0f));
             return static_cast<GameObject*>(nullptr);
         }},
        {"stood still, then walks into view",
         [&](GameObject& whole, MeshRenderer&) {
             EXPECT_EQ(Renderer::get().grid().movingCount(), 0u) << "settled while out of view";
             whole.transform().setPosition(inView);
             return &whole;
         },
         true},
        // Two levels under something else that stands out of view, reaching into it.
        {"loses the part to something else",
         [&](GameObject&, MeshRenderer& part) {
             GameObject* carrier = GameObject::create("Carrier");
             carrier->setTag(kShapeTag);
             carrier->transform().setPosition(behind);
             GameObject* arm = GameObject::create("Arm", carrier);
             arm->transform().setLocalPosition(inView - behind);
             part.transform().setParent(&arm->transform(), false);
             return arm;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = addCamera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        GameObject* whole = GameObject::create("Whole");
        whole->setTag(kShapeTag);
        whole->transform().setPosition(behind);
        GameObject* limb = GameObject::create("Limb", whole);
        MeshRenderer* part =
            addShape(Mesh::box(), {0.0f, 1.0f, 0.0f}, glm::vec3(2.0f), {1.0f, 0.0f, 0.0f}, false, limb);
        part->setWhole(2, "Whole", {0.0f, 1.0f, 0.0f}, 4.0f);
        for (int i = 0; i <= 2 * engine::RenderGrid::kSettleFrames; ++i) {
            if (!c.still) {
                whole->transform().setPosition(behind + glm::vec3(0.1f * static_cast<float>(i), 0.0f, 0.0f));
                limb->transform().setLocalEulerAngles({0.0f, 10.0f * static_cast<float>(i), 0.0f});
            }
            engine->runFrame(1.0f / 60.0f);
            EXPECT_EQ(Renderer::get().stats().meshInstances, 0);
        }
        GameObject* seenWith = c.then(*whole, *part);
        const engine::PixelImage img = Renderer::get().capture();
        if (seenWith) {
            const glm::vec3 at = seenWith->transform().transformPoint({0.0f, 1.0f, -1.0f});
            EXPECT_TRUE(colorNear(pixelOf(img, *cam, at), {1.0f, 0.0f, 0.0f}, 1));
            EXPECT_EQ(Renderer::get().stats().meshInstances, 1);
        } else {
            EXPECT_EQ(countNear(img, {1.0f, 0.0f, 0.0f}), 0);
        }
        GameObject::destroy(&cam->gameObject());
        destroyAll();
        engine->runFrame(0.0f);
    }
}

// The grid keeps each moving part's whole beside it: with parts of two wholes, one seen and one
// not, taken out of the list in between (switched off: nothing is parented anew, which would make
// the grid read every whole again), each part must stay judged by its own whole.
TEST_F(RenderTest, PartsOfTwoWholesKeepTheirOwnWholeAsOthersLeave) {
    openWindow(320, 200);
    Camera* cam = addCamera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    const glm::vec3 inView(0.0f, 0.0f, 30.0f);
    const glm::vec3 behind(0.0f, 0.0f, -60.0f);
    GameObject* seen = GameObject::create("Seen");
    GameObject* unseen = GameObject::create("Unseen");
    seen->setTag(kShapeTag);
    unseen->setTag(kShapeTag);
    seen->transform().setPosition(inView);
    unseen->transform().setPosition(behind);
    std::vector<MeshRenderer*> seenParts;
    std::vector<MeshRenderer*> unseenParts;
    for (int i = 0; i < 3; ++i) {  // made in turns, so that swap-removals mix them
        const glm::vec3 at(-6.0f + 6.0f * static_cast<float>(i), 0.0f, 0.0f);
        for (GameObject* whole : {unseen, seen}) {
            MeshRenderer* part = addShape(Mesh::box(), at, glm::vec3(2.0f),
                                          whole == seen ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0), false, whole);
            part->setWhole(1, whole->name(), glm::vec3(0.0f), 12.0f);
            (whole == seen ? seenParts : unseenParts).push_back(part);
        }
    }
    const auto walk = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            for (GameObject* whole : {seen, unseen}) whole->transform().translate({0.0f, 0.01f, 0.0f});
            engine->runFrame(1.0f / 60.0f);
        }
    };
    walk(3);
    EXPECT_EQ(Renderer::get().stats().meshInstances, 3);
    unseenParts.front()->setEnabled(false);  // the first of the list leaves (a seen one was last)
    walk(2);
    EXPECT_EQ(Renderer::get().stats().meshInstances, 3) << "every seen part still drawn";
    seenParts[1]->setEnabled(false);
    walk(2 * engine::RenderGrid::kSettleFrames);
    EXPECT_EQ(Renderer::get().stats().meshInstances, 2) << "the two seen parts left, none of the unseen";
    unseen->transform().setPosition(inView + glm::vec3(0.0f, 4.0f, 0.0f));
    const engine::PixelImage img = Renderer::get().capture();
    EXPECT_EQ(Renderer::get().stats().meshInstances, 4);
    for (std::size_t i : {std::size_t{1}, std::size_t{2}}) {
        const glm::vec3 at = unseenParts[i]->transform().position() + glm::vec3(0.0f, 0.0f, -1.0f);
        EXPECT_TRUE(colorNear(pixelOf(img, *cam, at), {0.0f, 1.0f, 0.0f}, 1)) << i;
    }
    GameObject::destroy(&cam->gameObject());
    destroyAll();
    engine->runFrame(0.0f);
}
