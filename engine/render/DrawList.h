#pragma once
// What one camera draws of the mesh renderers this frame, gathered on the CPU side: those its
// culling mask, the layer draw distances and its frustum let through and that cover at least
// ~2 pixels, each with the mesh it is drawn with (a low-detail stand-in when small on screen),
// in draw order and grouped into runs that share a mesh (one instanced draw call each).
//
// Draw order: opaque runs front to back (one run per mesh, the runs by their nearest instance, the
// instances of a run near to far) so the depth test rejects hidden pixels before they are shaded;
// then the ground layers highest first (Material::groundLayer); then the transparent instances
// back to front.
#include "engine/render/RenderSettings.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Mesh;
class MeshRenderer;
class RenderGrid;
struct RenderStats;

// One drawn instance as the lit shader reads it (attribute locations 2-7).
struct DrawInstance {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 emissive{0.0f};  // rgb emissive, w = flags (1 unlit, 2 no fog)
};

// Consecutive instances drawn with one mesh.
struct DrawRun {
    std::shared_ptr<const Mesh> mesh;
    std::uint32_t first = 0;  // into DrawList::instances
    std::uint32_t count = 0;
};

struct DrawList {
    std::vector<DrawInstance> instances;  // opaque, then ground, then transparent
    std::vector<DrawRun> opaque;
    std::vector<DrawRun> ground;
    std::vector<DrawRun> transparent;
    void clear();
};

// How a camera sees, as far as gathering goes.
struct DrawView {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    bool orthographic = false;
    // Screen pixels of radius per metre of radius: at one metre away (perspective) or anywhere
    // (orthographic).
    float pixelsPerMetre = 1.0f;
    std::uint32_t cullingMask = 0xFFFFFFFFu;

    // A camera drawing into a viewport `heightPixels` high (in drawable pixels).
    static DrawView of(const Camera& camera, float heightPixels);
};

// Frustum planes (normal xyz pointing inside, w offset) of a view-projection matrix.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& viewProjection);
// Whether a sphere reaches inside every one of those planes (it may lie in the frustum).
bool sphereVisible(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius);

// What the cameras drew, by the whole a renderer belongs to (its root's name, or its parent's
// for a renderer outside any whole), its own name and how far it was: for finding where the
// triangles go (`renderstats parts`).
struct PartTally {
    std::uint64_t triangles = 0;
    std::uint32_t instances = 0;
};
using PartTallies = std::map<std::string, PartTally>;

class DrawListBuilder {
public:
    // While set, every build adds what it draws to it (a diagnostic: a string key per instance).
    static PartTallies* s_partTallies;

    // Bounding-sphere radius on screen, in pixels, below which a renderer is not drawn.
    static constexpr float kMinPixels = 1.0f;

    // Gathers `view`'s list from the grid's candidates (the grid is up to date for this frame).
    void build(const DrawView& view, const RenderGrid& grid, const RenderSettings& settings, DrawList& out,
               RenderStats& stats);

private:
    struct Item {
        float key = 0.0f;  // sort key: metres (see build)
        std::uint32_t index = 0;
        const std::shared_ptr<const Mesh>* mesh = nullptr;
    };
    struct Bucket {
        std::shared_ptr<const Mesh> mesh;
        std::vector<Item> items;
    };
    // A candidate that passed the tests on the grid's copies: its renderer is read next.
    struct Accepted {
        MeshRenderer* renderer = nullptr;
        glm::vec3 centre{0.0f};
        float distance = 0.0f;
        float pixelRadius = 0.0f;
    };
    std::vector<Accepted> m_accepted;
    std::vector<DrawInstance> m_gathered;
    std::unordered_map<std::uint32_t, std::size_t> m_bucketOf;  // mesh id -> index into m_buckets
    std::vector<Bucket> m_buckets;
    std::vector<std::pair<float, std::size_t>> m_bucketOrder;
    std::vector<Item> m_ground;
    std::vector<Item> m_transparent;
};

}  // namespace engine
