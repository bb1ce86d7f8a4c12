// Cameras that keep their picture and draw it anew every few frames (the corner map).
#include "render_fixture.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <functional>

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
const glm::vec3 kMapGround(0.2f, 0.6f, 0.2f);
const glm::vec3 kRed(1.0f, 0.0f, 0.0f);
constexpr int kInterval = 4;

MeshRenderer* addBox(const glm::vec3& position, const glm::vec3& color) {
    GameObject* go = GameObject::create("Box");
    go->transform().setPosition(position);
    go->transform().setLocalScale(glm::vec3(4.0f));
    Material m;
    m.color = glm::vec4(color, 1.0f);
    m.unlit = true;
    return go->addComponent<MeshRenderer>(Mesh::box(), m);
}

class KeptPictureTest : public RenderTest {
protected:
    // A game view and, in the top-left quarter of a 320x200 window, a map looking straight down
    // over 40 x 40 metres that keeps its picture for kInterval frames.
    void SetUp() override {
        RenderTest::SetUp();
        openWindow(320, 200);
        GameObject* game = GameObject::create("Game");
        game->transform().setPosition({0.0f, 5.0f, -200.0f});
        game->addComponent<Camera>()->setBackgroundColor(glm::vec4(kSky, 1.0f));
        GameObject* m = GameObject::create("Map");
        m->transform().setPosition({0.0f, 50.0f, 0.0f});
        m->transform().setEulerAngles({90.0f, 0.0f, 0.0f});
        map = m->addComponent<Camera>();
        map->setOrthographic(true);
        map->setOrthographicSize(20.0f);
        map->setRect({0.0f, 0.5f, 0.5f, 0.5f});
        map->setDepth(1.0f);
        map->setBackgroundColor(glm::vec4(kMapGround, 1.0f));
        map->setRedrawInterval(kInterval);
    }
    // The map's pixel over a ground point, in a picture taken now.
    glm::u8vec4 mapPixel(const glm::vec3& ground) {
        const engine::PixelImage img = Renderer::get().capture();
        const glm::vec3 s = map->worldToScreenPoint(ground);
        return img.at(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y));
    }
    // Runs frames until the map is drawn anew; how many it took (0: in the first one).
    int framesUntilRedraw(int most) {
        for (int i = 0; i < most; ++i) {
            engine->runFrame(1.0f / 60.0f);
            if (Renderer::get().stats().keptPictures == 0) return i;
        }
        return most;
    }
    Camera* map = nullptr;
};

}  // namespace

TEST_F(KeptPictureTest, KeptPictureIsDrawnAnewWhenItsIntervalElapses) {
    MeshRenderer* walker = addBox({0.0f, 0.0f, 0.0f}, kRed);
    engine->runFrame(1.0f / 60.0f);
    EXPECT_TRUE(colorNear(mapPixel({0.0f, 0.0f, 0.0f}), kRed, 1));
    // Something that keeps moving is not a change of the still scene: the picture follows it
    // only when the interval is over.
    std::vector<int> redrawn;
    for (int frame = 0; frame < 3 * kInterval; ++frame) {
        walker->transform().setPosition({0.5f * static_cast<float>(frame), 0.0f, 0.0f});
        engine->runFrame(1.0f / 60.0f);
        if (Renderer::get().stats().keptPictures == 0) redrawn.push_back(frame);
    }
    ASSERT_GE(redrawn.size(), 2u);
    for (std::size_t i = 1; i < redrawn.size(); ++i) EXPECT_EQ(redrawn[i] - redrawn[i - 1], kInterval);
    // Between redraws the map shows the kept picture, not the walker's new place.
    walker->transform().setPosition({12.0f, 0.0f, 0.0f});
    const int left = framesUntilRedraw(kInterval + 1);
    ASSERT_LE(left, kInterval);
    walker->transform().setPosition({-12.0f, 0.0f, 0.0f});
    engine->runFrame(1.0f / 60.0f);
    EXPECT_TRUE(colorNear(mapPixel({12.0f, 0.0f, 0.0f}), kRed, 1)) << "still the kept picture";
    EXPECT_EQ(Renderer::get().stats().keptPictures, 1);
    EXPECT_LE(framesUntilRedraw(kInterval), kInterval - 2);
    EXPECT_TRUE(colorNear(mapPixel({-12.0f, 0.0f, 0.0f}), kRed, 1));
    EXPECT_TRUE(colorNear(mapPixel({12.0f, 0.0f, 0.0f}), kMapGround, 1));
}

TEST_F(KeptPictureTest, ChangesUnderTheMapOrOfTheMapDrawItAnewAtOnce) {
    MeshRenderer* house = addBox({5.0f, 0.0f, 5.0f}, kRed);
    MeshRenderer* farHouse = addBox({500.0f, 0.0f, 5.0f}, kRed);
    // Let both settle into the grid and the map keep its picture.
    for (int i = 0; i <= engine::RenderGrid::kSettleFrames + kInterval; ++i) engine->runFrame(1.0f / 60.0f);
    ASSERT_EQ(Renderer::get().grid().movingCount(), 0u);
    struct Case {
        const char* name;
        std::function<void()> change;
        bool redrawAtOnce;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a still object far outside the map moved",
         [&] {
             farHouse->transform().setPosition({520.0f, 0.0f, 5.0f});
         },
         false},
        {"the map moved less than its redraw distance",
         [&] {
             map->transform().setPosition({0.5f, 50.0f, 0.0f});
         },
         false},
        {"a still object under the map went", [&] { house->setEnabled(false); }, true},
        {"the map moved further than its redraw distance",
         [&] {
             map->transform().setPosition({6.0f, 50.0f, 0.0f});
         },
         true},
        {"the map turned",
         [&] {
             map->transform().setEulerAngles({90.0f, 30.0f, 0.0f});
         },
         true},
        {"the map zoomed", [&] { map->setOrthographicSize(30.0f); }, true},
        {"the map's rect changed",
         [&] {
             map->setRect({0.0f, 0.0f, 1.0f, 1.0f});
         },
         true},
        {"the map's background changed",
         [&] {
             map->setBackgroundColor({0.3f, 0.3f, 0.3f, 1.0f});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(framesUntilRedraw(kInterval + 1), kInterval);  // a fresh picture to start from
        c.change();
        engine->runFrame(1.0f / 60.0f);
        EXPECT_EQ(Renderer::get().stats().keptPictures, c.redrawAtOnce ? 0 : 1);
    }
    // What went is gone from the picture.
    map->setOrthographicSize(20.0f);
    map->setRect({0.0f, 0.5f, 0.5f, 0.5f});
    map->transform().setPosition({0.0f, 50.0f, 0.0f});
    map->transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    map->setBackgroundColor(glm::vec4(kMapGround, 1.0f));
    EXPECT_TRUE(colorNear(mapPixel({5.0f, 0.0f, 5.0f}), kMapGround, 1));
}

TEST_F(KeptPictureTest, ANewStillObjectShowsWithinTheIntervalAndBadSettingsAreRefused) {
    for (int i = 0; i < kInterval; ++i) engine->runFrame(1.0f / 60.0f);
    addBox({-5.0f, 0.0f, -5.0f}, kRed);
    for (int i = 0; i < kInterval; ++i) engine->runFrame(1.0f / 60.0f);
    EXPECT_TRUE(colorNear(mapPixel({-5.0f, 0.0f, -5.0f}), kRed, 1));

    engine::LogCapture cap;
    map->setRedrawInterval(0);
    EXPECT_EQ(map->redrawInterval(), 1);
    map->setRedrawDistance(-1.0f);
    EXPECT_EQ(map->redrawDistance(), 2.0f);
    EXPECT_TRUE(cap.contains("redraw interval"));
    EXPECT_TRUE(cap.contains("redraw distance"));
    engine->runFrame(1.0f / 60.0f);
    EXPECT_EQ(Renderer::get().stats().keptPictures, 0) << "an interval of 1 draws every frame";
}
