#pragma once
// Triangle meshes on the CPU side: the shared primitives every model of the game is built from,
// plus custom meshes. The GL back end uploads a mesh the first time it is drawn (and again when
// its contents change), so meshes can be made before or without a window.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// One corner of a triangle: position and unit normal in the mesh's own space.
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

class Mesh {
public:
    // A mesh from vertices and triangle indices (3 per triangle). Triangles are re-wound so that
    // their front faces point along the vertex normals; indices past the vertex count are dropped
    // with a log line.
    static std::shared_ptr<Mesh> create(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);

    // Shared primitives, built once per process. Sizes follow the usual editor primitives:
    static std::shared_ptr<const Mesh> box();     // 1 x 1 x 1 cube, centred
    static std::shared_ptr<const Mesh> sphere();  // diameter 1, centred
    // The upper half of sphere(), open at the base (y from 0 to 0.5): hills and islands, whose
    // lower half would lie under the ground or the sea.
    static std::shared_ptr<const Mesh> dome();
    static std::shared_ptr<const Mesh> cylinder();  // diameter 1, height 2 (y from -1 to 1)
    static std::shared_ptr<const Mesh> cone();      // base diameter 1 at y = -0.5, apex at y = 0.5
    static std::shared_ptr<const Mesh> capsule();   // diameter 1, height 2 including the caps
    static std::shared_ptr<const Mesh> plane();     // 10 x 10 in XZ, facing +Y
    static std::shared_ptr<const Mesh> quad();      // 1 x 1 in XY, facing -Z (towards a default camera)
    // The top face of box() alone: 1 x 1 in XZ at y = +0.5, facing +Y. For thin layers only ever seen
    // from above (road surfaces, lawns): 2 triangles where the box sends 12 for sides nobody sees.
    static std::shared_ptr<const Mesh> boxTop();

    const std::vector<MeshVertex>& vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }
    // Unique per mesh for the life of the process (GL buffers are keyed by it).
    std::uint32_t id() const { return m_id; }
    // Bumped when the contents change (the back end re-uploads).
    std::uint32_t revision() const { return m_revision; }
    // Replaces the contents (re-winds like create).
    void setData(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);

    // A cheaper stand-in drawn when the object's bounding sphere is less than `belowPixels` pixels
    // of radius on screen (null: none). A stand-in may have its own, smaller one; the round
    // primitives have two.
    const std::shared_ptr<const Mesh>& lowDetail() const { return m_lowDetail; }
    float lowDetailPixels() const { return m_lowDetailPixels; }
    void setLowDetail(std::shared_ptr<const Mesh> mesh, float belowPixels = 24.0f) {
        m_lowDetail = std::move(mesh);
        m_lowDetailPixels = belowPixels;
    }

    // Bounds in mesh space (culling, draw order): the box's centre, which is also the bounding
    // sphere's, the sphere's radius and the box's half size.
    const glm::vec3& boundsCenter() const { return m_boundsCenter; }
    float boundsRadius() const { return m_boundsRadius; }
    const glm::vec3& boundsHalfSize() const { return m_boundsHalfSize; }

    Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

private:
    std::vector<MeshVertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    std::uint32_t m_id = 0;
    std::uint32_t m_revision = 0;
    glm::vec3 m_boundsCenter{0.0f};
    float m_boundsRadius = 0.0f;
    glm::vec3 m_boundsHalfSize{0.0f};
    std::shared_ptr<const Mesh> m_lowDetail;
    float m_lowDetailPixels = 24.0f;
};

}  // namespace engine
