/*
 * Builds triangle meshes: the built-in shapes, and any caller's vertices and indices. A shape's
 * builder gathers points and normals in a Builder, and the lists then go through Mesh::create to
 * setData, which drops unusable triangles, turns the rest to face along their normals and measures
 * the bounds. Builders therefore need correct normals but not a consistent winding. Round shapes
 * are made at three levels of detail, chained by withFar. Each built-in shape is built on its
 * first request and then shared.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {

// Atomic, so meshes made on different threads still get different ids.
std::atomic<std::uint32_t> g_nextMeshId{1};

// Accumulates vertices and triangles for the primitive builders.
struct Builder {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    // Normals may come in at any length except zero, which cannot be normalised. The returned
    // index is what tri() and quadFace() take.
    std::uint32_t add(const glm::vec3& p, const glm::vec3& n) {
        vertices.push_back({p, glm::normalize(n)});
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    // Splits along the a-c diagonal, so the corners must follow the edge; given crosswise, the two
    // triangles would overlap.
    void quadFace(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    // A flat face from four corners in order around its edge.
    void flatQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const glm::vec3& n) {
        // The add() calls may run in any order, but each returned index still belongs to its own
        // corner. Faces share no vertices, which keeps their edges hard.
        quadFace(add(a, n), add(b, n), add(c, n), add(d, n));
    }
    // Moves both lists out, so the builder is spent afterwards.
    std::shared_ptr<const Mesh> finish() { return Mesh::create(std::move(vertices), std::move(indices)); }
};

// Low-poly on purpose: software GL spends its time per vertex and per triangle, and flat-coloured
// props read fine. The far versions stand in below kFarPixels of radius on screen, the tiny ones
// below kTinyPixels, where a hexagon and a circle look the same.
constexpr int kRoundSegments = 16;  // around the Y axis
// Ring counts are even because domes and capsules use half of them per hemisphere: 10 gives 5, 6
// gives 3, 4 gives 2.
constexpr int kSphereRings = 10;    // pole to pole
constexpr int kFarSegments = 8;
constexpr int kFarRings = 6;
constexpr int kTinySegments = 6;
constexpr int kTinyRings = 4;
constexpr float kFarPixels = 24.0f;
constexpr float kTinyPixels = 8.0f;

// A surface of revolution about Y: `profile` holds (radius, y, normalRadial, normalY) from bottom to top.
void revolve(Builder& b, const std::vector<glm::vec4>& profile, int segments) {
    // Indices start from here, so a surface can be added to a builder that already holds vertices.
    const std::uint32_t base = static_cast<std::uint32_t>(b.vertices.size());
    const int rows = static_cast<int>(profile.size());
    // Runs one step past the last segment: 16 segments make 17 columns, the last lying on the
    // first, so the index sums below need no wrap-around.
    for (int i = 0; i <= segments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const float s = std::sin(a);
        const float c = std::cos(a);
        for (const glm::vec4& p : profile) {
            b.add({p.x * s, p.y, p.x * c}, {p.z * s, p.w, p.z * c});
        }
    }
    for (int i = 0; i < segments; ++i) {
        for (int r = 0; r + 1 < rows; ++r) {
            // Vertices lie column after column, `rows` to each. With 11 rows, i = 1 and r = 2, a0
            // is base + 13 and a1, the same row one column on, is base + 24.
            const std::uint32_t a0 = base + static_cast<std::uint32_t>(i * rows + r);
            const std::uint32_t a1 = base + static_cast<std::uint32_t>((i + 1) * rows + r);
            // Where a row has radius 0, as at a pole, one of these two triangles has no area and
            // setData leaves it out.
            b.tri(a0, a1, a1 + 1);
            b.tri(a0, a1 + 1, a0 + 1);
        }
    }
}

// A flat disc at height y facing up (+1) or down (-1).
void disc(Builder& b, float radius, float y, float facing, int segments) {
    const glm::vec3 n(0.0f, facing, 0.0f);
    // The disc has its own vertices even where its rim meets a side wall, because the two need
    // different normals there.
    const std::uint32_t centre = b.add({0.0f, y, 0.0f}, n);
    const std::uint32_t first = static_cast<std::uint32_t>(b.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        b.add({radius * std::sin(a), y, radius * std::cos(a)}, n);
    }
    for (int i = 0; i < segments; ++i) b.tri(centre, first + i, first + i + 1);
}

// Rings of a sphere part from polar angle `from` to `to` (0 = top), shifted up by `yOffset`.
void sphereRings(std::vector<glm::vec4>& profile, float radius, float from, float to, int rings, float yOffset) {
    // Appends rings + 1 rows and divides by `rings`, which must be at least 1. For a full sphere
    // of 10 rings, r = 0 is the bottom pole, r = 5 the equator and r = 10 the top.
    for (int r = 0; r <= rings; ++r) {
        // Bottom to top: theta goes from `to` down to `from`.
        const float theta = to + (from - to) * static_cast<float>(r) / static_cast<float>(rings);
        const float nr = std::sin(theta);
        const float ny = std::cos(theta);
        profile.push_back({radius * nr, radius * ny + yOffset, nr, ny});
    }
}

std::shared_ptr<Mesh> buildSphere(int segments, int rings) {
    Builder b;
    std::vector<glm::vec4> profile;
    sphereRings(profile, 0.5f, 0.0f, glm::pi<float>(), rings, 0.0f);
    revolve(b, profile, segments);
    return Mesh::create(std::move(b.vertices), std::move(b.indices));
}

// The upper half of the sphere, from y = 0 to 0.5, left open underneath as no disc is added.
std::shared_ptr<Mesh> buildDome(int segments, int rings) {
    Builder b;
    std::vector<glm::vec4> profile;
    sphereRings(profile, 0.5f, 0.0f, glm::half_pi<float>(), rings / 2, 0.0f);
    revolve(b, profile, segments);
    return Mesh::create(std::move(b.vertices), std::move(b.indices));
}

// Radius 0.5 and height 2, from y = -1 to 1; two profile rows are enough for a straight side.
std::shared_ptr<Mesh> buildCylinder(int segments) {
    Builder b;
    revolve(b, {{0.5f, -1.0f, 1.0f, 0.0f}, {0.5f, 1.0f, 1.0f, 0.0f}}, segments);
    disc(b, 0.5f, 1.0f, 1.0f, segments);
    disc(b, 0.5f, -1.0f, -1.0f, segments);
    return Mesh::create(std::move(b.vertices), std::move(b.indices));
}

std::shared_ptr<Mesh> buildCone(int segments) {
    Builder b;
    // Side normal of a cone with radius 0.5 and height 1: perpendicular to the slant.
    const glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
    // The slant runs (-0.5, 1) and the normal (1, 0.5), whose dot product is 0. The tip is
    // repeated in each column so that it can carry that column's normal.
    revolve(b, {{0.5f, -0.5f, n.x, n.y}, {0.0f, 0.5f, n.x, n.y}}, segments);
    disc(b, 0.5f, -0.5f, -1.0f, segments);
    return Mesh::create(std::move(b.vertices), std::move(b.indices));
}

// Two hemispheres centred at y = -0.5 and 0.5 in one profile. Their equator rows become
// neighbours, so revolve() joins them into the straight side; the whole is 2 high.
std::shared_ptr<Mesh> buildCapsule(int segments, int rings) {
    Builder b;
    std::vector<glm::vec4> profile;
    const int half = rings / 2;
    sphereRings(profile, 0.5f, glm::half_pi<float>(), glm::pi<float>(), half, -0.5f);
    std::vector<glm::vec4> top;
    sphereRings(top, 0.5f, 0.0f, glm::half_pi<float>(), half, 0.5f);
    profile.insert(profile.end(), top.begin(), top.end());
    revolve(b, profile, segments);
    return Mesh::create(std::move(b.vertices), std::move(b.indices));
}

std::shared_ptr<const Mesh> withFar(std::shared_ptr<Mesh> mesh, std::shared_ptr<Mesh> far, std::shared_ptr<Mesh> tiny) {
    far->setLowDetail(std::move(tiny), kTinyPixels);
    mesh->setLowDetail(std::move(far), kFarPixels);
    return mesh;
}

}  // namespace

Mesh::Mesh() : m_id(g_nextMeshId++) {}

std::shared_ptr<Mesh> Mesh::create(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices) {
    auto mesh = std::make_shared<Mesh>();
    mesh->setData(std::move(vertices), std::move(indices));
    return mesh;
}

void Mesh::setData(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices) {
    const std::size_t vertexCount = vertices.size();
    std::vector<std::uint32_t> kept;
    kept.reserve(indices.size());
    std::size_t dropped = 0;
    // One or two leftover indices are skipped: 8 indices give two triangles. Adding to t, not
    // subtracting from the size, keeps an empty list from wrapping around.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        std::uint32_t a = indices[t];
        std::uint32_t b = indices[t + 1];
        std::uint32_t c = indices[t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            ++dropped;
            continue;
        }
        // Front faces are those whose edge cross product points along the normals; the back end
        // culls the others (glFrontFace(GL_CW) in this left-handed world).
        const glm::vec3 e =
            glm::cross(vertices[b].position - vertices[a].position, vertices[c].position - vertices[a].position);
        // The length of e is twice the area, so this drops triangles under about 5e-8 square
        // units, without counting them in the log. Very small models can lose real triangles here.
        if (glm::dot(e, e) < 1e-14f) continue;  // zero area (sphere poles): nothing to draw
        const glm::vec3 n = vertices[a].normal + vertices[b].normal + vertices[c].normal;
        // For (0,0,0), (1,0,0), (0,0,1) with normals up, e is (0,-1,0) and the dot product -3, so
        // b and c change places.
        if (glm::dot(e, n) < 0.0f) std::swap(b, c);
        kept.insert(kept.end(), {a, b, c});
    }
    // Leftover indices alone also log, with 0 triangles dropped.
    if (dropped > 0 || indices.size() % 3 != 0) {
        logWarn("render", "mesh {}: dropped {} triangles with indices past {} vertices ({} indices given)", m_id,
                dropped, vertexCount, indices.size());
    }
    m_vertices = std::move(vertices);
    m_indices = std::move(kept);
    // The id stays the same when data is replaced, so the revision is what tells new contents from
    // old.
    ++m_revision;

    glm::vec3 lo(0.0f);
    glm::vec3 hi(0.0f);
    // An empty mesh gets zero bounds at the origin. Otherwise the box starts from a real vertex,
    // so the origin isn't pulled into it.
    if (!m_vertices.empty()) {
        lo = hi = m_vertices.front().position;
        for (const MeshVertex& v : m_vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
    }
    m_boundsCenter = (lo + hi) * 0.5f;
    m_boundsHalfSize = (hi - lo) * 0.5f;
    m_boundsRadius = 0.0f;
    // Measured to the farthest vertex, not the box corner: a sphere gets about 0.5 where the
    // corner would give 0.87. Vertices no triangle uses count too.
    for (const MeshVertex& v : m_vertices) {
        m_boundsRadius = std::max(m_boundsRadius, glm::length(v.position - m_boundsCenter));
    }
}

std::shared_ptr<const Mesh> Mesh::box() {
    // Six faces of four vertices make 24, as each corner needs three different normals.
    static const std::shared_ptr<const Mesh> mesh = [] {
        Builder b;
        const float h = 0.5f;
        b.flatQuad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
        b.flatQuad({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
        b.flatQuad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
        b.flatQuad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
        b.flatQuad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
        b.flatQuad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
        return b.finish();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::sphere() {
    static const std::shared_ptr<const Mesh> mesh =
        withFar(buildSphere(kRoundSegments, kSphereRings), buildSphere(kFarSegments, kFarRings),
                buildSphere(kTinySegments, kTinyRings));
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::dome() {
    static const std::shared_ptr<const Mesh> mesh =
        withFar(buildDome(kRoundSegments, kSphereRings), buildDome(kFarSegments, kFarRings),
                buildDome(kTinySegments, kTinyRings));
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::cylinder() {
    static const std::shared_ptr<const Mesh> mesh =
        withFar(buildCylinder(kRoundSegments), buildCylinder(kFarSegments), buildCylinder(kTinySegments));
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::cone() {
    static const std::shared_ptr<const Mesh> mesh =
        withFar(buildCone(kRoundSegments), buildCone(kFarSegments), buildCone(kTinySegments));
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::capsule() {
    static const std::shared_ptr<const Mesh> mesh =
        withFar(buildCapsule(kRoundSegments, kSphereRings), buildCapsule(kFarSegments, kFarRings),
                buildCapsule(kTinySegments, kTinyRings));
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::plane() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        Builder b;
        // Half the side: the plane is 10 by 10 at y = 0, facing up.
        const float h = 5.0f;
        b.flatQuad({-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0});
        return b.finish();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::boxTop() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        Builder b;
        const float h = 0.5f;
        // The same corners as the upper face of box(), so under one transform the two coincide.
        b.flatQuad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
        return b.finish();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::quad() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        Builder b;
        const float h = 0.5f;
        // Faces -Z, so with back faces culled it shows only from that side.
        b.flatQuad({-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}, {0, 0, -1});
        return b.finish();
    }();
    return mesh;
}

}  // namespace engine
