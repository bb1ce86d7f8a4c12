#pragma once
// An on-screen stick: a press inside its rect drags the knob; the offset from the rect's centre,
// divided by the radius and clamped to the unit circle, gives horizontal (right +) and vertical
// (up +) axes in -1..1. Release recentres. The knob (a child anchored at the centre) follows the
// drag. The sink hears every change (the input module feeds "Horizontal"/"Vertical" from it).
#include "engine/core/Component.h"
#include "engine/ui/UiPointerTarget.h"
#include "engine/ui/UiRect.h"

#include <functional>

namespace engine {

class Joystick : public Component, public UiPointerTarget {
    ENGINE_COMPONENT(Joystick)
public:
    using Sink = std::function<void(float horizontal, float vertical)>;

    Joystick() = default;
    // Copies settings and the sink; a copy starts centred.
    Joystick(const Joystick& other);

    float horizontal() const { return m_axes.x; }
    float vertical() const { return m_axes.y; }
    void setSink(Sink sink) { m_sink = std::move(sink); }
    // The knob moved with the drag (may be null).
    void setKnob(UiRect* knob) { m_knob = knob; }
    // Reference pixels of full deflection; 0: half the rect's smaller side.
    float radius() const { return m_radius; }
    void setRadius(float r) { m_radius = r > 0.0f ? r : 0.0f; }
    // Fraction of the radius (0..1) treated as centred.
    float deadZone() const { return m_deadZone; }
    void setDeadZone(float d);

    void pointerDown(const UiPointer& p) override;
    void pointerMove(const UiPointer& p) override;
    void pointerUp(const UiPointer& p) override;
    void pointerCancel() override;
    // Recentres when hidden mid-drag.
    void onDisable() override;
    void reflect(FieldVisitor& v) override;

private:
    void track(const UiPointer& p);
    void setAxes(const glm::vec2& axes, float radiusRef);

    Sink m_sink;
    Ref<UiRect> m_knob;
    float m_radius = 0.0f;
    float m_deadZone = 0.0f;
    glm::vec2 m_axes{0.0f};
};

}  // namespace engine
