#include "engine/ui/FocusScope.h"

#include "engine/core/GameObject.h"
#include "engine/ui/FocusNav.h"
#include "engine/ui/ScrollStrip.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {

bool isFocusable(const Button& button) {
    if (!button.interactable() || !button.isActiveAndEnabled() || button.gameObject().isDestroyPending()) return false;
    const glm::vec2 screen = Engine::get().service<UiSystem>().screenSize();
    const ScreenRect r = toScreenRect(uiFrameOf(button.gameObject(), screen), screen);
    // At least a pixel of it on screen: not shrunk to nothing, nor still sliding in from outside.
    const bool sized = r.size().x >= 1.0f && r.size().y >= 1.0f;
    const bool onScreen = r.max.x > 0.0f && r.max.y > 0.0f && r.min.x < screen.x && r.min.y < screen.y;
    // A button in a scroll strip can be scrolled into view when it takes the focus.
    return sized && (onScreen || button.gameObject().getComponentInParent<ScrollStrip>() != nullptr);
}

void FocusScope::addButton(Button* button) {
    if (button) m_buttons.emplace_back(button);
}

bool FocusScope::back() {
    if (Button* b = m_backButton.get(); b && isFocusable(*b)) return b->click();
    if (m_backAction) {
        // The action may close this page (and destroy this scope): run a copy.
        const std::function<void()> action = m_backAction;
        action();
        return true;
    }
    return false;
}

std::vector<Button*> FocusScope::candidates() const {
    std::vector<Button*> out;
    if (!isActiveAndEnabled()) return out;
    if (!m_buttons.empty()) {
        for (const Ref<Button>& b : m_buttons) {
            if (b && isFocusable(*b)) out.push_back(b.get());
        }
        return out;
    }
    for (Button* b : gameObject().getComponentsInChildren<Button>()) {
        if (isFocusable(*b)) out.push_back(b);
    }
    return out;
}

void FocusScope::onEnable() { m_openedAt = Engine::get().service<FocusNav>().open(*this); }

void FocusScope::onDisable() {
    m_openedAt = 0;
    if (FocusNav* nav = Engine::get().findService<FocusNav>()) nav->close(*this);
}

void FocusScope::reflect(FieldVisitor& v) {
    Component::reflect(v);
    v.field("buttons", m_buttons);
    v.field("defaultButton", m_defaultButton);
    v.field("backButton", m_backButton);
    v.field("priority", m_priority);
    v.operation("back", [this] { back(); });
}

}  // namespace engine
