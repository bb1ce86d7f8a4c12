// The render scale: the cameras draw into a reduced picture stretched over the window, the UI on
// top at full size.
#include "render_fixture.h"

#include "engine/console/Console.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderConsole.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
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
const glm::vec3 kMapGround(0.2f, 0.7f, 0.2f);
const glm::vec4 kUiColor(1.0f, 0.5f, 0.0f, 1.0f);

void addUnlitBox(const glm::vec3& position, const glm::vec3& size, const glm::vec3& color) {
    GameObject* go = GameObject::create("Box");
    go->transform().setPosition(position);
    go->transform().setLocalScale(size);
    Material m;
    m.color = glm::vec4(color, 1.0f);
    m.unlit = true;
    go->addComponent<MeshRenderer>(Mesh::box(), m);
}

// A game view with boxes and a map camera in the top-left corner; the game camera.
Camera* buildView() {
    Camera* game = GameObject::create("Game")->addComponent<Camera>();
    game->setBackgroundColor(glm::vec4(kSky, 1.0f));
    addUnlitBox({0.0f, 0.0f, 10.0f}, glm::vec3(2.0f), {1.0f, 1.0f, 0.0f});
    addUnlitBox({-3.0f, -1.5f, 14.0f}, glm::vec3(2.5f), {1.0f, 0.0f, 0.0f});
    addUnlitBox({3.0f, -1.0f, 8.0f}, glm::vec3(1.5f), {0.0f, 1.0f, 1.0f});
    Camera* map = GameObject::create("Map")->addComponent<Camera>();
    map->setRect({0.0f, 0.6f, 0.4f, 0.4f});
    map->setDepth(1.0f);
    map->setBackgroundColor(glm::vec4(kMapGround, 1.0f));
    map->setCullingMask(0);
    return game;
}

// The UI panel, queued again before every capture (the queue empties each frame).
void queuePanel() { engine::Draw2D::submitQuad({260.0f, 150.0f}, {361.0f, 211.0f}, kUiColor); }

}  // namespace

TEST_F(RenderTest, RenderScaleOneMatchesTheDirectPictureAndAReducedOneFillsTheWindow) {
    openWindow(400, 240);
    const Camera* game = buildView();
    Renderer& renderer = Renderer::get();
    renderer.setRenderScale(1.0f);
    queuePanel();
    const engine::PixelImage direct = renderer.capture();

    renderer.setRenderScale(0.5f);
    queuePanel();
    const engine::PixelImage reduced = renderer.capture();
    ASSERT_EQ(reduced.width, 400);
    ASSERT_EQ(reduced.height, 240);

    renderer.setRenderScale(1.0f);
    queuePanel();
    const engine::PixelImage again = renderer.capture();
    EXPECT_TRUE(again.rgba == direct.rgba) << "back at scale 1 the picture is the direct one, pixel for pixel";

    // The reduced picture covers the whole window: the map's corner and the game view's far
    // corner hold their clear colours, not the black of an uncovered area.
    EXPECT_TRUE(colorNear(reduced.at(0, 0), kMapGround, 2));
    EXPECT_TRUE(colorNear(reduced.at(399, 239), kSky, 2));
    EXPECT_TRUE(colorNear(reduced.at(399, 0), kSky, 2));
    EXPECT_TRUE(colorNear(reduced.at(0, 239), kSky, 2));
    // The map keeps its place: its edge lies within a reduced pixel of the full-size one.
    EXPECT_TRUE(colorNear(reduced.at(157, 48), kMapGround, 2));
    EXPECT_TRUE(colorNear(reduced.at(162, 48), kSky, 2));
    EXPECT_TRUE(colorNear(reduced.at(80, 93), kMapGround, 2));
    EXPECT_TRUE(colorNear(reduced.at(80, 98), kSky, 2));
    // The boxes are where they were, in their colours.
    const std::pair<glm::vec3, glm::vec3> boxes[] = {{{0.0f, 0.0f, 9.0f}, {1.0f, 1.0f, 0.0f}},
                                                     {{-3.0f, -1.5f, 12.75f}, {1.0f, 0.0f, 0.0f}},
                                                     {{3.0f, -1.0f, 7.25f}, {0.0f, 1.0f, 1.0f}}};
    for (const auto& [front, color] : boxes) {
        const glm::vec3 s = game->worldToScreenPoint(front);
        const int x = static_cast<int>(s.x);
        const int y = reduced.height - 1 - static_cast<int>(s.y);
        SCOPED_TRACE(::testing::Message() << "pixel " << x << "," << y);
        EXPECT_TRUE(colorNear(direct.at(x, y), color, 1));
        EXPECT_TRUE(colorNear(reduced.at(x, y), color, 2));
    }

    // The UI stays sharp: full colour one pixel inside its edges, untouched one pixel outside.
    for (const engine::PixelImage* img : {&direct, &reduced}) {
        EXPECT_TRUE(colorNear(img->at(260, 180), glm::vec3(kUiColor), 1)) << "left edge inside";
        EXPECT_TRUE(colorNear(img->at(360, 180), glm::vec3(kUiColor), 1)) << "right edge inside";
        EXPECT_TRUE(colorNear(img->at(310, 150), glm::vec3(kUiColor), 1)) << "top edge inside";
        EXPECT_TRUE(colorNear(img->at(310, 210), glm::vec3(kUiColor), 1)) << "bottom edge inside";
        EXPECT_TRUE(colorNear(img->at(259, 180), kSky, 2)) << "no UI colour bleeds out";
        EXPECT_TRUE(colorNear(img->at(310, 212), kSky, 2)) << "no UI colour bleeds out";
    }
}

// Each way of stretching the reduced picture over the window (pixels repeated at a half, filtered
// at other scales) and the 2D picture's blend keep every colour's channels where they belong.
TEST_F(RenderTest, EveryStretchOfTheReducedPictureKeepsItsColours) {
    openWindow(400, 240);
    Camera* game = buildView();
    Renderer& renderer = Renderer::get();
    renderer.setRenderScale(1.0f);
    const engine::PixelImage direct = renderer.capture();
    for (const float scale : {0.5f, 0.75f, 0.6f}) {
        SCOPED_TRACE(::testing::Message() << "render scale " << scale);
        // The window first shows another colour, so that a part the stretch leaves out shows.
        game->setBackgroundColor({1.0f, 0.0f, 1.0f, 1.0f});
        renderer.capture();
        game->setBackgroundColor(glm::vec4(kSky, 1.0f));
        renderer.setRenderScale(scale);
        queuePanel();
        const engine::PixelImage img = renderer.capture();
        // A filtered stretch draws the window's edges apart from its inner part: along the outer
        // rows and columns and those either side of where the parts meet, the sky is sky
        // wherever the full-size picture shows sky (no strip left out, none with swapped colours).
        std::vector<glm::ivec2> line;
        for (const int x : {0, 1, 7, 8, 9, 391, 392, 399}) {
            for (int y = 0; y < img.height; ++y) line.emplace_back(x, y);
        }
        for (const int y : {0, 7, 8, 231, 232, 239}) {
            for (int x = 0; x < img.width; ++x) line.emplace_back(x, y);
        }
        int wrong = 0;
        glm::ivec2 firstWrong(-1);
        for (const glm::ivec2& p : line) {
            if (!colorNear(direct.at(p.x, p.y), kSky, 2) || (p.x >= 259 && p.x <= 361 && p.y >= 149 && p.y <= 211)) {
                continue;  // not sky at full size, or the panel and its filtered rim
            }
            // Pixels next to another colour take some of it through the filter.
            bool nearEdge = false;
            for (int dy = -2; dy <= 2 && !nearEdge; ++dy) {
                for (int dx = -2; dx <= 2 && !nearEdge; ++dx) {
                    const int x = std::clamp(p.x + dx, 0, img.width - 1);
                    const int y = std::clamp(p.y + dy, 0, img.height - 1);
                    nearEdge = !colorNear(direct.at(x, y), kSky, 2);
                }
            }
            if (!nearEdge && !colorNear(img.at(p.x, p.y), kSky, 2) && wrong++ == 0) firstWrong = p;
        }
        EXPECT_EQ(wrong, 0) << "first at " << firstWrong.x << "," << firstWrong.y;
        EXPECT_TRUE(colorNear(img.at(399, 239), kSky, 2));
        EXPECT_TRUE(colorNear(img.at(0, 0), kMapGround, 2));
        EXPECT_TRUE(colorNear(img.at(310, 180), glm::vec3(kUiColor), 1));
        for (const auto& [centre, color] : {std::pair{glm::vec3(0.0f, 0.0f, 9.0f), glm::vec3(1.0f, 1.0f, 0.0f)},
                                            std::pair{glm::vec3(-3.0f, -1.5f, 12.75f), glm::vec3(1.0f, 0.0f, 0.0f)},
                                            std::pair{glm::vec3(3.0f, -1.0f, 7.25f), glm::vec3(0.0f, 1.0f, 1.0f)}}) {
            const glm::vec3 s = game->worldToScreenPoint(centre);
            EXPECT_TRUE(colorNear(img.at(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y)), color, 2));
        }
    }
}

TEST(RenderScaleTest, AutomaticChoiceFollowsTheRasteriserAndTheCores) {
    struct Case {
        const char* renderer;
        int cores;
        float scale;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 1, 0.5f},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 2, 0.5f},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 4, 0.625f},
        {"softpipe", 8, 0.75f},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 16, 1.0f},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 2, 1.0f},
        {"", 2, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.renderer << " on " << c.cores);
        EXPECT_EQ(Renderer::automaticRenderScale(c.renderer, c.cores), c.scale);
    }
}

TEST_F(RenderTest, BadRenderScalesAreClampedOrRefusedWithALogLine) {
    openHeadless();
    Renderer& renderer = Renderer::get();
    EXPECT_TRUE(renderer.renderScaleIsAutomatic());
    struct Case {
        float given;
        float kept;
        const char* log;
    };
    const Case cases[] = {
        {0.8f, 0.8f, nullptr},
        {0.1f, 0.25f, "outside"},
        {3.0f, 1.0f, "outside"},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, "not a number"},
        {-std::numeric_limits<float>::infinity(), 1.0f, "not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        engine::LogCapture cap;
        renderer.setRenderScale(c.given);
        EXPECT_EQ(renderer.renderScale(), c.kept);
        EXPECT_FALSE(renderer.renderScaleIsAutomatic());
        if (c.log) {
            EXPECT_TRUE(cap.contains(c.log));
        } else {
            EXPECT_TRUE(cap.lines().empty());
        }
    }
    renderer.useAutomaticRenderScale();
    EXPECT_TRUE(renderer.renderScaleIsAutomatic());
}

TEST_F(RenderTest, RenderScaleCommandSetsReadsAndRefuses) {
    engine::registerRenderConsoleCommands();
    openHeadless();
    engine::Console& console = engine::Console::get();
    struct Case {
        const char* line;
        bool ok;
        const char* output;
    };
    const Case cases[] = {
        {"renderscale 0.5", true, "0.5"},
        {"renderscale", true, "0.5"},
        {"expect renderscale == 0.5", true, ""},
        {"renderscale 0", true, "0.25"},
        {"renderscale half", false, "not a number"},
        {"renderscale 0.5x", false, "not a number"},
        {"renderscale 1 2", false, "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        engine::LogCapture quiet;
        const engine::CommandResult r = console.execute(c.line);
        EXPECT_EQ(r.ok, c.ok) << r.output;
        EXPECT_NE(r.output.find(c.output), std::string::npos) << r.output;
    }
    EXPECT_TRUE(console.execute("renderscale auto").ok);
    EXPECT_TRUE(Renderer::get().renderScaleIsAutomatic());
}

TEST_F(RenderTest, TwoDPictureOverAReducedViewMatchesDirectDrawingAndFollowsTheQueue) {
    openWindow(320, 200);
    Camera* game = GameObject::create("Game")->addComponent<Camera>();
    game->setBackgroundColor(glm::vec4(kSky, 1.0f));
    Renderer& renderer = Renderer::get();
    const std::uint8_t teal[4] = {0, 160, 160, 255};
    std::vector<std::uint8_t> texels(4u * 4u * 4u);
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = teal[i % 4];
    const engine::TextureId texture = engine::Draw2D::createTexture(4, 4, texels.data(), false);
    // A page: the view dimmed, a panel and a picture on it (a frame first empties the queue).
    const auto queuePage = [&](const glm::vec2& panelAt) {
        engine->runFrame(0.0f);
        engine::Draw2D::submitQuad({0.0f, 0.0f}, {320.0f, 200.0f}, {0.0f, 0.0f, 0.0f, 0.5f});
        engine::Draw2D::submitQuad(panelAt, panelAt + glm::vec2(100.0f, 60.0f), kUiColor);
        engine::Draw2D::submitQuad(panelAt + glm::vec2(10.0f), panelAt + glm::vec2(50.0f), {1.0f, 1.0f, 1.0f, 0.8f},
                                   texture);
    };
    const glm::vec2 first(40.0f, 40.0f);
    const glm::vec2 second(180.0f, 120.0f);
    renderer.setRenderScale(1.0f);
    queuePage(first);
    const engine::PixelImage direct = renderer.capture();
    renderer.setRenderScale(0.5f);
    queuePage(first);
    const engine::PixelImage composed = renderer.capture();
    queuePage(first);
    const engine::PixelImage again = renderer.capture();
    EXPECT_TRUE(again.rgba == composed.rgba) << "the kept 2D picture gives the same frame";
    // Within rounding of the drawn picture, everywhere (the view behind is one flat colour).
    int worst = 0;
    for (std::size_t i = 0; i < direct.rgba.size(); ++i)
        worst = std::max(worst, std::abs(direct.rgba[i] - composed.rgba[i]));
    EXPECT_LE(worst, 2);
    const glm::vec3 tealOverPanel =
        glm::vec3(0.0f, 160.0f / 255.0f, 160.0f / 255.0f) * 0.8f + glm::vec3(kUiColor) * 0.2f;
    EXPECT_TRUE(colorNear(composed.at(70, 70), tealOverPanel, 2));
    EXPECT_TRUE(colorNear(composed.at(300, 10), kSky * 0.5f, 2)) << "dimmed view";

    // The page changes: a moved panel and new texels show in the next frame.
    queuePage(second);
    const engine::PixelImage moved = renderer.capture();
    EXPECT_TRUE(colorNear(moved.at(190, 170), glm::vec3(kUiColor), 1));
    EXPECT_TRUE(colorNear(moved.at(45, 45), kSky * 0.5f, 2)) << "nothing left where the panel was";
    const std::uint8_t red[4] = {255, 0, 0, 255};
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = red[i % 4];
    engine::Draw2D::updateTexture(texture, 0, 0, 4, 4, texels.data());
    queuePage(second);
    const engine::PixelImage repainted = renderer.capture();
    EXPECT_TRUE(colorNear(repainted.at(210, 150), glm::vec3(1.0f, 0.0f, 0.0f) * 0.8f + glm::vec3(kUiColor) * 0.2f, 2));
}

TEST_F(RenderTest, SmallTwoDPiecesOverAReducedViewMatchDirectDrawingWhereverTheyLie) {
    // A HUD leaves most of the window clear, and the reduced view's 2D picture is laid in only
    // where it has pixels: pieces at the window's corners and edges, across and on the borders of
    // the cells it is laid in by, thin, slanted or under a clear overlay must all show as drawn.
    openWindow(320, 200);
    Camera* game = GameObject::create("Game")->addComponent<Camera>();
    game->setBackgroundColor(glm::vec4(kSky, 1.0f));
    Renderer& renderer = Renderer::get();
    using engine::Draw2D;
    using engine::Vertex2D;
    const glm::vec4 green(0.1f, 0.9f, 0.2f, 1.0f);
    // Corners off pixel centres: a pixel centre on an edge may fall to either side of it.
    const auto slanted = [](const glm::vec2& at, const glm::vec4& color) {
        const Vertex2D tri[3] = {{at, {0.0f, 0.0f}, color},
                                 {at + glm::vec2(29.3f, 7.1f), {0.0f, 0.0f}, color},
                                 {at + glm::vec2(8.7f, 22.6f), {0.0f, 0.0f}, color}};
        Draw2D::submitTriangles(tri, 3, 0);
    };
    struct Case {
        const char* what;
        std::function<void()> queue;
    };
    const Case cases[] = {
        {"corners",
         [&] {
             Draw2D::submitQuad({0.0f, 0.0f}, {5.0f, 5.0f}, kUiColor);
             Draw2D::submitQuad({315.0f, 0.0f}, {320.0f, 5.0f}, green);
             Draw2D::submitQuad({0.0f, 195.0f}, {5.0f, 200.0f}, green);
             Draw2D::submitQuad({315.0f, 195.0f}, {320.0f, 200.0f}, kUiColor);
         }},
        {"cell borders",
         [&] {
             Draw2D::submitQuad({15.0f, 15.0f}, {17.0f, 17.0f}, kUiColor);
             Draw2D::submitQuad({32.0f, 48.0f}, {48.0f, 64.0f}, green);
             Draw2D::submitQuad({63.5f, 100.0f}, {64.5f, 180.0f}, kUiColor);  // a hairline
             Draw2D::submitQuad({100.0f, 127.0f}, {300.0f, 129.0f}, {1.0f, 1.0f, 1.0f, 0.5f});
         }},
        {"slanted and partly off the window",
         [&] {
             slanted({150.0f, 60.0f}, green);
             slanted({305.0f, 185.0f}, kUiColor);
             Draw2D::submitQuad({-20.0f, 80.0f}, {6.0f, 90.0f}, kUiColor);
         }},
        {"under a clear overlay",
         [&] {
             Draw2D::submitQuad({0.0f, 0.0f}, {320.0f, 200.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
             Draw2D::submitQuad({200.0f, 20.0f}, {260.0f, 50.0f}, green);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer.setRenderScale(1.0f);
        engine->runFrame(0.0f);
        c.queue();
        const engine::PixelImage direct = renderer.capture();
        renderer.setRenderScale(0.5f);
        engine->runFrame(0.0f);
        c.queue();
        const engine::PixelImage composed = renderer.capture();
        ASSERT_EQ(direct.rgba.size(), composed.rgba.size());
        int worst = 0;
        std::size_t worstAt = 0;
        for (std::size_t i = 0; i < direct.rgba.size(); ++i) {
            const int d = std::abs(direct.rgba[i] - composed.rgba[i]);
            if (d > worst) {
                worst = d;
                worstAt = i / 4;
            }
        }
        EXPECT_LE(worst, 2) << "at pixel " << worstAt % 320 << "," << worstAt / 320;
    }
}

TEST_F(RenderTest, AChangedTwoDQueueIsRedrawnWhereItChangedAndMatchesAFreshPicture) {
    // Over a reduced view the 2D picture is kept, and a changed queue is drawn anew only over
    // the area its changed triangles (and the triangles reading changed texels) cover. Each step
    // below changes the page the way the game's pages change; after each, the frame must equal
    // one drawn from an empty picture, pixel for pixel.
    openWindow(320, 200);
    Camera* game = GameObject::create("Game")->addComponent<Camera>();
    game->setBackgroundColor(glm::vec4(kSky, 1.0f));
    addUnlitBox({0.0f, 0.0f, 10.0f}, glm::vec3(3.0f), {1.0f, 1.0f, 0.0f});
    Renderer& renderer = Renderer::get();
    using engine::Draw2D;
    // Two pictures side by side in one 16x8 texture: left half teal, right half white.
    std::vector<std::uint8_t> texels(16u * 8u * 4u);
    for (std::size_t i = 0; i < texels.size(); i += 4) {
        const bool left = (i / 4) % 16 < 8;
        texels[i] = left ? 0 : 255;
        texels[i + 1] = left ? 160 : 255;
        texels[i + 2] = left ? 160 : 255;
        texels[i + 3] = 255;
    }
    const engine::TextureId texture = Draw2D::createTexture(16, 8, texels.data(), false);
    struct Page {
        float dim = 0.5f;
        float panelX = 40.0f;
        bool caret = true;
        int counter = 2;  // boxes of a counter in the page's middle
    };
    const auto queue = [&](const Page& p) {
        Draw2D::submitQuad({4.0f, 4.0f}, {60.0f, 20.0f}, kUiColor);  // a HUD bar
        Draw2D::submitQuad({0.0f, 0.0f}, {320.0f, 200.0f}, {0.0f, 0.0f, 0.0f, p.dim});
        Draw2D::submitQuad({p.panelX, 40.0f}, {p.panelX + 120.0f, 110.0f}, {0.2f, 0.3f, 0.5f, 0.9f});
        for (int i = 0; i < p.counter; ++i) {
            const float x = 200.0f + 12.0f * static_cast<float>(i);
            Draw2D::submitQuad({x, 150.0f}, {x + 10.0f, 160.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
        }
        Draw2D::submitQuad({60.0f, 130.0f}, {90.0f, 160.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, texture, {0.0f, 0.0f},
                           {0.5f, 1.0f});
        Draw2D::submitQuad({250.0f, 20.0f}, {280.0f, 50.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, texture, {0.5f, 0.0f},
                           {1.0f, 1.0f});
        if (p.caret) Draw2D::submitQuad({150.0f, 170.0f}, {152.0f, 190.0f}, {1.0f, 0.9f, 0.2f, 1.0f});
    };
    const auto frame = [&](const Page& p) {
        engine->runFrame(0.0f);
        queue(p);
        return renderer.capture();
    };
    const auto fresh = [&](const Page& p) {
        renderer.setRenderScale(1.0f);  // at full size no picture is kept
        frame(p);
        renderer.setRenderScale(0.5f);
        return frame(p);
    };
    std::vector<std::uint8_t> red(4u * 8u * 4u);
    for (std::size_t i = 0; i < red.size(); i += 4) {
        red[i] = 255;
        red[i + 3] = 255;
    }
    constexpr int kWindow = 320 * 200;
    struct Step {
        const char* what;
        std::function<void(Page&)> change;
        int mostPixels;  // of the 2D picture drawn anew
    };
    const Step steps[] = {
        {"the caret blinks off", [](Page& p) { p.caret = false; }, 4 * 22},
        {"and on again", [](Page& p) { p.caret = true; }, 4 * 22},
        {"nothing changes", [](Page&) {}, 0},
        {"the panel slides", [](Page& p) { p.panelX = 52.0f; }, 134 * 72},
        {"the counter grows in the queue's middle", [](Page& p) { p.counter = 4; }, 48 * 12},
        {"the counter shrinks", [](Page& p) { p.counter = 1; }, 48 * 12},
        {"texels only the right picture reads change",
         [&](Page&) { Draw2D::updateTexture(texture, 12, 0, 4, 8, red.data()); }, 32 * 32},
        {"texels both pictures read change", [&](Page&) { Draw2D::updateTexture(texture, 6, 2, 4, 4, red.data()); },
         kWindow},
        // The dim is composed with the view: only what lies under it (the HUD bar) changes.
        {"the dim fades", [](Page& p) { p.dim = 0.3f; }, 58 * 18},
        {"the dim goes", [](Page& p) { p.dim = 0.0f; }, 58 * 18},
        {"and comes back", [](Page& p) { p.dim = 0.6f; }, 58 * 18},
    };
    Page page;
    renderer.setRenderScale(0.5f);
    frame(page);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(page);
        const engine::PixelImage kept = frame(page);
        const int pixels = renderer.stats().pixels2D;
        EXPECT_LE(pixels, s.mostPixels);
        const engine::PixelImage drawn = fresh(page);
        EXPECT_EQ(renderer.stats().pixels2D, kWindow) << "an empty picture is drawn whole";
        EXPECT_TRUE(kept.rgba == drawn.rgba) << "the kept picture, redrawn in part, gives the frame drawn whole";
    }
    // And the dim composed with the view shows as the dim drawn over it: the bar under it, the
    // panel over it and the view around them, against the picture drawn straight at full size.
    renderer.setRenderScale(1.0f);
    const engine::PixelImage direct = frame(page);
    renderer.setRenderScale(0.5f);
    const engine::PixelImage composed = frame(page);
    for (const glm::ivec2 at : {glm::ivec2(10, 10), glm::ivec2(100, 70), glm::ivec2(300, 190), glm::ivec2(5, 100)}) {
        SCOPED_TRACE(::testing::Message() << "pixel " << at.x << "," << at.y);
        EXPECT_TRUE(colorNear(composed.at(at.x, at.y), glm::vec3(direct.at(at.x, at.y)) / 255.0f, 2));
    }
    EXPECT_TRUE(colorNear(composed.at(10, 10), glm::vec3(kUiColor) * 0.4f, 2)) << "the bar, dimmed";
}

// A 2D queue that leaves no pixels over a reduced view (every corner clear) has an empty cover:
// the frames that lay it in raise no GL error, and the view shows through untouched.
TEST_F(RenderTest, AnInvisibleTwoDQueueOverAReducedViewRaisesNoGlError) {
    openWindow(320, 200);
    Camera* game = GameObject::create("Game")->addComponent<Camera>();
    game->setBackgroundColor(glm::vec4(kSky, 1.0f));
    Renderer& renderer = Renderer::get();
    renderer.setRenderScale(0.5f);
    engine::LogCapture cap;
    engine::PixelImage img;
    // Errors are read every 120 frames: enough frames for one reading after the empty cover.
    for (int frame = 0; frame < 130; ++frame) {
        engine->runFrame(0.0f);
        engine::Draw2D::submitQuad({20.0f, 20.0f}, {120.0f, 80.0f}, {1.0f, 1.0f, 1.0f, 0.0f});
        img = renderer.capture();
    }
    EXPECT_FALSE(cap.contains("GL error"));
    EXPECT_TRUE(colorNear(img.at(60, 50), kSky, 1));
}
