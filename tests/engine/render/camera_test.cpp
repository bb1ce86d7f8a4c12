// Camera maths: projections, conversions between world, viewport and screen, rays, main camera.
#include "render_fixture.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"

#include <SDL.h>

#include <glm/gtc/epsilon.hpp>

using engine::Camera;
using engine::GameObject;
using rendertest::RenderTest;

namespace {

// Checks the camera's conversions between world, viewport and screen space, its rays, the choice
// of main camera and the refusal of bad settings, all against a 1280x800 virtual screen with no
// window. Tests get their cameras from makeCamera, which builds a new game object, poses it in
// degrees and returns the Camera component added to it. Tests that loop over several cameras
// destroy the owning game object and run a frame before building the next. Results go through
// expectNear, since the conversions are floating point and exact equality would fail on rounding.
Camera* makeCamera(const glm::vec3& position, const glm::vec3& eulerDeg, bool ortho = false) {
    GameObject* go = GameObject::create("Cam");
    go->transform().setPosition(position);
    go->transform().setEulerAngles(eulerDeg);
    Camera* cam = go->addComponent<Camera>();
    cam->setOrthographic(ortho);
    return cam;
}

// Compares each component by absolute difference, so one eps covers both viewport fractions and
// the depth in z. A failure is reported at this helper's own line, which is why the caller passes
// a label in what. The check does not stop the test.
void expectNear(const glm::vec3& a, const glm::vec3& b, float eps, const char* what) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps)))
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

}  // namespace

// Runs the base fixture's set-up first and then opens the headless renderer, so a test body can
// use a camera's screen size at once.
class CameraMathTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        openHeadless();
    }
};

// Projects points and converts them back, which catches a forward and inverse pair that disagree,
// though not an error shared by both. The poses mix yaw, pitch, roll, offset rects and both
// projections, so a wrong rotation order or a forgotten rect offset shows up.
TEST_F(CameraMathTest, WorldViewportScreenRoundTrips) {
    struct Case {
        const char* name;
        glm::vec3 position;
        glm::vec3 euler;
        bool ortho;
        glm::vec4 rect;
    };
    // Both corner rects fit inside the unit square, for example 0.75 + 0.25 = 1, so they reach the
    // camera without needing to be clamped.
    const Case cases[] = {
        {"perspective at origin", {0, 0, 0}, {0, 0, 0}, false, {0, 0, 1, 1}},
        {"perspective turned and tilted", {5, 12, -20}, {30, 45, 0}, false, {0, 0, 1, 1}},
        {"perspective rolled in a corner rect", {-3, 2, 8}, {-10, 200, 15}, false, {0.6f, 0.1f, 0.3f, 0.4f}},
        {"orthographic map from above", {0, 50, 0}, {90, 0, 0}, true, {0, 0, 1, 1}},
        {"orthographic in a corner rect", {10, 5, 3}, {20, -70, 0}, true, {0.75f, 0.75f, 0.25f, 0.25f}},
    };
    const glm::vec3 points[] = {{0, 0, 10}, {3, -2, 25}, {-7, 4, 6}, {40, 10, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = makeCamera(c.position, c.euler, c.ortho);
        cam->setRect(c.rect);
        for (const glm::vec3& local : points) {
            // Points given in the camera's frame so each lies in front of it.
            const glm::vec3 world = cam->transform().transformPoint(local);
            const glm::vec3 viewport = cam->worldToViewportPoint(world);
            EXPECT_NEAR(viewport.z, local.z, 1e-3f) << "viewport z is the distance along the camera's forward axis";
            // The depth in viewport.z must be passed back in, because x and y alone fix only a
            // line through the scene and not a point on it.
            expectNear(cam->viewportToWorldPoint(viewport), world, 2e-3f, "viewport round trip");
            expectNear(cam->screenToWorldPoint(cam->worldToScreenPoint(world)), world, 2e-3f, "screen round trip");
        }
        GameObject::destroy(&cam->gameObject());
        // A frame of zero length follows the destroy, so no game time passes between cases.
        engine->runFrame(0.0f);
    }
}

TEST_F(CameraMathTest, LeftHandedAxesAndCentre) {
    // Default pose: looking along +Z with +Y up; +X must appear on the right, +Y at the top.
    Camera* cam = makeCamera({0, 0, 0}, {0, 0, 0});
    expectNear(cam->worldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10.0f}, 1e-5f, "centre");
    EXPECT_GT(cam->worldToViewportPoint({2, 0, 10}).x, 0.5f);
    EXPECT_GT(cam->worldToViewportPoint({0, 2, 10}).y, 0.5f);
    EXPECT_LT(cam->worldToViewportPoint({0, 0, -10}).z, 0.0f) << "behind the camera has negative z";

    // Turned 90 degrees about Y the camera faces +X; world +Z is then on its left.
    cam->transform().setEulerAngles({0, 90, 0});
    expectNear(cam->worldToViewportPoint({10, 0, 0}), {0.5f, 0.5f, 10.0f}, 1e-5f, "centre after yaw");
    EXPECT_LT(cam->worldToViewportPoint({10, 0, 3}).x, 0.5f);

    // Screen pixels: bottom-left origin, full 1280x800 virtual screen.
    cam->transform().setEulerAngles({0, 0, 0});
    // Half of 1280 is 640 and half of 800 is 400; z stays the distance in world units and is not
    // scaled to pixels.
    expectNear(cam->worldToScreenPoint({0, 0, 10}), {640.0f, 400.0f, 10.0f}, 1e-3f, "centre pixel");
}

TEST_F(CameraMathTest, FieldOfViewAndOrthographicSizeSetTheEdges) {
    Camera* cam = makeCamera({0, 0, 0}, {0, 0, 0});
    cam->setFieldOfView(90.0f);
    // tan(45 degrees) = 1: at distance d the top edge is d up.
    EXPECT_NEAR(cam->worldToViewportPoint({0, 10, 10}).y, 1.0f, 1e-4f);
    // The field of view is vertical, so the half width at distance 10 is 10 * 1.6 = 16.
    EXPECT_NEAR(cam->worldToViewportPoint({16, 0, 10}).x, 1.0f, 1e-4f) << "aspect 1280/800 widens x";

    cam->setOrthographic(true);
    cam->setOrthographicSize(5.0f);
    // Depth must not affect the result here, unlike in perspective. The half width is 5 * 1.6 = 8,
    // which puts x = 8 on the right edge.
    for (float d : {1.0f, 50.0f, 300.0f}) {
        EXPECT_NEAR(cam->worldToViewportPoint({0, 5, d}).y, 1.0f, 1e-4f) << "size is half the height at any depth";
        EXPECT_NEAR(cam->worldToViewportPoint({0, -5, d}).y, 0.0f, 1e-4f);
        EXPECT_NEAR(cam->worldToViewportPoint({8, 0, d}).x, 1.0f, 1e-4f);
    }
}

TEST_F(CameraMathTest, ViewportRectPlacesThePicture) {
    Camera* cam = makeCamera({0, 0, 0}, {0, 0, 0});
    cam->setRect({0.5f, 0.0f, 0.5f, 0.5f});
    // The rect holds fractions of the screen: x is 0.5 * 1280 = 640 and the height is 0.5 * 800 =
    // 400. The centre then lies at 640 + 320 = 960 across and 200 up.
    const glm::vec4 px = cam->pixelRect();
    expectNear(glm::vec3(px), {640.0f, 0.0f, 640.0f}, 1e-3f, "pixel rect x, y, width");
    EXPECT_NEAR(cam->aspect(), 640.0f / 400.0f, 1e-5f);
    expectNear(cam->worldToScreenPoint({0, 0, 10}), {960.0f, 200.0f, 10.0f}, 1e-3f, "centre of the rect");

    engine::LogCapture cap;
    // The origin is clamped first: y goes from -0.2 to 0 while its height stays 0.5. The width is
    // then cut to 1 - 0.8 = 0.2 so the rect ends at the screen edge.
    cam->setRect({0.8f, -0.2f, 0.5f, 0.5f});
    EXPECT_TRUE(cap.contains("clamped"));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(cam->rect(), glm::vec4(0.8f, 0.0f, 0.2f, 0.5f), 1e-6f)));
}

TEST_F(CameraMathTest, RaysPassThroughTheProjectedPoint) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera* cam = makeCamera({4, 10, -6}, {35, 20, 0}, ortho);
        const engine::Ray centre = cam->viewportPointToRay({0.5f, 0.5f, 0.0f});
        expectNear(centre.direction, cam->transform().forward(), 1e-4f, "centre ray is forward");
        const glm::vec3 target = cam->transform().transformPoint({-3, 2, 20});
        const engine::Ray ray = cam->screenPointToRay(cam->worldToScreenPoint(target));
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // With a unit direction, the dot product is the distance along the ray to the spot nearest
        // the target. Comparing that spot with the target measures how far the ray misses
        // sideways, wherever its origin lies.
        const float along = glm::dot(target - ray.origin, ray.direction);
        expectNear(ray.getPoint(along), target, 2e-3f, "ray hits the point");
        GameObject::destroy(&cam->gameObject());
        engine->runFrame(0.0f);
    }
}

TEST_F(CameraMathTest, MainCameraPrefersTheTagAndSkipsDisabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = makeCamera({0, 0, 0}, {0, 0, 0});
    Camera* second = makeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), first) << "no tag: the first enabled camera";
    // The tag outranks creation order, but only while the tagged camera is enabled.
    second->gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), second);
    second->setEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    // Here the component itself stays enabled and only its object is inactive, which must also
    // rule the camera out. Both cameras still exist when the list is found empty.
    first->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
}

TEST_F(CameraMathTest, BadSettingsAreRefusedWithALogLine) {
    Camera* cam = makeCamera({0, 0, 0}, {0, 0, 0});
    // The capture has to exist before the setters run, or their log lines would be missed.
    engine::LogCapture cap;
    cam->setFieldOfView(0.0f);
    cam->setFieldOfView(200.0f);
    cam->setOrthographicSize(-1.0f);
    cam->setClipPlanes(5.0f, 1.0f);
    // No setter call was accepted, so these are the defaults of a new camera. Exact comparison is
    // right because a refused value must leave the old one untouched; the clip planes are refused
    // as a pair.
    EXPECT_EQ(cam->fieldOfView(), 60.0f);
    EXPECT_EQ(cam->orthographicSize(), 5.0f);
    EXPECT_EQ(cam->nearClipPlane(), 0.3f);
    EXPECT_EQ(cam->farClipPlane(), 1000.0f);
    EXPECT_TRUE(cap.contains("field of view"));
    EXPECT_TRUE(cap.contains("orthographic size"));
    EXPECT_TRUE(cap.contains("clip planes"));
}

TEST_F(RenderTest, HeadlessHasNoWindowButAVirtualScreen) {
    openHeadless();
    engine::Renderer& r = engine::Renderer::get();
    EXPECT_TRUE(r.isInitialized());
    EXPECT_TRUE(r.isHeadless());
    EXPECT_EQ(r.window(), nullptr);
    // SDL_WasInit returns the mask of running subsystems among those asked for, so zero means
    // video was not started.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "headless must not start SDL video";
    EXPECT_EQ(r.drawableSize(), glm::ivec2(1280, 800));
    EXPECT_EQ(engine::Draw2D::screenSize(), glm::ivec2(1280, 800));

    Camera* cam = makeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_NEAR(cam->aspect(), 1.6f, 1e-6f);
    expectNear(cam->worldToScreenPoint({0, 0, 5}), {640.0f, 400.0f, 5.0f}, 1e-3f, "centre pixel headless");

    // 2D drawing is accepted and dropped; textures still get distinct ids.
    const std::uint8_t px[4] = {255, 0, 0, 255};
    const engine::TextureId a = engine::Draw2D::createTexture(1, 1, px);
    const engine::TextureId b = engine::Draw2D::createTexture(1, 1, px);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    // The quad is queued before the frame runs, so a draw count of zero shows that it was dropped.
    engine::Draw2D::submitQuad({0, 0}, {10, 10}, glm::vec4(1.0f), a);
    engine->runFrame(1.0f / 60.0f);
    EXPECT_EQ(r.stats().drawCalls, 0);

    engine::LogCapture cap;
    EXPECT_FALSE(r.screenshot("never.png"));
    EXPECT_TRUE(cap.contains("headless"));
}
