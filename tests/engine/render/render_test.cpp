// Frames drawn through the GL back end on the offscreen video driver, checked pixel by pixel.
#include "render_fixture.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSample.h"

#include <SDL.h>
#include <stb_image.h>

#include <filesystem>
#include <functional>
#include <string>

using engine::Camera;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::MeshRenderer;
using engine::Renderer;
using rendertest::colorNear;
using rendertest::RenderTest;

namespace {

const glm::vec3 kBackground(0.1f, 0.2f, 0.6f);

std::filesystem::path tempDir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / ("dinostomp_render_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Loads a PNG into an Image (rows top to bottom).
engine::PixelImage loadPng(const std::string& path) {
    engine::PixelImage img;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 4);
    if (!data) return {};
    img.rgba.assign(data, data + static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4u);
    stbi_image_free(data);
    return img;
}

// The pixel under a world point, for a bottom-left screen point turned into image rows.
glm::u8vec4 pixelAt(const engine::PixelImage& img, const Camera& cam, const glm::vec3& world) {
    const glm::vec3 s = cam.worldToScreenPoint(world);
    return img.at(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y));
}

Camera* addCamera(const glm::vec3& background = kBackground) {
    GameObject* go = GameObject::create("Cam");
    Camera* cam = go->addComponent<Camera>();
    cam->setBackgroundColor(glm::vec4(background, 1.0f));
    return cam;
}

MeshRenderer* addBox(const glm::vec3& position, const glm::vec4& color, float size = 2.0f, bool unlit = true) {
    GameObject* go = GameObject::create("Box");
    go->transform().setPosition(position);
    go->transform().setLocalScale(glm::vec3(size));
    Material m;
    m.color = color;
    m.unlit = unlit;
    return go->addComponent<MeshRenderer>(Mesh::box(), m);
}

// Light grey fog from `start` to `end` metres.
const engine::RenderSettings& greyFog(float start, float end) {
    engine::RenderSettings& settings = Renderer::get().settings();
    settings.fog = true;
    settings.fogColor = {0.9f, 0.9f, 0.9f};
    settings.fogStart = start;
    settings.fogEnd = end;
    return settings;
}

}  // namespace

TEST_F(RenderTest, SampleSceneShowsSkyLitBoxesAndFog) {
    openWindow(640, 400);
    loadScene(engine::buildRenderSample);
    engine->runFrame(1.0f / 60.0f);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_GT(Renderer::get().stats().meshInstances, 100);

    const auto path = tempDir("sample") / "frame.png";
    ASSERT_TRUE(Renderer::get().screenshot(path.string()));
    const engine::PixelImage img = loadPng(path.string());
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 400);

    // Top of the picture: the clear colour, untouched by fog or geometry.
    EXPECT_TRUE(colorNear(img.at(320, 3), glm::vec3(cam->backgroundColor()), 1));

    // The red box: lit red, its sunny top brighter than its front face.
    const glm::u8vec4 top = pixelAt(img, *cam, {0.0f, 4.0f, -12.3f});
    const glm::u8vec4 front = pixelAt(img, *cam, {0.0f, 2.0f, -14.0f});
    for (const glm::u8vec4& p : {top, front}) {
        EXPECT_GT(p.x, 2 * p.y) << "red box pixel " << int(p.x) << "," << int(p.y) << "," << int(p.z);
        EXPECT_GT(p.x, 2 * p.z);
    }
    EXPECT_GT(top.x, front.x + 10) << "the face towards the sun is brighter";
    EXPECT_LT(front.x, 250) << "lit, not drawn flat at full colour";

    // Fog: grass far away is closer to the fog colour than grass near the camera.
    const glm::vec3 fog = Renderer::get().settings().fogColor * 255.0f;
    auto fogDistance = [&](const glm::u8vec4& p) { return glm::length(glm::vec3(p.x, p.y, p.z) - fog); };
    const glm::u8vec4 nearGrass = pixelAt(img, *cam, {-10.0f, 0.0f, -16.0f});
    const glm::u8vec4 farGrass = pixelAt(img, *cam, {-40.0f, 0.0f, 110.0f});
    EXPECT_GT(nearGrass.y, nearGrass.x) << "grass is green";
    EXPECT_LT(fogDistance(farGrass), fogDistance(nearGrass) * 0.5f);
}

TEST_F(RenderTest, FogFollowsEachPixelAcrossOneLargeFaceAndSparesWhatItLeavesAlone) {
    openWindow(320, 200);
    Camera* cam = addCamera();
    // High over the face, so each row of pixels there spans about a metre of depth.
    cam->transform().setPosition({0.0f, 20.0f, 0.0f});
    const engine::RenderSettings& settings = greyFog(20.0f, 100.0f);
    // One face of 400 m: its corners are far outside the fog's range, its middle rows within it.
    const glm::vec3 green(0.0f, 0.5f, 0.0f);
    MeshRenderer* ground = addBox({0.0f, -0.05f, 200.0f}, glm::vec4(green, 1.0f));
    ground->transform().setLocalScale({200.0f, 0.1f, 400.0f});
    MeshRenderer* beacon = addBox({6.0f, 20.0f, 150.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, 4.0f);
    beacon->material().fog = false;
    const engine::PixelImage img = Renderer::get().capture();

    // Fog by depth along the view: at the middle column, how far ahead.
    for (const float ahead : {40.0f, 60.0f, 80.0f, 130.0f}) {
        SCOPED_TRACE(ahead);
        const float keep = glm::clamp((settings.fogEnd - ahead) / (settings.fogEnd - settings.fogStart), 0.0f, 1.0f);
        EXPECT_TRUE(colorNear(pixelAt(img, *cam, {0.0f, 0.0f, ahead}), glm::mix(settings.fogColor, green, keep), 3));
    }
    EXPECT_TRUE(colorNear(pixelAt(img, *cam, {6.0f, 20.0f, 148.0f}), {1.0f, 0.0f, 0.0f}, 1)) << "no fog on it";
}

TEST_F(RenderTest, TransparentSurfacesBlendOverWhatIsBehindThemAndTakeTheFogAsOpaqueOnesDo) {
    // Opaque and transparent surfaces are drawn by programs of their own; both must keep the
    // colour, the alpha and the fog.
    openWindow(320, 200);
    Camera* cam = addCamera();
    const engine::RenderSettings& settings = greyFog(5.0f, 45.0f);
    const glm::vec3 red(1.0f, 0.0f, 0.0f);
    const glm::vec3 blue(0.0f, 0.0f, 1.0f);
    addBox({0.0f, 0.0f, 26.0f}, glm::vec4(red, 1.0f), 10.0f);   // its face 21 m ahead
    addBox({-1.5f, 0.0f, 14.0f}, glm::vec4(blue, 0.5f), 2.0f);  // 13 m ahead, over the red
    addBox({1.5f, 0.0f, 14.0f}, glm::vec4(blue, 1.0f), 2.0f);   // the same, opaque
    const engine::PixelImage img = Renderer::get().capture();
    const auto fogged = [&](const glm::vec3& c, float ahead) {
        return glm::mix(settings.fogColor, c, (settings.fogEnd - ahead) / (settings.fogEnd - settings.fogStart));
    };
    const glm::vec3 behind = fogged(red, 21.0f);
    EXPECT_TRUE(colorNear(pixelAt(img, *cam, {0.0f, 3.0f, 21.0f}), behind, 3)) << "the opaque face, fogged";
    EXPECT_TRUE(colorNear(pixelAt(img, *cam, {1.5f, 0.0f, 13.0f}), fogged(blue, 13.0f), 3)) << "opaque, fogged";
    EXPECT_TRUE(colorNear(pixelAt(img, *cam, {-1.5f, 0.0f, 13.0f}), glm::mix(behind, fogged(blue, 13.0f), 0.5f), 3))
        << "half of the fogged blue over the fogged red";
}

TEST_F(RenderTest, VisibilityFollowsMaskLayerDistanceAndActiveState) {
    openWindow();
    struct Case {
        const char* name;
        std::function<void(Camera&, MeshRenderer&)> setup;
        bool visible;
    };
    const Case cases[] = {
        {"plain", [](Camera&, MeshRenderer&) {}, true},
        {"mask without the layer", [](Camera& c, MeshRenderer&) { c.setCullingMask(~(1u << 8)); }, false},
        {"mask with only the layer", [](Camera& c, MeshRenderer&) { c.setCullingMask(1u << 8); }, true},
        {"layer draw distance shorter",
         [](Camera&, MeshRenderer&) { Renderer::get().settings().layerCullDistances[8] = 5.0f; }, false},
        {"layer draw distance longer",
         [](Camera&, MeshRenderer&) { Renderer::get().settings().layerCullDistances[8] = 50.0f; }, true},
        {"other layer's draw distance",
         [](Camera&, MeshRenderer&) { Renderer::get().settings().layerCullDistances[9] = 1.0f; }, true},
        {"renderer disabled", [](Camera&, MeshRenderer& m) { m.setEnabled(false); }, false},
        {"object inactive", [](Camera&, MeshRenderer& m) { m.gameObject().setActive(false); }, false},
        {"behind the camera",
         [](Camera&, MeshRenderer& m) {
             m.transform().setPosition({0, 0, -10});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renderer::get().settings().layerCullDistances.fill(0.0f);
        Camera* cam = addCamera();
        MeshRenderer* box = addBox({0, 0, 10}, {1, 1, 0, 1});
        box->gameObject().setLayer(8);
        c.setup(*cam, *box);
        const engine::PixelImage img = Renderer::get().capture();
        const glm::u8vec4 centre = img.at(img.width / 2, img.height / 2);
        if (c.visible) {
            EXPECT_TRUE(colorNear(centre, {1, 1, 0}, 1));
            EXPECT_EQ(Renderer::get().stats().meshInstances, 1);
        } else {
            EXPECT_TRUE(colorNear(centre, kBackground, 1));
            EXPECT_EQ(Renderer::get().stats().meshInstances, 0);
        }
        GameObject::destroy(&cam->gameObject());
        GameObject::destroy(&box->gameObject());
        engine->runFrame(0.0f);
    }
}

// The shader compiler's code is unmapped from the game every few frames once programs are built;
// a state first drawn after that (a blended box, a lit one) still compiles and draws right, and so
// do the first frames of a restarted renderer, whose driver may lie elsewhere.
TEST_F(RenderTest, NewShaderStatesDrawRightAfterTheCompilersCodeIsUnmappedAndAfterARestart) {
    openWindow();
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart ? "after a restart" : "first window");
        Camera* cam = addCamera();
        MeshRenderer* plain = addBox({0, 0, 10}, {1, 1, 0, 1});
        for (int i = 0; i < 2 * Renderer::kCodeReleaseFrames + 1; ++i) engine->runFrame(1.0f / 60.0f);
        // Half-transparent red over the yellow box, and a lit box beside them: new program states.
        MeshRenderer* blended = addBox({0, 0, 6}, {1, 0, 0, 0.5f}, 1.0f);
        MeshRenderer* lit = addBox({3, 0, 10}, {0, 1, 0, 1}, 1.0f, /*unlit*/ false);
        const engine::PixelImage img = Renderer::get().capture();
        EXPECT_TRUE(colorNear(pixelAt(img, *cam, {0, 0, 6}), {1, 0.5f, 0}, 3));
        EXPECT_TRUE(colorNear(pixelAt(img, *cam, {0.9f, 0.9f, 9}), {1, 1, 0}, 1));
        const glm::u8vec4 green = pixelAt(img, *cam, {3, 0, 9.5f});
        EXPECT_GT(green.y, 40);
        EXPECT_LT(green.x, 10);
        GameObject::destroy(&cam->gameObject());
        for (MeshRenderer* m : {plain, blended, lit}) GameObject::destroy(&m->gameObject());
        engine->runFrame(1.0f / 60.0f);
        Renderer::get().shutdown();
        openWindow();
    }
}

TEST_F(RenderTest, CamerasDrawByDepthIntoTheirRects) {
    openWindow(400, 200);
    struct Case {
        const char* name;
        float mapDepth;
        engine::CameraClearFlags mapClear;
        glm::vec3 corner;
    };
    const Case cases[] = {
        {"map after the game view", 1.0f, engine::CameraClearFlags::Color, {0, 1, 0}},
        {"map before the game view is painted over", -1.0f, engine::CameraClearFlags::Color, {1, 0, 0}},
        {"depth-only map keeps the picture under it", 1.0f, engine::CameraClearFlags::Depth, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* game = addCamera({1, 0, 0});
        Camera* map = addCamera({0, 1, 0});
        map->setRect({0.75f, 0.5f, 0.25f, 0.5f});
        map->setDepth(c.mapDepth);
        map->setClearFlags(c.mapClear);
        const engine::PixelImage img = Renderer::get().capture();
        EXPECT_TRUE(colorNear(img.at(390, 10), c.corner, 1)) << "top-right corner";
        EXPECT_TRUE(colorNear(img.at(10, 190), {1, 0, 0}, 1)) << "bottom-left corner";
        EXPECT_TRUE(colorNear(img.at(390, 150), {1, 0, 0}, 1)) << "below the map rect";
        GameObject::destroy(&game->gameObject());
        GameObject::destroy(&map->gameObject());
        engine->runFrame(0.0f);
    }
}

// Every camera of a frame is worked out before any is drawn, and each draws its own list: a map
// camera that sees only its layer shows its box, not the game view's, drawn anew or kept.
TEST_F(RenderTest, EveryCameraOfAFrameDrawsWhatItSees) {
    openWindow(400, 200);
    for (const int interval : {1, 4}) {
        SCOPED_TRACE(interval);
        Camera* game = addCamera();
        game->setCullingMask(~(1u << 8));
        Camera* map = addCamera();
        map->setCullingMask(1u << 8);
        map->setRect({0.75f, 0.5f, 0.25f, 0.5f});
        map->setDepth(1.0f);
        map->setRedrawInterval(interval);
        MeshRenderer* seen = addBox({0, 0, 10}, {1, 0, 0, 1});
        MeshRenderer* mapped = addBox({0, 0, 10}, {0, 1, 0, 1});
        mapped->gameObject().setLayer(8);
        for (int frame = 0; frame < 2; ++frame) {
            engine->runFrame(1.0f / 60.0f);
            const engine::PixelImage img = Renderer::get().capture();
            EXPECT_TRUE(colorNear(img.at(200, 100), {1, 0, 0}, 1)) << "the game view's centre, frame " << frame;
            EXPECT_TRUE(colorNear(img.at(350, 50), {0, 1, 0}, 1)) << "the map's centre, frame " << frame;
            // With an interval the capture shows the picture the frame before it drew.
            EXPECT_EQ(Renderer::get().stats().keptPictures, interval > 1 ? 1 : 0);
        }
        for (GameObject* go : {&game->gameObject(), &map->gameObject(), &seen->gameObject(), &mapped->gameObject()})
            GameObject::destroy(go);
        engine->runFrame(0.0f);
    }
}
