#pragma once
// Decodes a downloaded picture (PNG, JPEG, GIF's first frame, BMP, ... as stb_image reads them) into
// RGBA8, within bounds: the header is read first and a picture larger than the bounds is refused
// before any pixel memory is taken.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ImageLimits {
    int maxWidth = 2048;   // pixels
    int maxHeight = 2048;  // pixels
};

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom
    std::string error;               // why decoding failed; empty on success
    bool ok() const { return error.empty() && width > 0 && height > 0; }
};

DecodedImage decodeImage(std::string_view bytes, const ImageLimits& limits = {});

}  // namespace engine
