/*
 * Turns pointer positions into a stick deflection. Presses and moves go through track, which
 * measures from the rect's centre; release, cancel and disable go through setAxes with zero. Both
 * paths place the knob first and call the sink only when the axes differ from the stored ones,
 * which are updated before the call.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>
#include <cmath>

namespace engine {

Joystick::Joystick(const Joystick& other)
    : Component(other),
      UiPointerTarget(other),
      m_sink(other.m_sink),
      m_knob(other.m_knob),
      m_radius(other.m_radius),
      m_deadZone(other.m_deadZone) {}

// The 0.95 ceiling keeps the divisor 1 - m_deadZone in track well above zero; NaN and infinities
// become 0.
void Joystick::setDeadZone(float d) { m_deadZone = std::isfinite(d) ? std::clamp(d, 0.0f, 0.95f) : 0.0f; }

void Joystick::setAxes(const glm::vec2& axes, float radiusRef) {
    if (UiRect* knob = m_knob.get()) knob->setAnchoredPosition(axes * radiusRef);
    if (axes == m_axes) return;
    m_axes = axes;
    if (m_sink) m_sink(m_axes.x, m_axes.y);
}

void Joystick::track(const UiPointer& p) {
    const float scale = p.scale > 0.0f ? p.scale : 1.0f;
    const glm::vec2 sizeRef = p.rect.size() / scale;
    const float radius = m_radius > 0.0f ? m_radius : std::max(std::min(sizeRef.x, sizeRef.y) * 0.5f, 1.0f);
    glm::vec2 offset = (p.position - p.rect.center()) / scale;
    offset.y = -offset.y;  // screen y grows down, the stick's up is +
    glm::vec2 n = offset / radius;
    const float len = glm::length(n);
    if (len > 1.0f) n /= len;
    glm::vec2 axes = n;
    if (m_deadZone > 0.0f) {
        const float l = std::min(len, 1.0f);
        // Rescales the part beyond the dead zone so output grows from zero at its edge: dead zone
        // 0.2 and l 0.6 give 0.4 / 0.8 = 0.5. A zero l takes the other branch, so n / l never
        // divides by zero.
        axes = l <= m_deadZone ? glm::vec2(0.0f) : n / l * ((l - m_deadZone) / (1.0f - m_deadZone));
    }
    // Uses n, not axes, so the knob still follows the finger inside the dead zone.
    if (UiRect* knob = m_knob.get()) knob->setAnchoredPosition(n * radius);
    if (axes != m_axes) {
        m_axes = axes;
        if (m_sink) m_sink(m_axes.x, m_axes.y);
    }
}

void Joystick::pointerDown(const UiPointer& p) { track(p); }
void Joystick::pointerMove(const UiPointer& p) { track(p); }
void Joystick::pointerUp(const UiPointer&) { setAxes(glm::vec2(0.0f), 0.0f); }
void Joystick::pointerCancel() { setAxes(glm::vec2(0.0f), 0.0f); }
void Joystick::onDisable() { setAxes(glm::vec2(0.0f), 0.0f); }

void Joystick::reflect(FieldVisitor& v) {
    Component::reflect(v);
    float h = m_axes.x, vert = m_axes.y;
    v.field("horizontal", h);
    v.field("vertical", vert);
    v.field("radius", m_radius);
    v.field("knob", m_knob);
}

}  // namespace engine
