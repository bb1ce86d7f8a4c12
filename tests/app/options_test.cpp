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
    const Case cases[] = {
        {"1280x800", 1280, 800}, {"320x200", 320, 200},   {"16384x16384", 16384, 16384},
        {"319x800", 0, 0},       {"1280x199", 0, 0},      {"16385x800", 0, 0},
        {"1280X800", 0, 0},      {"1280x", 0, 0},         {"x800", 0, 0},
        {"-1280x800", 0, 0},     {"1280x800x2", 0, 0},    {"99999999999x800", 0, 0},
        {"1280 x 800", 0, 0},    {"", 0, 0},
    };
    for (const Case& c : cases) {
        const auto size = parseWindowSize(c.text);
        if (c.width == 0) {
            EXPECT_FALSE(size) << c.text;
        } else {
            ASSERT_TRUE(size) << c.text;
            EXPECT_EQ(size->width, c.width) << c.text;
            EXPECT_EQ(size->height, c.height) << c.text;
        }
    }
}

}  // namespace
}  // namespace app
