// Image geometry: fills (horizontal, vertical, radial), nine slices, sprite textures.
#include "engine/core/Log.h"
#include "ui_test_util.h"

#include <cmath>

using namespace engine;
using uitest::triangleArea;

namespace {

// Starts inside out, so the first vertex sets both ends. For an empty list it stays that way.
struct Bounds {
    glm::vec2 min{1e9f}, max{-1e9f};
};
Bounds boundsOf(const std::vector<Vertex2D>& v) {
    Bounds b;
    for (const Vertex2D& x : v) {
        b.min = glm::min(b.min, x.position);
        b.max = glm::max(b.max, x.position);
    }
    return b;
}

// How many triangles cover a point (0 outside, 1 inside, more where triangles overlap).
int coverage(const std::vector<Vertex2D>& v, glm::vec2 p) {
    int n = 0;
    // Takes whole triangles only, and i + 3 <= size also holds up for an empty list, where size -
    // 3 would wrap round.
    for (std::size_t i = 0; i + 3 <= v.size(); i += 3) {
        const glm::vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        // The cross product of o-d and o-q: its sign tells on which side of the line q lies, and 0
        // means on the line.
        const auto side = [](glm::vec2 o, glm::vec2 d, glm::vec2 q) {
            return (d.x - o.x) * (q.y - o.y) - (d.y - o.y) * (q.x - o.x);
        };
        const float s1 = side(a, b, p), s2 = side(b, c, p), s3 = side(c, a, p);
        // Three equal signs mean inside, whichever way the triangle winds. Zero counts as inside,
        // so a point on an edge shared by two triangles is counted twice.
        if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) ++n;
    }
    return n;
}

TEST(ImageFillTest, FillsCoverTheRightPartOfTheRect) {
    // A 200x100 rect at (100,100); bounds given as fractions of it (0,0 top-left .. 1,1 bottom-right).
    const ScreenRect rect{{100, 100}, {300, 200}};
    // Angles are taken on the unit square and then stretched to the rect. The ray meets the right
    // edge tan(18°) * 0.5 = 0.162 below its middle, so the bounds end at y = 0.662. The added
    // triangle has area 0.5 * 0.5 * 0.162 = 0.041, which makes 0.291 with the first quarter.
    const float rad18 =
        std::tan(18.0f * 3.14159265f / 180.0f);  // 0.3 of a turn ends 18 degrees past the right edge's middle
    struct Case {
        const char* what;
        FillMethod method;
        FillOrigin origin;
        bool clockwise;
        float amount;
        float areaFraction;
        glm::vec2 boundsMin, boundsMax;
    };
    const Case cases[] = {
        {"horizontal from left", FillMethod::Horizontal, FillOrigin::Left, true, 0.25f, 0.25f, {0, 0}, {0.25f, 1}},
        {"horizontal from right", FillMethod::Horizontal, FillOrigin::Right, true, 0.4f, 0.4f, {0.6f, 0}, {1, 1}},
        {"vertical from bottom", FillMethod::Vertical, FillOrigin::Bottom, true, 0.3f, 0.3f, {0, 0.7f}, {1, 1}},
        {"vertical from top", FillMethod::Vertical, FillOrigin::Top, true, 0.5f, 0.5f, {0, 0}, {1, 0.5f}},
        {"radial eighth clockwise", FillMethod::Radial360, FillOrigin::Top, true, 0.125f, 0.125f, {0.5f, 0}, {1, 0.5f}},
        {"radial eighth counter", FillMethod::Radial360, FillOrigin::Top, false, 0.125f, 0.125f, {0, 0}, {0.5f, 0.5f}},
        {"radial quarter", FillMethod::Radial360, FillOrigin::Top, true, 0.25f, 0.25f, {0.5f, 0}, {1, 0.5f}},
        {"radial 0.3",
         FillMethod::Radial360,
         FillOrigin::Top,
         true,
         0.3f,
         0.25f + rad18 * 0.125f,
         {0.5f, 0},
         {1, 0.5f + rad18 * 0.5f}},
        {"radial half", FillMethod::Radial360, FillOrigin::Top, true, 0.5f, 0.5f, {0.5f, 0}, {1, 1}},
        {"radial three quarters", FillMethod::Radial360, FillOrigin::Top, true, 0.75f, 0.75f, {0, 0}, {1, 1}},
        {"radial three quarters counter", FillMethod::Radial360, FillOrigin::Top, false, 0.75f, 0.75f, {0, 0}, {1, 1}},
        {"radial 0.3 counter",
         FillMethod::Radial360,
         FillOrigin::Top,
         false,
         0.3f,
         0.25f + rad18 * 0.125f,
         {0, 0},
         {0.5f, 0.5f + rad18 * 0.5f}},
        {"radial full", FillMethod::Radial360, FillOrigin::Top, true, 1.0f, 1.0f, {0, 0}, {1, 1}},
        {"radial from bottom", FillMethod::Radial360, FillOrigin::Bottom, true, 0.25f, 0.25f, {0, 0.5f}, {0.5f, 1}},
        {"over-full clamps", FillMethod::Horizontal, FillOrigin::Left, true, 7.0f, 1.0f, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        UiDrawList list;
        Image::buildFill(list, rect, glm::vec4(1), 0, {0, 0}, {1, 1}, c.method, c.origin, c.clockwise, c.amount);
        SCOPED_TRACE(c.what);
        // Area alone could hide a gap that is balanced by an overlap, so the bounds and the
        // sampled coverage are checked too.
        EXPECT_NEAR(triangleArea(list.vertices()), c.areaFraction * 200.0f * 100.0f, 1.0f);
        const Bounds b = boundsOf(list.vertices());
        const glm::vec2 expMin = rect.min + c.boundsMin * rect.size();
        const glm::vec2 expMax = rect.min + c.boundsMax * rect.size();
        EXPECT_NEAR(b.min.x, expMin.x, 0.01f);
        EXPECT_NEAR(b.min.y, expMin.y, 0.01f);
        EXPECT_NEAR(b.max.x, expMax.x, 0.01f);
        EXPECT_NEAR(b.max.y, expMax.y, 0.01f);
        // Sampled coverage: no point covered twice, and the covered share matches the area.
        int covered = 0, overlapped = 0;
        constexpr int kSamples = 60;
        for (int y = 0; y < kSamples; ++y) {
            for (int x = 0; x < kSamples; ++x) {
                // The uneven offsets keep samples off the centre lines and diagonals, where
                // triangles meet and a point would wrongly count as overlapped.
                const glm::vec2 t((static_cast<float>(x) + 0.37f) / kSamples,
                                  (static_cast<float>(y) + 0.61f) / kSamples);
                const int n = coverage(list.vertices(), rect.min + t * rect.size());
                covered += n > 0 ? 1 : 0;
                overlapped += n > 1 ? 1 : 0;
            }
        }
        EXPECT_EQ(overlapped, 0);
        // The tolerance of 0.03 is 108 of the 3600 samples, room for the cells that a slanted edge
        // cuts through.
        EXPECT_NEAR(static_cast<float>(covered) / (kSamples * kSamples), c.areaFraction, 0.03f);
    }
    // NaN is listed because it fails every ordered comparison, so a simple test for amount <= 0
    // would let it through.
    for (float empty : {0.0f, -1.0f, std::nanf("")}) {
        UiDrawList list;
        Image::buildFill(list, rect, glm::vec4(1), 0, {0, 0}, {1, 1}, FillMethod::Radial360, FillOrigin::Top, true,
                         empty);
        EXPECT_TRUE(list.vertices().empty());
    }
}

TEST(ImageFillTest, UvsFollowThePositionInsideTheSpriteRegion) {
    const ScreenRect rect{{0, 0}, {100, 50}};
    UiDrawList list;
    Image::buildFill(list, rect, glm::vec4(1), 7, {0.5f, 0.25f}, {0.75f, 0.5f}, FillMethod::Radial360, FillOrigin::Top,
                     true, 0.6f);
    // Stops here on an empty list, for which the loop below would pass without checking anything.
    ASSERT_FALSE(list.vertices().empty());
    for (const Vertex2D& v : list.vertices()) {
        // The region is 0.25 wide and high in texture space. The rect's bottom right corner has t
        // = (1,1) and so gets uv (0.75, 0.5).
        const glm::vec2 t = v.position / rect.size();
        EXPECT_NEAR(v.uv.x, 0.5f + 0.25f * t.x, 1e-5f);
        EXPECT_NEAR(v.uv.y, 0.25f + 0.25f * t.y, 1e-5f);
    }
    EXPECT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].texture, 7u);
}

class ImageTest : public uitest::UiFixture {};

TEST_F(ImageTest, FilledImageDrawsItsShareAndPrintsItsAmount) {
    setScreen(2560, 1600);
    Image* bar = imageObject("Bar", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 20});
    bar->setFillMethod(FillMethod::Horizontal);
    bar->setFillAmount(0.25f);
    ui.buildFrame();
    // Two screen pixels per reference pixel make the 200x20 bar 400x40 on screen; a quarter of
    // that is 4000.
    EXPECT_NEAR(triangleArea(ui.drawList().vertices()), 0.25f * 400.0f * 40.0f, 0.5f);
    EXPECT_EQ(bar->consoleValue(), "0.25");
    // Printed in short form, without the digits that 0.1 gains as a float.
    bar->setFillAmount(0.1f);
    EXPECT_EQ(bar->consoleValue(), "0.1");
    bar->setFillAmount(2.0f);
    EXPECT_EQ(bar->consoleValue(), "1");
    bar->setColor({1, 1, 1, 0});  // invisible: nothing to draw
    ui.buildFrame();
    EXPECT_TRUE(ui.drawList().vertices().empty());
}

TEST_F(ImageTest, SlicedRoundedRectKeepsItsCornersAtReferenceSize) {
    setScreen(2560, 1600);  // 2 screen pixels per reference pixel
    Image* panel = imageObject("Panel", nullptr, {0.5f, 0.5f}, {0, 0}, {300, 100});
    panel->setSprite(Sprite::roundedRect(16));
    panel->setType(ImageType::Sliced);
    ui.buildFrame();
    const auto& v = ui.drawList().vertices();
    // Nine cells of two triangles each, six vertices per cell.
    ASSERT_EQ(v.size(), 9u * 6u);
    // First quad is the top-left corner: 16 reference pixels = 32 screen pixels, the sprite's corner uvs.
    const ScreenRect rect = panel->gameObject().getComponent<UiRect>()->screenRect();
    // Vertices 0 and 2 are opposite corners of the first cell, so their difference is the size of
    // the corner.
    EXPECT_FLOAT_EQ(v[0].position.x, rect.min.x);
    EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, 32.0f);
    EXPECT_FLOAT_EQ(v[2].position.y - v[0].position.y, 32.0f);
    // The sprite is 34 pixels wide, so a 16 pixel corner ends at 16/34 of the texture.
    EXPECT_NEAR(v[2].uv.x, 16.0f / 34.0f, 1e-6f);
    EXPECT_NEAR(triangleArea(v), rect.size().x * rect.size().y, 0.5f);

    // A rect smaller than both corners shrinks them to fit instead of overlapping.
    panel->gameObject().getComponent<UiRect>()->setSizeDelta({20, 20});
    ui.buildFrame();
    EXPECT_NEAR(triangleArea(ui.drawList().vertices()), 40.0f * 40.0f, 0.5f);
}

TEST_F(ImageTest, GeneratedSpritesUploadOnceAndFreeWithTheirLastUser) {
    auto backend = std::make_unique<uitest::RecordingBackend>();
    // Kept for reading the counters, as the move below hands ownership to ui. It is valid only as
    // long as ui keeps this backend.
    uitest::RecordingBackend* rec = backend.get();
    ui.setBackend(std::move(backend));
    Sprite disc = Sprite::circle(32);
    Image* a = imageObject("A", nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10});
    Image* b = imageObject("B", nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10});
    a->setSprite(disc);
    b->setSprite(disc);
    engine.runFrame(0.0f);
    // The second frame must reuse the texture made in the first, so the count of created textures
    // stays at 1.
    engine.runFrame(0.0f);
    EXPECT_EQ(rec->created, 1);
    // Two images with the same texture are drawn in one batch.
    EXPECT_EQ(ui.drawList().batches().size(), 1u);
    EXPECT_NE(ui.drawList().batches()[0].texture, 0u);
    // Solid images use no texture.
    a->setSprite(Sprite{});
    b->setSprite(Sprite{});
    const std::size_t before = static_cast<std::size_t>(rec->destroyed);
    engine.runFrame(0.0f);
    EXPECT_EQ(static_cast<std::size_t>(rec->destroyed), before);  // `disc` still holds the pixels
    EXPECT_EQ(ui.drawList().batches()[0].texture, 0u);

    // Centre pixel of the disc is opaque, the corner clear.
    const SpriteImage& img = *disc.image;
    // Four bytes per pixel with alpha last: row 16, column 16 of a 32 wide image. Index 3 is the
    // alpha of the first pixel.
    EXPECT_EQ(img.rgba[(16 * 32 + 16) * 4 + 3], 255);
    EXPECT_EQ(img.rgba[3], 0);
    disc = Sprite{};  // the last holder lets go: its texture goes at the next frame
    engine.runFrame(0.0f);
    EXPECT_EQ(static_cast<std::size_t>(rec->destroyed), before + 1);
}

TEST_F(ImageTest, UnusableSpriteImageLogsAndDrawsSolid) {
    LogCapture cap;
    auto broken = std::make_shared<SpriteImage>();
    broken->width = 4;
    broken->height = 4;  // but no pixels
    Image* a = imageObject("A", nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10});
    a->setSprite(Sprite::fromImage(broken));
    ui.buildFrame();
    // The image is still drawn, with texture 0 just like one without a sprite. The assert also
    // guards the index below.
    ASSERT_EQ(ui.drawList().batches().size(), 1u);
    EXPECT_EQ(ui.drawList().batches()[0].texture, 0u);
    EXPECT_TRUE(cap.contains("unusable"));
}

}  // namespace

TEST(SpriteShapes, ShapesOfOneSizeShareOneImageUntilNoSpriteHoldsIt) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer. Each reduces its
        // factory to one int; for the ring the diameter stays 64 and only the second argument
        // varies.
        Sprite (*make)(int);
        int size;
        int other;
    };
    const Case cases[] = {
        {"circle", [](int d) { return Sprite::circle(d); }, 32, 40},
        {"ring", [](int t) { return Sprite::ring(64, t); }, 8, 10},
        {"rounded rect", [](int r) { return Sprite::roundedRect(r); }, 16, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite a = c.make(c.size);
        Sprite b = c.make(c.size);
        const Sprite other = c.make(c.other);
        ASSERT_TRUE(a.image);
        // Compares pointers, so it passes only if both sprites hold the very same image and not
        // equal copies.
        EXPECT_EQ(a.image, b.image);
        EXPECT_NE(a.image, other.image);
        EXPECT_NE(a.image->rgba, other.image->rgba);
        // Watches the image without keeping it alive, so expired() tells when the last sprite has
        // let go.
        const std::weak_ptr<const engine::SpriteImage> shared = a.image;
        a = Sprite{};
        EXPECT_FALSE(shared.expired()) << "still held by the second sprite";
        b = Sprite{};
        EXPECT_TRUE(shared.expired()) << "the shared image is not kept once no sprite holds it";
        EXPECT_TRUE(c.make(c.size).image) << "made again when asked for";
    }
    // Both take 64 as their first argument, so a shared image must be chosen by shape as well as
    // by size. The two temporaries live until the comparison is done, so equal addresses through
    // reuse are ruled out.
    EXPECT_NE(Sprite::ring(64, 8).image, Sprite::circle(64).image);
}
