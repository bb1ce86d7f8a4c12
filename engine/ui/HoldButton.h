#pragma once
// An on-screen button held down rather than clicked (virtual "Jump", "Fire"): pressed from the
// moment a pointer goes down on it until that pointer is released or the button is disabled. The
// sink hears every change (the input module feeds its virtual button from it).
#include "engine/core/Component.h"
#include "engine/ui/UiPointerTarget.h"

#include <functional>

namespace engine {

class HoldButton : public Component, public UiPointerTarget {
    ENGINE_COMPONENT(HoldButton)
public:
    using Sink = std::function<void(bool pressed)>;

    HoldButton() = default;
    // Copies the sink; a copy starts released.
    HoldButton(const HoldButton& other) : Component(other), UiPointerTarget(other), m_sink(other.m_sink) {}

    bool pressed() const { return m_pressed; }
    // Called with true on press and false on release.
    void setSink(Sink sink) { m_sink = std::move(sink); }

    void pointerDown(const UiPointer& p) override;
    void pointerUp(const UiPointer& p) override;
    void pointerCancel() override;
    // Releases a held button.
    void onDisable() override;
    void reflect(FieldVisitor& v) override;

private:
    void setPressed(bool pressed);

    Sink m_sink;
    bool m_pressed = false;
};

}  // namespace engine
