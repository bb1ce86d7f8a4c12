/*
 * Turns the UI's draw calls into plain data in the renderer's Draw2DQueue and makes no GL calls
 * itself. Texture calls keep pixels or patches there until the GL back end uploads them, and
 * triangle calls append vertices grouped into batches it draws in order. Without an engine, the
 * texture and submit calls have no effect. With keepPixels off, textures still get ids and sizes,
 * but pixels and triangles are dropped.
 */
#include "engine/render/Draw2D.h"

#include "engine/core/Log.h"
#include "engine/render/RenderInternal.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

Draw2DQueue* queue() {
    if (!Engine::exists()) return nullptr;
    return &Renderer::get().draw2D();
}

}  // namespace

TextureId Draw2D::createTexture(int width, int height, const std::uint8_t* pixels, bool linear, TextureFormat format) {
    Draw2DQueue* q = queue();
    if (!q) {
        logWarn("render", "no engine: texture {}x{} not created", width, height);
        return 0;
    }
    if (width <= 0 || height <= 0) {
        logWarn("render", "ignoring texture size {}x{} (must be positive); drawing will use solid colour", width,
                height);
        return 0;
    }
    const TextureId id = q->nextTexture++;
    Texture2D& tex = q->textures[id];
    tex.width = width;
    tex.height = height;
    tex.linear = linear;
    tex.format = format;
    if (q->keepPixels) {
        const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                  static_cast<std::size_t>(bytesPerPixel(format));
        // Zeroed first so that null `pixels` gives a blank texture for updateTexture to fill.
        tex.pixels.assign(bytes, 0);
        if (pixels) std::memcpy(tex.pixels.data(), pixels, bytes);
    }
    return id;
}

void Draw2D::updateTexture(TextureId id, int x, int y, int width, int height, const std::uint8_t* pixels) {
    Draw2DQueue* q = queue();
    if (!q) return;
    auto found = q->textures.find(id);
    if (found == q->textures.end()) {
        logWarn("render", "ignoring update of unknown texture {}", id);
        return;
    }
    Texture2D& tex = found->second;
    // A rectangle that sticks out is refused whole, not clipped: 16 wide at x = 250 in a 256-wide
    // texture ends at 266 and is ignored.
    if (!pixels || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > tex.width || y + height > tex.height) {
        logWarn("render", "ignoring update {}x{} at ({}, {}) of texture {} ({}x{})", width, height, x, y, id, tex.width,
                tex.height);
        return;
    }
    // The back end compares this with the revision it last used to decide on an upload or a redraw
    // of its kept 2D picture.
    ++tex.revision;
    // An empty range means nothing is pending since the last upload. Later updates grow one
    // bounding box, so rows 0-8 and then 20-28 give 0-28.
    if (tex.dirtyTop >= tex.dirtyBottom) {
        tex.dirtyTop = y;
        tex.dirtyBottom = y + height;
        tex.dirtyLeft = x;
        tex.dirtyRight = x + width;
    } else {
        tex.dirtyTop = std::min(tex.dirtyTop, y);
        tex.dirtyBottom = std::max(tex.dirtyBottom, y + height);
        tex.dirtyLeft = std::min(tex.dirtyLeft, x);
        tex.dirtyRight = std::max(tex.dirtyRight, x + width);
    }
    if (!q->keepPixels) return;
    if (!tex.pixels.empty()) {  // no GL copy yet: it will be made from the whole picture
        tex.write(x, y, width, height, pixels);
        return;
    }
    // The upload emptied `pixels`, so the patch owns a copy of the caller's bytes. Patches are
    // applied in order, so a later one wins where they overlap.
    TexturePatch patch{x, y, width, height, {}};
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                              static_cast<std::size_t>(bytesPerPixel(tex.format));
    patch.pixels.assign(pixels, pixels + bytes);
    tex.patches.push_back(std::move(patch));
}

// Source rows are tightly packed while the texture's are rowBytes() apart, hence a copy per row.
// Bounds are not checked here: the caller must ensure the rectangle fits and `pixels` holds the
// whole picture.
void Texture2D::write(int x, int y, int w, int h, const std::uint8_t* src) {
    const auto bpp = static_cast<std::size_t>(bytesPerPixel(format));
    const std::size_t srcRow = static_cast<std::size_t>(w) * bpp;
    for (int row = 0; row < h; ++row) {
        std::uint8_t* dst =
            pixels.data() + static_cast<std::size_t>(y + row) * rowBytes() + static_cast<std::size_t>(x) * bpp;
        std::memcpy(dst, src + static_cast<std::size_t>(row) * srcRow, srcRow);
    }
}

void Draw2D::destroyTexture(TextureId id) {
    // The GL copy goes in finishFrame, once the id is missing here. Triangles already queued with
    // it draw in solid colour.
    if (Draw2DQueue* q = queue()) q->textures.erase(id);
}

void Draw2D::submitTriangles(const Vertex2D* vertices, std::size_t count, TextureId texture) {
    Draw2DQueue* q = queue();
    if (!q || !vertices || count < 3) return;
    // Drops an incomplete last triangle (8 vertices become 6), as the back end finds triangle t at
    // vertex t * 3.
    count -= count % 3;
    if (q->keepPixels) {
        if (texture != 0 && q->textures.count(texture) == 0) {
            logWarn("render", "2D triangles use unknown texture {}; drawing them in solid colour", texture);
            texture = 0;
        }
        // Only the last batch can grow, which keeps submission order: textures A, A, B, A make
        // three batches.
        if (q->batches.empty() || q->batches.back().texture != texture) {
            q->batches.push_back({texture, q->vertices.size(), 0});
        }
        q->vertices.insert(q->vertices.end(), vertices, vertices + count);
        q->batches.back().count += count;
    }
}

void Draw2D::submitQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec4& color, TextureId texture,
                        const glm::vec2& uvMin, const glm::vec2& uvMax) {
    const Vertex2D tl{{min.x, min.y}, {uvMin.x, uvMin.y}, color};
    const Vertex2D tr{{max.x, min.y}, {uvMax.x, uvMin.y}, color};
    const Vertex2D br{{max.x, max.y}, {uvMax.x, uvMax.y}, color};
    const Vertex2D bl{{min.x, max.y}, {uvMin.x, uvMax.y}, color};
    // The back end's isDim recognises full-window dims by exactly this corner order, so change
    // both together.
    const Vertex2D v[6] = {tl, tr, br, tl, br, bl};
    submitTriangles(v, 6, texture);
}

glm::ivec2 Draw2D::screenSize() {
    if (!Engine::exists()) return {1280, 800};
    if (const Renderer* r = Renderer::find()) return r->drawableSize();
    return {1280, 800};
}

}  // namespace engine
