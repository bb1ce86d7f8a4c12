#pragma once
// What the UI needs from the renderer: textures and a queue of triangles. The default back end
// forwards to engine/render/Draw2D when the render module is linked, else a null back end that
// hands out texture ids and drops the triangles (headless tools, unit tests).
#include "engine/render/Draw2D.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class UiBackend {
public:
    virtual ~UiBackend() = default;
    // A texture, rows top to bottom, pixels in `format` (RGBA8, or one byte of coverage for glyphs).
    virtual TextureId createTexture(int width, int height, const std::uint8_t* pixels, bool linear,
                                    TextureFormat format) = 0;
    // Replaces a rectangle of a texture (glyph atlas growth), pixels in the texture's format.
    virtual void updateTexture(TextureId id, int x, int y, int width, int height, const std::uint8_t* pixels) = 0;
    virtual void destroyTexture(TextureId id) = 0;
    // Queues triangles (3 vertices each) for this frame, drawn in submission order.
    virtual void submitTriangles(const Vertex2D* vertices, std::size_t count, TextureId texture) = 0;
    // Drawable area in pixels.
    virtual glm::ivec2 screenSize() const = 0;
};

// Hands out ids, keeps nothing, reports a 1280x800 screen.
class NullUiBackend : public UiBackend {
public:
    TextureId createTexture(int, int, const std::uint8_t*, bool, TextureFormat) override { return m_next++; }
    void updateTexture(TextureId, int, int, int, int, const std::uint8_t*) override {}
    void destroyTexture(TextureId) override {}
    void submitTriangles(const Vertex2D*, std::size_t, TextureId) override {}
    glm::ivec2 screenSize() const override { return {1280, 800}; }

private:
    TextureId m_next = 1;
};

// Draw2D when the render module is part of the build, else NullUiBackend.
std::unique_ptr<UiBackend> makeDefaultUiBackend();

}  // namespace engine
