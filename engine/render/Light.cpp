/*
 * Keeps a directional light's colour and strength, and enters it in the renderer's light list
 * while it is enabled; main() takes the front of that list.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

Light::Light(const Light& other) : Component(other), m_color(other.m_color), m_intensity(other.m_intensity) {}

void Light::setIntensity(float intensity) {
    // The negated test also refuses NaN, which fails every ordered comparison.
    if (!(intensity >= 0.0f)) {
        logWarn("render", "ignoring light intensity {} (must be >= 0), keeping {}", intensity, m_intensity);
        return;
    }
    m_intensity = intensity;
}

glm::vec3 Light::direction() const { return transform().forward(); }

Light* Light::main() {
    Renderer* renderer = Renderer::find();
    return renderer && !renderer->lights().empty() ? renderer->lights().front() : nullptr;
}

void Light::reflect(FieldVisitor& v) {
    Component::reflect(v);
    v.field("color", m_color);
    // A visitor writes to this copy, so a loaded -1 goes through setIntensity and is refused.
    float intensity = m_intensity;
    v.field("intensity", intensity);
    if (intensity != m_intensity) setIntensity(intensity);
}

void Light::onEnable() { Renderer::get().addLight(this); }

void Light::onDisable() {
    if (Renderer* r = Renderer::find()) r->removeLight(this);
}

}  // namespace engine
