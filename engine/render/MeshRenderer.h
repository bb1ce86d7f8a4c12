#pragma once
// Draws a mesh with a flat-colour material at its object's pose. Hidden while the object is
// inactive or the component disabled; skipped by cameras whose culling mask leaves out the
// object's layer and beyond the layer's draw distance.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class RenderGrid;

class MeshRenderer : public Component, private TransformWatcher {
    ENGINE_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<const Mesh> mesh, const Material& material = {});
    MeshRenderer(const MeshRenderer& other);

    const std::shared_ptr<const Mesh>& mesh() const { return m_mesh; }
    void setMesh(std::shared_ptr<const Mesh> mesh);
    const Material& material() const { return m_material; }
    Material& material() { return m_material; }
    void setMaterial(const Material& material) { m_material = material; }
    // Shorthand for material().color (RGBA 0-1).
    void setColor(const glm::vec4& rgba) { m_material.color = rgba; }

    // World matrix, bounding sphere and axis-aligned bounding box (centre worldBoundsCenter),
    // rebuilt only when the transform or one of its parents moved, or the mesh changed.
    const glm::mat4& worldMatrix();
    const glm::vec3& worldBoundsCenter();
    float worldBoundsRadius();
    const glm::vec3& worldBoundsHalfSize();

    // Fine detail of a larger whole (a ledge of a block of flats, the tip of a palm leaf): drawn only
    // while the whole, `wholeOverOwn` times this renderer's bounding radius, covers at least
    // `wholePixels` pixels of radius on screen, so a far building or tree sheds its details all
    // together instead of one by one. wholeOverOwn 0 (the default): drawn down to the usual ~1 px.
    void setDetailOf(float wholeOverOwn, float wholePixels);
    // The other side of the same switch: a simpler stand-in for details (one straight trunk for a
    // palm's rings), drawn only while the whole is under `wholePixels`.
    void setStandInOf(float wholeOverOwn, float wholePixels);
    // Part of a whole that moves as one (a person, a fan's blades): the whole's root is
    // `levelsUp` parents up and is named `rootName`; `centre` (in the root's space) and `reach`
    // (in the root's units) make a sphere holding every part of the whole in any pose it takes.
    // While that sphere is out of every camera's view the renderer's pose is not worked out
    // (RenderGrid::update). levelsUp 0 (the default): not part of a whole. If the renderer is
    // found elsewhere than under a root of that name (a piece knocked off and carried away), it
    // stops counting as part of the whole.
    void setWhole(int levelsUp, const std::string& rootName, const glm::vec3& centre, float reach);
    // Marks every active mesh renderer below `root` (not its own) as a part of the whole `root`
    // (setWhole), with one sphere `margin` times as wide as the one holding the parts in the pose
    // they have now: wide enough for every pose the whole's clips take (a rival's bite, its fall).
    // Only renderers on the layers set in `layers` count (a unit's map marker, high over it and
    // drawn by the map cameras alone, stays out).
    static void setWholeBelow(GameObject& root, float margin, std::uint32_t layers = 0xFFFFFFFFu);
    // Grows with every setWhole anywhere (the renderer's grid keeps copies of the marks).
    static std::uint64_t wholeMarksStamp() { return s_wholeMarksStamp; }
    int wholeLevelsUp() const { return m_whole ? m_whole->levelsUp : 0; }
    const glm::vec3& wholeCentre() const;
    float wholeReach() const { return m_whole ? m_whole->reach : 0.0f; }
    float detailWholeOverOwn() const { return m_detailScale; }
    float detailPixels() const { return m_detailPixels; }
    bool isStandIn() const { return m_standIn; }

    void reflect(FieldVisitor& v) override;
    // Joins / leaves the renderer's draw list.
    void onEnable() override;
    void onDisable() override;

private:
    friend class Renderer;
    friend class RenderGrid;
    friend class DrawListBuilder;
    // Rebuilds the cached pose and bounds if the transform or the mesh changed; true if it did.
    bool refresh();
    // While settled in the grid: tells it this renderer may have moved.
    void transformChanged() override;
    // The whole's root transform (see setWhole), or null when it is not found where it should be.
    const Transform* wholeRoot() const;

    static std::uint64_t s_wholeMarksStamp;
    // The marks of setWhole and the root found from them, held apart: few renderers of a level
    // belong to a moving whole, and a level holds ~16,000 renderers (80 bytes each this way).
    struct Whole {
        int levelsUp = 0;
        std::string rootName;
        glm::vec3 centre{0.0f};
        float reach = 0.0f;
        const Transform* root = nullptr;  // found on first use, again after any re-parenting
        bool rootFound = false;
        std::uint64_t rootStamp = 0;  // Transform::hierarchyStamp() when it was found
    };

    int m_listIndex = -1;  // position in the renderer's draw list (swap-remove), -1 when not listed
    // The renderer's spatial grid: the cell holding this renderer (-1: in the list of moving ones),
    // its place in that list, and how many frames its pose has stayed the same.
    int m_gridCell = -1;
    int m_gridSlot = -1;
    int m_stillFrames = 0;
    RenderGrid* m_watchedBy = nullptr;  // the grid watching this renderer's transform (while settled)

    std::shared_ptr<const Mesh> m_mesh;
    Material m_material;
    float m_detailScale = 0.0f;  // see setDetailOf
    float m_detailPixels = 0.0f;
    std::unique_ptr<Whole> m_whole;  // see setWhole; null: not part of a whole
    glm::mat4 m_world{1.0f};
    glm::vec3 m_worldCenter{0.0f};
    float m_worldRadius = 0.0f;
    glm::vec3 m_worldHalfSize{0.0f};
    std::uint32_t m_cachedMeshRevision = 0;
    const Transform* m_transform = nullptr;  // this object's (it never changes owner)
    const Mesh* m_cachedMesh = nullptr;
    bool m_cached = false;         // the pose and bounds above have been computed
    bool m_changePending = false;  // in the watching grid's list of renderers that may have moved
    bool m_standIn = false;        // drawn while the whole is small rather than while it is large
};

}  // namespace engine
