/*
 * Appends triangles to one vertex array and cuts it into contiguous runs of equal texture, so
 * submit makes one back end call per run, in the order the triangles were added.
 */
#include "engine/ui/UiDrawList.h"

#include "engine/ui/UiBackend.h"

namespace engine {

void UiDrawList::clear() {
    m_vertices.clear();
    m_batches.clear();
}

void UiDrawList::addTriangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c, TextureId texture) {
    // Only the last batch is compared, because joining an earlier one would change the draw order:
    // textures 1, 2, 1 give three batches.
    if (m_batches.empty() || m_batches.back().texture != texture) {
        m_batches.push_back(UiDrawBatch{texture, m_vertices.size(), 0});
    }
    m_vertices.push_back(a);
    m_vertices.push_back(b);
    m_vertices.push_back(c);
    m_batches.back().count += 3;
}

void UiDrawList::addQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec4& color, TextureId texture,
                         const glm::vec2& uvMin, const glm::vec2& uvMax) {
    const Vertex2D tl{min, uvMin, color};
    const Vertex2D tr{{max.x, min.y}, {uvMax.x, uvMin.y}, color};
    const Vertex2D br{max, uvMax, color};
    const Vertex2D bl{{min.x, max.y}, {uvMin.x, uvMax.y}, color};
    addTriangle(tl, tr, br, texture);
    addTriangle(tl, br, bl, texture);
}

void UiDrawList::submit(UiBackend& backend) const {
    for (const UiDrawBatch& b : m_batches) {
        if (b.count > 0) backend.submitTriangles(m_vertices.data() + b.first, b.count, b.texture);
    }
}

}  // namespace engine
