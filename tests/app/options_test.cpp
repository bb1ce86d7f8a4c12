// The window size the command line and the saved setting may give: WxH within the bounds, nothing else.
#include "app/Options.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(OptionsTest, WindowSizeIsWidthByHeightWithinBounds) {
    struct Case {
        const char* text;
        int width;  // 0: refused
        int height;
    };
    // The rows sit on both sides of the bounds: 320 and 200 pass while 319 and 199 do not, and
    // 16384 passes while 16385 does not. The others fail on their form, such as a capital X, a
    // missing number or spaces, and the eleven-digit width does not fit a 32-bit int.
    const Case cases[] = {
        {"1280x800", 1280, 800},
        {"320x200", 320, 200},
        {"16384x16384", 16384, 16384},
        {"319x800", 0, 0},
        {"1280x199", 0, 0},
        {"16385x800", 0, 0},
        {"1280X800", 0, 0},
        {"1280x", 0, 0},
        {"x800", 0, 0},
        {"-1280x800", 0, 0},
        {"1280x800x2", 0, 0},
        {"99999999999x800", 0, 0},
        {"1280 x 800", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        const auto size = parseWindowSize(c.text);
        if (c.width == 0) {
            EXPECT_FALSE(size) << c.text;
        } else {
            // Ends the test here when there is no size, because the next lines dereference it.
            ASSERT_TRUE(size) << c.text;
            EXPECT_EQ(size->width, c.width) << c.text;
            EXPECT_EQ(size->height, c.height) << c.text;
        }
    }
}

TEST(OptionsTest, RenderScaleIsANumberFromAQuarterToOne) {
    // A wanted value of 0 marks a refused text, which is unambiguous because the smallest accepted
    // scale is 0.25. The nan row matters because every ordered comparison with nan is false, so a
    // test for "too small or too large" alone would let it through.
    const std::pair<const char*, float> cases[] = {
        {"0.25", 0.25f}, {"0.5", 0.5f},  {"1", 1.0f}, {"0.2", 0.0f},  {"1.01", 0.0f}, {"nan", 0.0f},
        {"inf", 0.0f},   {"auto", 0.0f}, {"", 0.0f},  {"0.5x", 0.0f}, {"-0.5", 0.0f},
    };
    for (const auto& [text, want] : cases) {
        const auto scale = parseRenderScale(text);
        if (want == 0.0f) {
            EXPECT_FALSE(scale) << text;
        } else {
            ASSERT_TRUE(scale) << text;
            EXPECT_FLOAT_EQ(*scale, want) << text;
        }
    }
}

}  // namespace
}  // namespace app
