/*
 * Funnels pointer events and disabling through setPressed, which drops repeats, so a release
 * followed by a cancel reaches the sink once.
 */
#include "engine/ui/HoldButton.h"

namespace engine {

void HoldButton::setPressed(bool pressed) {
    if (pressed == m_pressed) return;
    // Stored before the call, so a sink that reads pressed() sees the new state.
    m_pressed = pressed;
    if (m_sink) m_sink(pressed);
}

void HoldButton::pointerDown(const UiPointer&) { setPressed(true); }
void HoldButton::pointerUp(const UiPointer&) { setPressed(false); }
void HoldButton::pointerCancel() { setPressed(false); }
void HoldButton::onDisable() { setPressed(false); }

void HoldButton::reflect(FieldVisitor& v) {
    Component::reflect(v);
    bool pressed = m_pressed;
    v.field("pressed", pressed);
}

}  // namespace engine
