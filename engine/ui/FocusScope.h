#pragma once
// Makes a page usable without a pointer. Put one on the page's root object (a pop-up, a menu page):
// while that object is active in the hierarchy the page is open, and the open page with the highest
// priority (among equals the one drawn on top) owns the keyboard and gamepad focus that FocusNav
// moves, presses and draws. Typical set-up, all optional:
//     auto* scope = page->addComponent<engine::FocusScope>();
//     scope->setBackButton(closeButton);      // Escape / gamepad B clicks it
//     scope->setDefaultButton(playButton);    // focused when the page opens
// Without addButton the page's buttons are found by scanning it each frame: every active, enabled,
// interactable Button under the object whose rect is on screen (so buttons that appear later, or
// are shrunk to nothing by an entry animation, join and leave by themselves).
#include "engine/core/Component.h"
#include "engine/ui/Button.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class FocusScope : public Component {
    ENGINE_COMPONENT(FocusScope)
public:
    FocusScope() = default;
    FocusScope(const FocusScope& other) = default;

    // Restricts focus to the listed buttons (in the order added); none listed: the page is scanned.
    void addButton(Button* button);
    // Focused when the page opens, and whenever the focused button stops being usable (null: the
    // first usable button, top-most then left-most).
    void setDefaultButton(Button* button) { m_defaultButton = button; }
    Button* defaultButton() const { return m_defaultButton.get(); }
    // Escape / gamepad B clicks this button (the same path as a tap on it)...
    void setBackButton(Button* button) { m_backButton = button; }
    Button* backButton() const { return m_backButton.get(); }
    // ...or, when there is no usable back button, runs this.
    void setBackAction(std::function<void()> action) { m_backAction = std::move(action); }
    // Runs the back button or action; false when the page has neither (Escape then does nothing here).
    bool back();
    // Among open pages the higher priority owns the focus (default 0), whatever the draw order.
    int priority() const { return m_priority; }
    void setPriority(int priority) { m_priority = priority; }

    // The buttons focus can land on now, in tree (or listed) order.
    std::vector<Button*> candidates() const;
    // Order in which open pages were opened (larger: later); 0 while closed.
    std::uint64_t openedAt() const { return m_openedAt; }

    // The page opens: it joins FocusNav and takes the focus if nothing of higher priority is open.
    void onEnable() override;
    // The page closes: the focus goes back to the page under it.
    void onDisable() override;
    void reflect(FieldVisitor& v) override;

private:
    std::vector<Ref<Button>> m_buttons;
    Ref<Button> m_defaultButton;
    Ref<Button> m_backButton;
    std::function<void()> m_backAction;
    int m_priority = 0;
    std::uint64_t m_openedAt = 0;
};

// Whether a button can take the focus: active, enabled, interactable and with a rect of some size
// at least partly on screen (an entry animation may still hold it at scale 0, or outside the screen)
// or inside a scroll strip (FocusNav scrolls the strip to show the focused button).
bool isFocusable(const Button& button);

}  // namespace engine
