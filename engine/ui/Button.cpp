/*
 * Turns pointer events into tints and clicks. The pointer methods update the held and inside
 * flags, then repaint the target graphic. A release inside that ends a held press goes on to
 * click(), which code can also call directly.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace engine {

Button::Button(const Button& other)
    : Component(other),
      UiPointerTarget(other),
      normalColor(other.normalColor),
      pressedColor(other.pressedColor),
      disabledColor(other.disabledColor),
      m_interactable(other.m_interactable),
      m_onClick(other.m_onClick),
      m_targetGraphic(other.m_targetGraphic) {}

void Button::addOnClick(ClickHandler handler) {
    // An empty std::function would throw when called, so it never enters the list.
    if (handler) m_onClick.push_back(std::move(handler));
}

bool Button::click() {
    if (!m_interactable || !isActiveAndEnabled()) return false;
    // A handler may add handlers, deactivate or destroy the button: run a snapshot.
    const std::vector<ClickHandler> handlers = m_onClick;
    // Fetched up front so the loop reads no member after a handler may have destroyed the button.
    GameObject& owner = gameObject();
    for (const ClickHandler& h : handlers) h(owner);
    return true;
}

UiGraphic* Button::targetGraphic() const {
    if (UiGraphic* g = m_targetGraphic.get()) return g;
    return getComponent<UiGraphic>();
}

void Button::refreshTint() {
    UiGraphic* g = targetGraphic();
    if (!g) return;
    if (!m_interactable)
        g->setTint(disabledColor);
    else if (isPressed())
        g->setTint(pressedColor);
    else
        g->setTint(normalColor);
}

void Button::pointerDown(const UiPointer& p) {
    m_held = true;
    m_inside = p.inside;
    refreshTint();
}

void Button::pointerMove(const UiPointer& p) {
    // m_held survives the pointer sliding off, so sliding back shows the pressed tint again.
    m_inside = p.inside;
    refreshTint();
}

void Button::pointerUp(const UiPointer& p) {
    // The press is saved, cleared and repainted before click(), because a handler may destroy the
    // button.
    const bool wasHeld = m_held;
    m_held = false;
    m_inside = false;
    refreshTint();
    if (wasHeld && p.inside) click();
}

void Button::pointerCancel() {
    m_held = false;
    m_inside = false;
    refreshTint();
}

void Button::onDisable() {
    m_held = false;
    m_inside = false;
    refreshTint();
}

void Button::reflect(FieldVisitor& v) {
    Component::reflect(v);
    v.field("interactable", m_interactable);
    v.field("targetGraphic", m_targetGraphic);
    v.operation("click", [this] { click(); });
}

}  // namespace engine
