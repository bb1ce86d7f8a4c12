#pragma once
// Renderer-private data shared by Renderer.cpp, Draw2D.cpp and the GL back end.
#include "engine/render/Draw2D.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

// A 2D texture as the UI made it; the pixels stay on the CPU side so the GL copy can be (re)made
// at any time (textures made before the window opened, or across a renderer restart).
struct Texture2D {
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::Rgba8;
    std::vector<std::uint8_t> pixels;  // rows top to bottom, in `format`; empty for the null back end
    bool linear = true;
    std::uint32_t revision = 1;  // bumped by updateTexture
    // Rows [dirtyTop, dirtyBottom) changed by updateTexture since the GL copy was last brought up
    // to date (empty when dirtyTop >= dirtyBottom): only they are sent again. Within them, only
    // columns [dirtyLeft, dirtyRight) changed: 2D triangles that read none of those texels look
    // as they did.
    int dirtyTop = 0;
    int dirtyBottom = 0;
    int dirtyLeft = 0;
    int dirtyRight = 0;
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
