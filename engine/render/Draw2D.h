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

// How a texture's pixels are given.
enum class TextureFormat : std::uint8_t {
    Rgba8,     // 4 bytes a pixel
    Coverage8  // 1 byte a pixel, drawn as white with that alpha (glyphs): a quarter of the memory
};
// Bytes of one pixel of `format`.
constexpr int bytesPerPixel(TextureFormat format) { return format == TextureFormat::Rgba8 ? 4 : 1; }

struct Vertex2D {
    glm::vec2 position{0.0f};  // pixels
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};  // multiplied with the texture
};

class Draw2D {
public:
    // A texture, rows top to bottom, pixels in `format`; `linear` filtering (else nearest).
    static TextureId createTexture(int width, int height, const std::uint8_t* pixels, bool linear = true,
                                   TextureFormat format = TextureFormat::Rgba8);
    // Replaces a rectangle of a texture (glyph atlas growth), pixels in the texture's format.
    static void updateTexture(TextureId id, int x, int y, int width, int height, const std::uint8_t* pixels);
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
