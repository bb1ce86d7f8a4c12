/*
 * Decodes in two passes over the same bytes: the header gives the size, which is checked, and only
 * then are the pixels decoded and copied into the result. Each failure returns with `error` set
 * and no pixels.
 */
#include "engine/net/ImageDecode.h"

#include <stb_image.h>

#include <climits>
#include <cstring>

namespace engine {

DecodedImage decodeImage(std::string_view bytes, const ImageLimits& limits) {
    DecodedImage out;
    // stb_image takes the length as an int.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        out.error = "no picture data";
        return out;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0;
    int h = 0;
    int channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        out.error = std::string("not a picture (") + stbi_failure_reason() + ")";
        return out;
    }
    if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight) {
        out.error = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " is outside 1x1.." +
                    std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight);
        return out;
    }
    // The 4 asks for RGBA whatever the file holds; `channels` still reports the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) {
        out.error = std::string("cannot decode the picture (") + stbi_failure_reason() + ")";
        return out;
    }
    out.width = w;
    out.height = h;
    // Widened before multiplying so the product isn't computed in int.
    out.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::memcpy(out.rgba.data(), pixels, out.rgba.size());
    stbi_image_free(pixels);
    return out;
}

}  // namespace engine
