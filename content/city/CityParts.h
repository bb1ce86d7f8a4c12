#pragma once
// Small building blocks for the city's looks: a coloured primitive as a child object, the palette
// the city is painted with, and the fire / smoke / sparks effects of wrecked objects.
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEmitter.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace content::city {

// The palette (RGB 0-1). Saturated, slightly warm cartoon colours.
namespace colors {
inline constexpr glm::vec3 kGrass{0.42f, 0.70f, 0.30f};
inline constexpr glm::vec3 kGrassDark{0.33f, 0.58f, 0.25f};
inline constexpr glm::vec3 kAsphalt{0.27f, 0.28f, 0.31f};
inline constexpr glm::vec3 kPavement{0.74f, 0.72f, 0.68f};
inline constexpr glm::vec3 kLaneMark{0.97f, 0.93f, 0.70f};
inline constexpr glm::vec3 kConcrete{0.66f, 0.66f, 0.64f};
inline constexpr glm::vec3 kWater{0.22f, 0.55f, 0.80f};
inline constexpr glm::vec3 kSand{0.93f, 0.84f, 0.60f};
inline constexpr glm::vec3 kWood{0.66f, 0.45f, 0.25f};
inline constexpr glm::vec3 kWoodDark{0.48f, 0.31f, 0.17f};
inline constexpr glm::vec3 kLeaf{0.28f, 0.62f, 0.22f};
inline constexpr glm::vec3 kLeafLight{0.45f, 0.76f, 0.28f};
inline constexpr glm::vec3 kTrunk{0.50f, 0.33f, 0.20f};
inline constexpr glm::vec3 kGlass{0.55f, 0.78f, 0.92f};
inline constexpr glm::vec3 kGlassDark{0.25f, 0.38f, 0.52f};
inline constexpr glm::vec3 kRoofRed{0.80f, 0.30f, 0.22f};
inline constexpr glm::vec3 kMetal{0.62f, 0.65f, 0.70f};
inline constexpr glm::vec3 kMetalDark{0.30f, 0.32f, 0.36f};
inline constexpr glm::vec3 kTyre{0.12f, 0.12f, 0.13f};
inline constexpr glm::vec3 kCharred{0.14f, 0.12f, 0.11f};
inline constexpr glm::vec3 kStone{0.58f, 0.55f, 0.50f};
inline constexpr glm::vec3 kSkin{0.93f, 0.74f, 0.58f};
}  // namespace colors

// A child named `name` under `parent` drawing `mesh` at a local pose, scaled, in a colour.
engine::GameObject* part(engine::GameObject& parent, const std::string& name, std::shared_ptr<const engine::Mesh> mesh,
                         const glm::vec3& position, const glm::vec3& scale, const glm::vec3& color,
                         const glm::vec3& eulerDeg = glm::vec3(0.0f));
// The same with a glowing colour (lamps, windows at dusk, the health pick-up).
engine::GameObject* glowPart(engine::GameObject& parent, const std::string& name,
                             std::shared_ptr<const engine::Mesh> mesh, const glm::vec3& position,
                             const glm::vec3& scale, const glm::vec3& color,
                             const glm::vec3& eulerDeg = glm::vec3(0.0f));
// An empty child at a local pose (a pivot or a group).
engine::GameObject* group(engine::GameObject& parent, const std::string& name,
                          const glm::vec3& position = glm::vec3(0.0f), const glm::vec3& eulerDeg = glm::vec3(0.0f));

// The faces of a part's mesh, by the axis their normal points along in the mesh's own space.
namespace faces {
inline constexpr unsigned kPosX = 1u;
inline constexpr unsigned kNegX = 2u;
inline constexpr unsigned kPosY = 4u;
inline constexpr unsigned kNegY = 8u;
inline constexpr unsigned kPosZ = 16u;
inline constexpr unsigned kNegZ = 32u;
inline constexpr unsigned kX = kPosX | kNegX;
inline constexpr unsigned kY = kPosY | kNegY;
inline constexpr unsigned kZ = kPosZ | kNegZ;
inline constexpr unsigned kSides = kX | kZ;  // a cylinder's round side without its caps
inline constexpr unsigned kAll = kX | kY | kZ;
}  // namespace faces

// One piece of a merged stand-in: a part (a descendant of the merged part's parent) and the faces
// of it worth drawing from afar.
struct MergedPiece {
    const engine::GameObject* part = nullptr;
    unsigned keep = faces::kAll;
};

// A child of `parent` drawing the pieces' faces, each where its part is, as one mesh of one colour:
// a far stand-in that sends one instance and only the faces that still show from afar (no caps
// hidden inside other parts, no edges thinner than a pixel) in place of several parts. Round parts
// give their coarsest stand-in mesh. The mesh is made once per `key` and shared by every later
// copy, so all copies of a prefab draw it in one run.
engine::GameObject* mergedPart(engine::GameObject& parent, const std::string& name, const std::string& key,
                               const std::vector<MergedPiece>& pieces, const glm::vec3& color, bool glow = false);

// A child of `parent` drawing round parts (its descendants, of one colour) as one mesh, from `level`
// of their stand-in chains (0: their full meshes, 1: their far ones), each part stepping down its
// chain where it would on its own, so the stand-in draws what the parts would at its distance. Triangles wholly inside
// another of the parts or inside one of `hiders` (convex parts drawn whenever the stand-in is) are left out. Made once
// per `key`, like mergedPart.
engine::GameObject* mergedRound(engine::GameObject& parent, const std::string& name, const std::string& key,
                                const std::vector<const engine::GameObject*>& pieces,
                                const std::vector<const engine::GameObject*>& hiders, int level,
                                const glm::vec3& color);

// A shape for mergedShapes: a mesh at a pose in the parent's space, and the faces of it to keep.
struct MergedShape {
    std::shared_ptr<const engine::Mesh> mesh;
    glm::vec3 position{0.0f};
    glm::vec3 scale{1.0f};
    unsigned keep = faces::kAll;
    glm::vec3 eulerDeg{0.0f};
};

// A child of `parent` drawing the shapes, each at its pose, as one mesh of one colour: for static
// parts that never move or come apart (an arena's merlons), one instance in place of many, without
// the faces that lie on others. Made once per `key`, like mergedPart.
engine::GameObject* mergedShapes(engine::GameObject& parent, const std::string& name, const std::string& key,
                                 const std::vector<MergedShape>& shapes, const glm::vec3& color);

// Looping flames rising from a patch `radius` metres across.
engine::ParticleSettings fireSettings(float radius, float height);
// Looping dark smoke above a fire.
engine::ParticleSettings smokeSettings(float radius, float height);
// Looping blue-white electric sparks.
engine::ParticleSettings sparkSettings();
// An emitter child (a fire, smoke or sparks) at a local position, pointing up.
engine::GameObject* emitter(engine::GameObject& parent, const std::string& name,
                            const engine::ParticleSettings& settings, const glm::vec3& position);

// A small deterministic random sequence (same seed, same city).
class Dice {
public:
    explicit Dice(std::uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    // Uniform in [0, 1).
    float next();
    // Uniform in [lo, hi).
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }
    // Uniform integer in [0, n).
    int pick(int n);

private:
    std::uint32_t m_state;
};

}  // namespace content::city
