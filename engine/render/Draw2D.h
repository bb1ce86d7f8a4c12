#pragma once
// Screen-space drawing for the UI: textures (glyph atlases, sprites) and triangles queued each
// frame and drawn over every camera in submission order. Pixels, origin top-left, y down.
// The GL back end draws them; the null back end (headless) accepts and drops them.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

// 0 means "no texture" (solid colour).
using TextureId = std::uint32_t;

struct Vertex2D {
    glm::vec2 position{0.0f};  // pixels
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};  // multiplied with the texture
};

class Draw2D {
public:
    // An RGBA8 texture, rows top to bottom; `linear` filtering (else nearest).
    static TextureId createTexture(int width, int height, const std::uint8_t* rgba, bool linear = true);
    // Replaces a rectangle of a texture (glyph atlas growth).
    static void updateTexture(TextureId id, int x, int y, int width, int height, const std::uint8_t* rgba);
    static void destroyTexture(TextureId id);
    // Queues triangles (3 vertices each) for this frame.
    static void submitTriangles(const Vertex2D* vertices, std::size_t count, TextureId texture);
    // Queues an axis-aligned rectangle.
    static void submitQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec4& color, TextureId texture = 0,
                           const glm::vec2& uvMin = glm::vec2(0.0f), const glm::vec2& uvMax = glm::vec2(1.0f));
    // Size of the drawable area in pixels (1280x800 when headless).
    static glm::ivec2 screenSize();
};

}  // namespace engine
