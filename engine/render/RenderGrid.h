#pragma once
// Where the mesh renderers are, so that a camera looks only at those near its view instead of at
// every renderer of the scene. A renderer whose pose and mesh stay the same for a few frames
// settles into a square cell of the ground plan (into the cell of large ones when it is wider than
// a cell); one that moves, or has just arrived, waits in the list of moving ones, which every
// camera looks through. update() runs once a frame before the cameras: a settled renderer whose
// pose or mesh changed goes back to the moving list at once, so no camera misses it.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class MeshRenderer;
class Transform;

class RenderGrid {
public:
    // What a camera culls a renderer by, kept beside it in its cell (or the moving list) so that the
    // many renderers a camera turns away are judged without reaching into each one: a copy of the
    // renderer's cached bounds, layer and detail marks, brought up to date whenever those are.
    struct Entry {
        MeshRenderer* renderer = nullptr;
        glm::vec3 centre{0.0f};  // world bounding sphere
        float radius = 0.0f;
        float detailScale = 0.0f;  // MeshRenderer::setDetailOf
        float detailPixels = 0.0f;
        // The centre of the whole a detail or stand-in belongs to (setWhole), when it has one: all
        // the parts of a whole judge its size on screen from there, so they switch at one distance.
        glm::vec3 wholeCentre{0.0f};
        std::uint8_t layer = 0;  // the object's layer, 0-31
        bool standIn = false;
        bool inWhole = false;   // wholeCentre holds
        bool drawable = false;  // has a mesh with triangles
        // Not brought up to date this frame: its whole lies outside every camera's view (see
        // update); every camera counts it culled.
        bool outOfView = false;
    };
    // A camera as update() sees it: what it lets through and where it looks.
    struct View {
        std::array<glm::vec4, 6> planes{};  // frustum, normals inward (frustumPlanes)
        glm::vec3 position{0.0f};
        std::uint32_t cullingMask = 0xFFFFFFFFu;
    };

    static constexpr float kCellSize = 32.0f;  // metres along x and z
    static constexpr int kSettleFrames = 8;    // frames a pose stays the same before it settles
    static constexpr int kSweepFrames = 60;    // frames between looks at every settled renderer

    RenderGrid();
    // The transforms it watches stop telling it.
    ~RenderGrid();
    RenderGrid(const RenderGrid&) = delete;
    RenderGrid& operator=(const RenderGrid&) = delete;

    // A renderer joins (in the moving list) or leaves. `still`: it arrives with its scene's
    // wake-up, where the build put it, and settles into its cell at once instead of after
    // kSettleFrames (a city's thousands would otherwise fill the moving list that every camera
    // looks through for the level's first frames); if it moves after all, its watcher tells.
    void add(MeshRenderer* renderer, bool still = false);
    void remove(MeshRenderer* renderer);
    // Brings every renderer's cached pose and bounds up to date; changed ones leave their cells,
    // still ones settle. A settled renderer is looked at only when its transform says it may
    // have moved (or its mesh was replaced), and all of them every kSweepFrames frames (a mesh
    // whose contents change in place says nothing).
    void update();
    // The same, given every camera that may draw this frame and the layers' draw distances
    // (0: none): a moving renderer that is part of a whole (MeshRenderer::setWhole) whose whole's
    // sphere no camera can show is left as it is and marked out of view instead of brought up to
    // date (a walking person behind the camera costs no pose for each of its parts).
    void update(const std::vector<View>& views, const std::array<float, 32>& layerDistances);
    // A settled renderer's transform or mesh changed: update() looks at it.
    void noteChanged(MeshRenderer* renderer);

    // Calls visit(entry, wholly) for every renderer that may lie in the frustum (planes with
    // inward normals, as vec4(normal, offset)): those of the cells whose box meets it, and the
    // moving ones. `wholly`: the renderer's cell is wholly inside, its own test can be skipped.
    template <class Visit>
    void forEachCandidate(const std::array<glm::vec4, 6>& planes, Visit&& visit) const;
    template <class Visit>
    static void visitAll(const std::vector<Entry>& entries, bool wholly, Visit& visit);

    // Grows each time a renderer settles into a cell or leaves one.
    std::uint64_t stamp() const { return m_stamp; }
    // True when a cell whose box meets the frustum gained or lost a renderer after `stamp`.
    bool changedSince(const std::array<glm::vec4, 6>& planes, std::uint64_t stamp) const;

    std::size_t settledCount() const { return m_settled; }
    std::size_t movingCount() const { return m_moving.size(); }

private:
    struct Cell {
        glm::vec3 lo{0.0f};  // box around the members' boxes (grows; reset when the cell empties)
        glm::vec3 hi{0.0f};
        std::vector<Entry> members;
        std::uint64_t changed = 0;  // stamp of the last renderer that came or went
    };
    enum class Side { Outside, Partly, Inside };
    static Side classify(const std::array<glm::vec4, 6>& planes, const Cell& cell);
    void settle(MeshRenderer* renderer);
    void unsettle(MeshRenderer* renderer);
    void addMoving(MeshRenderer* renderer);
    void removeMoving(MeshRenderer* renderer);
    // Beside each entry of the moving list: its renderer's whole (MeshRenderer::setWhole), kept
    // here so that the parts of a whole no camera shows are passed over without reaching into
    // each renderer (that read, one per part and frame, cost more than anything done with it).
    struct WholeOf {
        const Transform* transform = nullptr;  // the renderer's own
        const Transform* root = nullptr;       // the whole's root; null: not part of a whole (or not found)
        glm::vec3 centre{0.0f};                // the whole's sphere, in the root's space and units
        float reach = 0.0f;
        std::uint64_t hierarchy = 0;  // Transform::hierarchyStamp() and
        std::uint64_t marks = 0;      // MeshRenderer::wholeMarksStamp() when root, centre and reach were read
        std::uint64_t lookedAt = 0;   // Transform::changeStamp() at the last look out of view
        int framesOut = 0;            // frames out of view since that look
        bool read = false;
    };
    static void readWhole(WholeOf& whole, const MeshRenderer& renderer);
    // True when no view can show any part of a whole (layer, distance or frustum).
    static bool wholeOutOfView(const WholeOf& whole, int layer, const std::vector<View>& views,
                               const std::array<float, 32>& layerDistances);
    // The renderer's entry, copied from its cached bounds, layer and marks.
    static void capture(Entry& entry, MeshRenderer* renderer);
    // The same but for the layer, which only changes with GameObject::layerStamp().
    static void capturePose(Entry& entry, MeshRenderer* renderer);
    // Every entry's layer again (some object's layer changed).
    void refreshLayers();

    std::vector<Cell> m_cells;                       // [0] holds the large renderers
    std::unordered_map<std::int64_t, int> m_cellOf;  // packed (x, z) cell coordinates -> index
    std::vector<Entry> m_moving;
    std::vector<WholeOf> m_movingWholes;   // one for each entry of m_moving, in the same order
    std::vector<MeshRenderer*> m_changed;  // settled ones that may have moved since the last update
    int m_framesToSweep = 0;
    std::size_t m_settled = 0;
    std::uint64_t m_stamp = 0;
    std::uint64_t m_layerStamp = 0;  // GameObject::layerStamp() the entries' layers were read at
};

template <class Visit>
void RenderGrid::forEachCandidate(const std::array<glm::vec4, 6>& planes, Visit&& visit) const {
    for (const Cell& cell : m_cells) {
        if (cell.members.empty()) continue;
        const Side side = classify(planes, cell);
        if (side == Side::Outside) continue;
        const bool wholly = side == Side::Inside;
        visitAll(cell.members, wholly, visit);
    }
    visitAll(m_moving, false, visit);
}

template <class Visit>
void RenderGrid::visitAll(const std::vector<Entry>& entries, bool wholly, Visit& visit) {
    // The entries a few ahead are asked for while these are judged.
    constexpr std::size_t kAheadEntries = 8;
    const Entry* e = entries.data();
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAheadEntries < n) __builtin_prefetch(e + i + kAheadEntries);
        visit(e[i], wholly);
    }
}

}  // namespace engine
