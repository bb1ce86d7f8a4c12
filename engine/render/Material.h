#pragma once
// The look of a mesh: one flat colour, lit by the scene's directional light and ambient colour.
#include <glm/glm.hpp>

namespace engine {

struct Material {
    glm::vec4 color{1.0f};     // RGBA 0-1; alpha < 1 draws blended after the opaque objects
    glm::vec3 emissive{0.0f};  // RGB 0-1 added after lighting (glowing parts, lava, lamps)
    bool unlit = false;        // true: the colour as is, no light or shade (signs, sky objects)
    bool fog = true;           // false: fog leaves this material alone
    // A flat layer of the ground, seen from above (land, roads, lawns): drawn after the other
    // opaque objects, the highest layer first, so what stands on it and the layers over it hide
    // its pixels before they are shaded. Where two layers meet at the same depth the higher wins.
    bool groundLayer = false;

    bool isTransparent() const { return color.w < 0.999f; }
};

}  // namespace engine
