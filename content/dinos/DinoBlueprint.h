#pragma once
// Internal to the dinosaur models: a plain-data description of a model's parts (joints and
// primitive meshes) that can be measured without an engine and then turned into GameObjects.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace content::dinos {

// The primitive a part is drawn with (None: an empty joint).
enum class Shape { None, Box, Sphere, Capsule, Cylinder, Cone };

// A collider a node carries into the built model (sizes in the node's local units).
struct NodeCollider {
    enum class Kind { None, Box, Sphere };
    Kind kind = Kind::None;
    glm::vec3 size{1.0f};  // box edges, or x = sphere radius
    glm::vec3 center{0.0f};
};

struct Node {
    std::string name;
    int parent = -1;  // -1: the model's rig
    glm::vec3 pos{0.0f};
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 euler{0.0f};  // degrees, the rest pose clips add to (joints)
    glm::vec3 scale{1.0f};
    Shape shape = Shape::None;
    glm::vec4 color{1.0f};
    glm::vec3 emissive{0.0f};
    bool hidden = false;  // built inactive (weapons): left out of the measured size
    NodeCollider collider;
};

// Axis-aligned box in rig space.
struct Bounds {
    glm::vec3 min{1e9f};
    glm::vec3 max{-1e9f};
    void add(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool valid() const { return min.x <= max.x; }
    glm::vec3 size() const { return valid() ? max - min : glm::vec3(0.0f); }
};

class Blueprint {
public:
    // An empty pivot; euler degrees (Z, then X, then Y) is its rest rotation.
    int joint(int parent, const std::string& name, const glm::vec3& pos, const glm::vec3& euler = glm::vec3(0.0f));
    // A primitive with full extents `size` (for capsules and cylinders y is the full length).
    int part(int parent, const std::string& name, Shape shape, const glm::vec3& pos, const glm::vec3& size,
             const glm::vec3& color, const glm::vec3& euler = glm::vec3(0.0f));
    int partQ(int parent, const std::string& name, Shape shape, const glm::vec3& pos, const glm::vec3& size,
              const glm::vec3& color, const glm::quat& rot);
    // An ellipsoid whose long axis (x of `size`) runs from `from` to `to`.
    int blob(int parent, const std::string& name, const glm::vec3& from, const glm::vec3& to, float thickY,
             float thickZ, const glm::vec3& color, float lengthScale = 1.0f);
    // A capsule from `from` to `to` (cap centres) of diameter `thick`.
    int limb(int parent, const std::string& name, const glm::vec3& from, const glm::vec3& to, float thick,
             const glm::vec3& color);
    // A cone standing on `base`, apex `length` along `dir`.
    int spike(int parent, const std::string& name, const glm::vec3& base, const glm::vec3& dir, float length,
              float baseDiameter, const glm::vec3& color);

    Node& node(int index) { return m_nodes[static_cast<std::size_t>(index)]; }
    const Node& node(int index) const { return m_nodes[static_cast<std::size_t>(index)]; }
    const std::vector<Node>& nodes() const { return m_nodes; }
    // "Hips/Torso/Neck" below the rig.
    std::string path(int index) const;
    // Rig-space matrix of a node (its own scale included).
    glm::mat4 matrix(int index) const;
    // Hidden or below a hidden node.
    bool isHidden(int index) const;
    // Rig-space bounds of every visible mesh.
    Bounds bounds() const;
    // Rig-space bounds of the visible meshes at or below `index`.
    Bounds bounds(int index) const;

private:
    void addShapeBounds(int index, Bounds& b) const;
    std::vector<Node> m_nodes;
};

// A quaternion from Euler degrees in the engine's order (Z, then X, then Y).
glm::quat eulerQuat(const glm::vec3& degrees);

}  // namespace content::dinos
