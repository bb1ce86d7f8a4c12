// Screen-space 2D drawing: pixel rectangles (top-left origin), order, blending, textures.
#include "render_fixture.h"

#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"

#include <algorithm>
#include <vector>

using engine::Draw2D;
using engine::GameObject;
using engine::Renderer;
using rendertest::colorNear;
using rendertest::RenderTest;

// Draws screen-space quads over an opaque black background in a 200 by 100 window and checks the
// pixels and counters that come out. The tests queue quads with submitQuad, draw them with capture
// and then compare single pixels of the returned image. A capture leaves the queue as it is, so a
// test can change a texture and capture again without submitting anything anew; running a frame is
// what empties it. Textures are referred to by id, with 0 standing for none created.
class Draw2DTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        openWindow(200, 100);
        auto* cam = GameObject::create("Cam")->addComponent<engine::Camera>();
        cam->setBackgroundColor({0, 0, 0, 1});
    }
};

TEST_F(Draw2DTest, QuadCoversItsPixelRectangleFromTheTopLeft) {
    EXPECT_EQ(Draw2D::screenSize(), glm::ivec2(200, 100));
    Draw2D::submitQuad({40, 30}, {100, 80}, {1, 0, 0, 1});
    const engine::PixelImage img = Renderer::get().capture();
    struct Probe {
        int x, y;
        bool inside;
    };
    // The rectangle is half-open: columns 40 to 99 and rows 30 to 79 are filled, while column 100
    // and row 80 stay black. Counting rows from the bottom instead would fill rows 20 to 69, so
    // (40,29) would turn red and (99,79) black.
    const Probe probes[] = {{40, 30, true},  {99, 79, true},   {70, 55, true},  {39, 30, false},
                            {40, 29, false}, {100, 79, false}, {99, 80, false}, {150, 20, false}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << "pixel " << p.x << "," << p.y);
        EXPECT_TRUE(colorNear(img.at(p.x, p.y), p.inside ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 0), 1));
    }
    // One quad is two triangles.
    EXPECT_EQ(Renderer::get().stats().triangles2D, 2);
}

TEST_F(Draw2DTest, LaterSubmissionsDrawOverEarlierOnesWithAlpha) {
    Draw2D::submitQuad({0, 0}, {100, 100}, {0, 0, 1, 1});
    // Columns 50 to 99 overlap the blue quad. There red and green become 0.5 * 1 + 0.5 * 0 = 0.5,
    // and blue 0.5 * 1 + 0.5 * 1 = 1. Drawn in the other order, the opaque blue would hide the
    // white.
    Draw2D::submitQuad({50, 0}, {150, 100}, {1, 1, 1, 0.5f});
    const engine::PixelImage img = Renderer::get().capture();
    EXPECT_TRUE(colorNear(img.at(25, 50), {0, 0, 1}, 1));
    EXPECT_TRUE(colorNear(img.at(75, 50), {0.5f, 0.5f, 1.0f}, 2)) << "half white over blue";
    EXPECT_TRUE(colorNear(img.at(125, 50), {0.5f, 0.5f, 0.5f}, 2)) << "half white over black";

    // The queue lasts one frame: the next frame starts empty.
    engine->runFrame(1.0f / 60.0f);
    engine->runFrame(1.0f / 60.0f);
    const engine::PixelImage next = Renderer::get().capture();
    // This pixel was pure blue before, so a quad left in the queue would show. The tolerance of 0
    // demands exact black.
    EXPECT_TRUE(colorNear(next.at(25, 50), {0, 0, 0}, 0));
}

TEST_F(Draw2DTest, TexturesMapRowsTopToBottomAndUpdate) {
    // 2x2: red, green on the top row; blue, white below.
    const std::uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const engine::TextureId tex = Draw2D::createTexture(2, 2, texels, /*linear*/ false);
    // Stops the test here, since the later checks mean nothing without a texture.
    ASSERT_NE(tex, 0u);
    // Two texels across 40 pixels give each a flat block of 20, so the probes at 10 and 30 sit in
    // block centres, away from the edges.
    Draw2D::submitQuad({0, 0}, {40, 40}, glm::vec4(1.0f), tex);
    Draw2D::submitQuad({100, 0}, {140, 40}, {1, 1, 1, 1}, tex, {0.5f, 0.5f}, {1.0f, 1.0f});  // white texel only
    engine::PixelImage img = Renderer::get().capture();
    EXPECT_TRUE(colorNear(img.at(10, 10), {1, 0, 0}, 1)) << "top-left texel";
    EXPECT_TRUE(colorNear(img.at(30, 10), {0, 1, 0}, 1)) << "top-right texel";
    EXPECT_TRUE(colorNear(img.at(10, 30), {0, 0, 1}, 1)) << "bottom-left texel";
    EXPECT_TRUE(colorNear(img.at(120, 20), {1, 1, 1}, 1)) << "uv sub-rectangle";

    const std::uint8_t yellow[4] = {255, 255, 0, 255};
    // The quad queued above is not submitted again: it names the texture by id, so the next
    // capture shows the new texel.
    Draw2D::updateTexture(tex, 0, 0, 1, 1, yellow);
    img = Renderer::get().capture();
    EXPECT_TRUE(colorNear(img.at(10, 10), {1, 1, 0}, 1)) << "updated texel";

    // Bad input: logged, and drawing falls back to solid colour.
    engine::LogCapture cap;
    // A 2x2 region starting at (1,1) would reach column and row 2, outside the texture. The source
    // holds one texel, 4 bytes rather than 16, so the update has to be refused before its pixels
    // are read.
    Draw2D::updateTexture(tex, 1, 1, 2, 2, yellow);
    EXPECT_TRUE(cap.contains("ignoring update"));
    EXPECT_EQ(Draw2D::createTexture(0, 5, nullptr), 0u);
    Draw2D::destroyTexture(tex);
    // Drops the earlier quads that still name the destroyed texture, leaving only the one
    // submitted next.
    engine->runFrame(1.0f / 60.0f);
    Draw2D::submitQuad({0, 0}, {40, 40}, {0, 1, 1, 1}, tex);
    // Checked before the capture, so the stale id has to be reported by submitQuad itself.
    EXPECT_TRUE(cap.contains("unknown texture"));
    img = Renderer::get().capture();
    EXPECT_TRUE(colorNear(img.at(10, 10), {0, 1, 1}, 1));
}

TEST_F(Draw2DTest, TextureUpdatesSendOnlyTheChangedRows) {
    // 4x8, every texel grey; rows 3 and 4 then turn red, rows 6 and 7 blue, in separate updates.
    constexpr int kW = 4;
    constexpr int kH = 8;
    std::vector<std::uint8_t> texels(kW * kH * 4, 128);
    // The fill set alpha to 128 too. Raising every fourth byte to 255 makes the texels opaque, so
    // the grey is not darkened by the black behind it.
    for (std::size_t a = 3; a < texels.size(); a += 4) texels[a] = 255;
    const engine::TextureId tex = Draw2D::createTexture(kW, kH, texels.data(), /*linear*/ false);
    Draw2D::submitQuad({0, 0}, {40, 80}, glm::vec4(1.0f), tex);  // 10 pixels per texel
    engine::PixelImage img = Renderer::get().capture();
    EXPECT_EQ(Renderer::get().stats().textureRows, kH) << "a new texture goes whole";

    std::vector<std::uint8_t> red(kW * 2 * 4);
    std::vector<std::uint8_t> blue(kW * 2 * 4);
    for (int i = 0; i < kW * 2; ++i) {
        const std::uint8_t r[4] = {255, 0, 0, 255};
        const std::uint8_t b[4] = {0, 0, 255, 255};
        std::copy(r, r + 4, red.begin() + i * 4);
        std::copy(b, b + 4, blue.begin() + i * 4);
    }
    Draw2D::updateTexture(tex, 0, 3, kW, 2, red.data());
    Draw2D::updateTexture(tex, 0, 6, kW, 2, blue.data());
    img = Renderer::get().capture();
    // Row 5 lies untouched between the two updates. Sending one span from the first changed row to
    // the last would count rows 3 to 7, which is 5.
    EXPECT_EQ(Renderer::get().stats().textureRows, 4) << "rows 3, 4, 6 and 7, not the whole texture";
    const glm::vec3 grey(128.0f / 255.0f);
    const std::pair<int, glm::vec3> rows[] = {{0, grey}, {2, grey},      {3, {1, 0, 0}}, {4, {1, 0, 0}},
                                              {5, grey}, {6, {0, 0, 1}}, {7, {0, 0, 1}}};
    for (const auto& [row, color] : rows) {
        SCOPED_TRACE(testing::Message() << "texel row " << row);
        // Samples the middle of each texel's 10-pixel band, such as y = 35 for row 3.
        EXPECT_TRUE(colorNear(img.at(20, row * 10 + 5), color, 2));
    }

    img = Renderer::get().capture();
    // The counter covers one capture and does not add up: 8, then 4, then 0.
    EXPECT_EQ(Renderer::get().stats().textureRows, 0) << "nothing changed, nothing sent";
}

TEST_F(Draw2DTest, CoverageTexturesDrawTheirColourWithTheCoverageAsAlpha) {
    // One byte a texel: none, full; drawn in red over the black background.
    const std::uint8_t coverage[2] = {0, 255};
    const engine::TextureId tex =
        Draw2D::createTexture(2, 1, coverage, /*linear*/ false, engine::TextureFormat::Coverage8);
    Draw2D::submitQuad({0, 0}, {40, 20}, {1, 0, 0, 1}, tex);
    engine::PixelImage img = Renderer::get().capture();
    EXPECT_TRUE(colorNear(img.at(10, 10), {0, 0, 0}, 1)) << "no coverage";
    EXPECT_TRUE(colorNear(img.at(30, 10), {1, 0, 0}, 1)) << "full coverage";

    const std::uint8_t half = 128;
    // 128 / 255 is about 0.5, which as alpha leaves half of the red over black.
    Draw2D::updateTexture(tex, 0, 0, 1, 1, &half);
    img = Renderer::get().capture();
    EXPECT_TRUE(colorNear(img.at(10, 10), {0.5f, 0, 0}, 2)) << "updated to half coverage";
    EXPECT_TRUE(colorNear(img.at(30, 10), {1, 0, 0}, 1)) << "the texel beside it kept";
}

// After its upload a texture's pixels live in GL alone; a renderer restart reads them back, so the
// new window draws the same picture, changes made in between included, and takes changes again.
TEST_F(Draw2DTest, TexturesSurviveARendererRestartWithTheirChanges) {
    struct Case {
        const char* what;
        engine::TextureFormat format;
        std::vector<std::uint8_t> texels;  // 2x2
        std::vector<std::uint8_t> before;  // top-right texel, changed before the restart
        std::vector<std::uint8_t> after;   // bottom-left texel, changed after it
        glm::vec4 tint;
        glm::vec3 expect[4];  // top-left, top-right, bottom-left, bottom-right
    };
    // In the coverage case the top-right texel goes from 0 to 255 and the bottom-left from 0 to
    // 64, so green shows at 1 and at 64 / 255, about 0.25. Either change being lost would leave
    // its texel black.
    const Case cases[] = {
        {"rgba",
         engine::TextureFormat::Rgba8,
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255},
         {255, 255, 0, 255},
         {0, 255, 255, 255},
         glm::vec4(1.0f),
         {{1, 0, 0}, {1, 1, 0}, {0, 1, 1}, {1, 1, 1}}},
        {"coverage",
         engine::TextureFormat::Coverage8,
         {255, 0, 0, 128},
         {255},
         {64},
         {0, 1, 0, 1},
         {{0, 1, 0}, {0, 1, 0}, {0, 0.25f, 0}, {0, 0.5f, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::TextureId tex = Draw2D::createTexture(2, 2, c.texels.data(), /*linear*/ false, c.format);
        Draw2D::submitQuad({0, 0}, {40, 40}, c.tint, tex);  // the queue holds it until the next frame
        // Uploads the original texels first, so the restart has to recover them from GL.
        Renderer::get().capture();
        // No capture comes between this change and the shutdown, so it must be carried over even
        // if it has not been drawn yet.
        Draw2D::updateTexture(tex, 1, 0, 1, 1, c.before.data());
        Renderer::get().shutdown();
        openWindow(200, 100);
        // The id from before the restart must still be valid in the new window, as must the queued
        // quad, which is not submitted again.
        Draw2D::updateTexture(tex, 0, 1, 1, 1, c.after.data());
        const engine::PixelImage img = Renderer::get().capture();
        // Block centres in the same order as the expected colours: left to right, top row first.
        const glm::ivec2 texel[4] = {{10, 10}, {30, 10}, {10, 30}, {30, 30}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(colorNear(img.at(texel[i].x, texel[i].y), c.expect[i], 2)) << "texel " << i;
        }
        Draw2D::destroyTexture(tex);
        // Empties the queue, so the next case does not draw this one's quad with its destroyed
        // texture.
        engine->runFrame(1.0f / 60.0f);
    }
}
