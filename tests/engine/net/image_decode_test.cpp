// Pictures from the configuration server: decoded when they are pictures within bounds, refused
// (with a reason) otherwise, before any pixel memory is taken for an oversized one.
#include "engine/net/ImageDecode.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string png(int w, int h) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 7);
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

TEST(ImageDecode, APictureWithinBoundsDecodesToRgba) {
    const engine::DecodedImage image = engine::decodeImage(png(4, 2));
    ASSERT_TRUE(image.ok()) << image.error;
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
    ASSERT_EQ(image.rgba.size(), 32u);
    EXPECT_EQ(image.rgba[5], 35);  // the pixels as written, top row first
}

TEST(ImageDecode, RefusesWhatIsNotAPictureWithinBounds) {
    const std::string good = png(16, 16);
    engine::ImageLimits small;
    small.maxWidth = 8;
    small.maxHeight = 8;
    const struct {
        const char* name;
        std::string bytes;
        engine::ImageLimits limits;
    } cases[] = {
        {"empty", "", {}},
        {"text", "<html>not found</html>", {}},
        {"truncated", good.substr(0, good.size() / 2), {}},
        {"too wide", good, small},
        {"header only", good.substr(0, 33), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::DecodedImage image = engine::decodeImage(c.bytes, c.limits);
        EXPECT_FALSE(image.ok());
        EXPECT_FALSE(image.error.empty());
        EXPECT_TRUE(image.rgba.empty());
    }
}

}  // namespace
