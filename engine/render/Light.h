#pragma once
// The scene's sun: a directional light shining along its object's +Z axis. The first enabled
// light lights every lit material; further lights are ignored.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class Light : public Component {
    ENGINE_COMPONENT(Light)
public:
    Light() = default;
    Light(const Light& other);

    const glm::vec3& color() const { return m_color; }
    void setColor(const glm::vec3& rgb) { m_color = rgb; }  // RGB 0-1
    float intensity() const { return m_intensity; }
    void setIntensity(float intensity);  // multiplier >= 0 (negative values are refused)
    // World direction the light travels in (unit length), from the transform's forward axis.
    glm::vec3 direction() const;
    // The light that lights the scene now (first enabled), or null.
    static Light* main();

    void reflect(FieldVisitor& v) override;
    // Joins / leaves the renderer's light list.
    void onEnable() override;
    void onDisable() override;

private:
    glm::vec3 m_color{1.0f, 0.96f, 0.88f};
    float m_intensity = 1.0f;
};

}  // namespace engine
