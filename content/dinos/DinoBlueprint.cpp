/*
 * Collects a model as a flat list of nodes that name their parent by index, and measures it in rig
 * space. The shape helpers work out a centre, an extent and a rotation and end in partQ(), which
 * turns extents into primitive scale. Measuring walks the parent links upwards until -1, so the
 * links must not form a loop and each index must exist, as node() does not check its range.
 */
#include "content/dinos/DinoBlueprint.h"

#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>

namespace content::dinos {

glm::quat eulerQuat(const glm::vec3& degrees) { return engine::Transform::fromEuler(degrees); }

namespace {

// Unit primitive scale for full extents `size`.
glm::vec3 scaleFor(Shape shape, const glm::vec3& size) {
    switch (shape) {
        case Shape::Capsule:
        case Shape::Cylinder:
            // These two primitives are 2 units tall at scale 1, so a limb 4 long gets a y scale of
            // 2.
            return {size.x, size.y * 0.5f, size.z};
        default:
            return size;
    }
}

glm::quat alongX(const glm::vec3& dir) {
    const float len = glm::length(dir);
    // Points given twice leave no direction to normalise, so the part stays unrotated instead of
    // turning into NaNs.
    if (len < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::rotation(glm::vec3(1.0f, 0.0f, 0.0f), dir / len);
}

glm::quat alongY(const glm::vec3& dir) {
    const float len = glm::length(dir);
    if (len < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::rotation(glm::vec3(0.0f, 1.0f, 0.0f), dir / len);
}

}  // namespace

int Blueprint::joint(int parent, const std::string& name, const glm::vec3& pos, const glm::vec3& euler) {
    Node n;
    n.name = name;
    n.parent = parent;
    n.pos = pos;
    n.euler = euler;
    n.rot = eulerQuat(euler);
    m_nodes.push_back(n);
    return static_cast<int>(m_nodes.size()) - 1;
}

int Blueprint::part(int parent, const std::string& name, Shape shape, const glm::vec3& pos, const glm::vec3& size,
                    const glm::vec3& color, const glm::vec3& euler) {
    return partQ(parent, name, shape, pos, size, color, eulerQuat(euler));
}

int Blueprint::partQ(int parent, const std::string& name, Shape shape, const glm::vec3& pos, const glm::vec3& size,
                     const glm::vec3& color, const glm::quat& rot) {
    Node n;
    n.name = name;
    n.parent = parent;
    n.pos = pos;
    n.rot = rot;
    n.euler = engine::Transform::toEuler(rot);
    n.scale = scaleFor(shape, size);
    n.shape = shape;
    n.color = glm::vec4(color, 1.0f);
    m_nodes.push_back(n);
    return static_cast<int>(m_nodes.size()) - 1;
}

int Blueprint::blob(int parent, const std::string& name, const glm::vec3& from, const glm::vec3& to, float thickY,
                    float thickZ, const glm::vec3& color, float lengthScale) {
    const glm::vec3 d = to - from;
    // Extra length is shared by both ends because the centre stays put: points 4 apart at 1.5 give
    // 6, 1 beyond each.
    const float len = glm::length(d) * lengthScale;
    return partQ(parent, name, Shape::Sphere, (from + to) * 0.5f, glm::vec3(len, thickY, thickZ), color, alongX(d));
}

int Blueprint::limb(int parent, const std::string& name, const glm::vec3& from, const glm::vec3& to, float thick,
                    const glm::vec3& color) {
    const glm::vec3 d = to - from;
    // The ends are cap centres, so half of `thick` sticks out at each: 3 apart and 1 thick is 4
    // long.
    const float len = glm::length(d) + thick;
    return partQ(parent, name, Shape::Capsule, (from + to) * 0.5f, glm::vec3(thick, len, thick), color, alongY(d));
}

int Blueprint::spike(int parent, const std::string& name, const glm::vec3& base, const glm::vec3& dir, float length,
                     float baseDiameter, const glm::vec3& color) {
    const float len = glm::length(dir);
    const glm::vec3 unit = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    // The cone's origin is at mid-height, so it is moved half its length to rest on `base`.
    return partQ(parent, name, Shape::Cone, base + unit * (length * 0.5f),
                 glm::vec3(baseDiameter, length, baseDiameter), color, alongY(unit));
}

std::string Blueprint::path(int index) const {
    std::string out;
    for (int i = index; i >= 0; i = node(i).parent) out = out.empty() ? node(i).name : node(i).name + "/" + out;
    return out;
}

glm::mat4 Blueprint::matrix(int index) const {
    glm::mat4 m(1.0f);
    for (int i = index; i >= 0; i = node(i).parent) {
        const Node& n = node(i);
        const glm::mat4 local =
            glm::translate(glm::mat4(1.0f), n.pos) * glm::mat4_cast(n.rot) * glm::scale(glm::mat4(1.0f), n.scale);
        // Parents multiply from the left, so the topmost transform is applied last; a parent's
        // scale therefore stretches its children's offsets and sizes too.
        m = local * m;
    }
    return m;
}

bool Blueprint::isHidden(int index) const {
    for (int i = index; i >= 0; i = node(i).parent) {
        if (node(i).hidden) return true;
    }
    return false;
}

void Blueprint::addShapeBounds(int index, Bounds& b) const {
    const Node& n = node(index);
    if (n.shape == Shape::None) return;
    const glm::mat4 m = matrix(index);
    const glm::vec3 c(m[3]);
    if (n.shape == Shape::Sphere || n.shape == Shape::Capsule) {
        // Exact extents of an ellipsoid (radius 0.5 before the matrix); capsules add their core.
        const glm::mat3 l(m);
        glm::vec3 ext(0.0f);
        // Row r holds what each local axis adds along rig axis r. A sphere of 4 x 2 x 2 turned 90
        // degrees about Z gives extents 1, 2, 1.
        for (int r = 0; r < 3; ++r) ext[r] = 0.5f * glm::length(glm::vec3(l[0][r], l[1][r], l[2][r]));
        glm::vec3 core(0.0f);
        if (n.shape == Shape::Capsule) core = glm::abs(l * glm::vec3(0.0f, 0.5f, 0.0f));
        b.add(c - ext - core);
        b.add(c + ext + core);
        return;
    }
    const glm::vec3 half = n.shape == Shape::Cylinder ? glm::vec3(0.5f, 1.0f, 0.5f) : glm::vec3(0.5f);
    // The bits of k pick each corner's signs; a cone is measured by its enclosing box, which can
    // be larger than the cone.
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner((k & 1) ? half.x : -half.x, (k & 2) ? half.y : -half.y, (k & 4) ? half.z : -half.z);
        b.add(glm::vec3(m * glm::vec4(corner, 1.0f)));
    }
}

Bounds Blueprint::bounds() const {
    // With nothing visible, b stays inverted, which valid() and size() detect.
    Bounds b;
    for (int i = 0; i < static_cast<int>(m_nodes.size()); ++i) {
        if (!isHidden(i)) addShapeBounds(i, b);
    }
    return b;
}

Bounds Blueprint::bounds(int index) const {
    Bounds b;
    for (int i = 0; i < static_cast<int>(m_nodes.size()); ++i) {
        bool below = false;
        // The walk starts at i itself, so `index` counts as part of its own subtree.
        for (int p = i; p >= 0; p = node(p).parent) {
            if (p == index) {
                below = true;
                break;
            }
        }
        if (below && !isHidden(i)) addShapeBounds(i, b);
    }
    return b;
}

}  // namespace content::dinos
