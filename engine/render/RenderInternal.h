#pragma once
// Renderer-private data shared by Renderer.cpp, Draw2D.cpp and the GL back end.
#include "engine/render/Draw2D.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

// A rectangle of a 2D texture changed since its GL copy was last brought up to date.
struct TexturePatch {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // rows top to bottom, in the texture's format
};

// A 2D texture as the UI made it. Its pixels are held on the CPU side only until the GL back end
// has its own copy (a texture made before the window opened, or across a renderer restart, is
// uploaded from them); after that the changes wait as patches until the next upload. Keeping the
// whole picture twice cost a megabyte for every glyph page.
struct Texture2D {
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::Rgba8;
    // Rows top to bottom, in `format`; empty once the GL copy holds them, and for the null back end.
    std::vector<std::uint8_t> pixels;
    std::vector<TexturePatch> patches;  // updates since the GL copy was made (only while `pixels` is empty)
    bool linear = true;
    std::uint32_t revision = 1;  // bumped by updateTexture
    // Texels [dirtyLeft, dirtyRight) x [dirtyTop, dirtyBottom) bound what updateTexture changed
    // since the GL copy was last brought up to date (empty when dirtyTop >= dirtyBottom): 2D
    // triangles that read none of those texels look as they did.
    int dirtyTop = 0;
    int dirtyBottom = 0;
    int dirtyLeft = 0;
    int dirtyRight = 0;

    // Bytes of one row.
    std::size_t rowBytes() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel(format));
    }
    // Copies rows of `width` pixels from `src` into `pixels` at (x, y).
    void write(int x, int y, int w, int h, const std::uint8_t* src);
};

// A run of queued 2D triangles that share a texture.
struct Batch2D {
    TextureId texture = 0;
    std::size_t first = 0;  // first vertex
    std::size_t count = 0;  // vertices
};

// This frame's 2D drawing, in submission order.
struct Draw2DQueue {
    std::vector<Vertex2D> vertices;
    std::vector<Batch2D> batches;
    std::unordered_map<TextureId, Texture2D> textures;
    TextureId nextTexture = 1;
    bool keepPixels = true;  // false for the null back end: textures only get ids and sizes

    void clearFrame() {
        vertices.clear();
        batches.clear();
    }
};

}  // namespace engine
