#pragma once
// What an Image shows: a region of a texture, or pixels made in code (uploaded on first draw), with
// an optional border that sliced drawing keeps at its pixel size (rounded corners that stay round
// on any rect). Procedural shapes give pages a finished look without image files.
#include "engine/render/Draw2D.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// RGBA8 pixels, rows top to bottom.
struct SpriteImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct Sprite {
    TextureId texture = 0;                     // an existing texture; 0 with `image` set: upload that
    std::shared_ptr<const SpriteImage> image;  // generated pixels (shared by copies)
    glm::vec2 uvMin{0.0f};                     // top-left of the region
    glm::vec2 uvMax{1.0f};                     // bottom-right of the region
    glm::vec4 border{0.0f};                    // source pixels kept unstretched: left, bottom, right, top
    glm::vec2 pixelSize{0.0f};                 // size of the region in source pixels (for borders)
    bool empty() const { return texture == 0 && !image; }

    // A region of an existing texture.
    static Sprite fromTexture(TextureId texture, const glm::vec2& uvMin = glm::vec2(0.0f),
                              const glm::vec2& uvMax = glm::vec2(1.0f));
    // Generated pixels; `border` as above.
    static Sprite fromImage(std::shared_ptr<const SpriteImage> image, const glm::vec4& border = glm::vec4(0.0f));
    // Shapes of one size share one image (and so one texture) while any sprite holds it.
    // A white anti-aliased disc (tint it with the Image colour).
    static Sprite circle(int diameter = 64);
    // A white rounded rectangle meant for sliced drawing: corners of `radius` source pixels.
    static Sprite roundedRect(int radius = 16);
    // A white ring of `thickness` source pixels.
    static Sprite ring(int diameter = 64, int thickness = 8);
    // A vertical gradient from `top` to `bottom` (multiply with the Image colour).
    static Sprite verticalGradient(const glm::vec4& top, const glm::vec4& bottom, int height = 64);
};

}  // namespace engine
