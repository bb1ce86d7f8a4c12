#pragma once
// Scene-wide look: ambient light, linear fog and per-layer draw distances. A scene's set-up
// writes these through Renderer::get().settings(); they stay until changed.
#include <glm/glm.hpp>

#include <array>

namespace engine {

struct RenderSettings {
    glm::vec3 ambientColor{0.35f, 0.38f, 0.45f};  // light every surface gets, RGB 0-1
    bool fog = false;                             // linear distance fog on/off
    glm::vec3 fogColor{0.6f, 0.7f, 0.8f};         // RGB 0-1, usually the sky colour
    float fogStart = 30.0f;                       // metres from the camera where fog begins
    float fogEnd = 150.0f;                        // metres where objects are fully fogged
    // Objects on layer L farther than layerCullDistances[L] metres from the camera are not drawn;
    // 0 means no limit (the camera's far plane still applies).
    std::array<float, 32> layerCullDistances{};
};

}  // namespace engine
