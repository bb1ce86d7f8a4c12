#pragma once
// The triangles of one UI frame, in draw order, grouped into runs that share a texture. The UI
// builds it on the CPU each frame (tests inspect it) and submits it to the back end in one go.
#include "engine/render/Draw2D.h"

#include <cstddef>
#include <vector>

namespace engine {

class UiBackend;

struct UiDrawBatch {
    TextureId texture = 0;  // 0: solid colour
    std::size_t first = 0;  // first vertex
    std::size_t count = 0;  // vertices (a multiple of 3)
};

class UiDrawList {
public:
    // Forgets the previous frame (keeps the memory).
    void clear();
    // One triangle; joins the last batch when it uses the same texture.
    void addTriangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c, TextureId texture);
    // An axis-aligned quad in screen pixels (top-left min, y down) with its uv corners.
    void addQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec4& color, TextureId texture,
                 const glm::vec2& uvMin = glm::vec2(0.0f), const glm::vec2& uvMax = glm::vec2(1.0f));

    const std::vector<Vertex2D>& vertices() const { return m_vertices; }
    const std::vector<UiDrawBatch>& batches() const { return m_batches; }
    // Sends every batch to the back end in order.
    void submit(UiBackend& backend) const;

private:
    std::vector<Vertex2D> m_vertices;
    std::vector<UiDrawBatch> m_batches;
};

}  // namespace engine
