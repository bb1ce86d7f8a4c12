#pragma once
// A pressable UI element. A press that begins on it and ends inside it calls click(), which runs the
// onClick handlers with the button's object. Its target graphic (the graphic on the same object
// unless set) is tinted by state: normal, pressed, disabled (not interactable).
#include "engine/core/Component.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiPointerTarget.h"

#include <functional>
#include <vector>

namespace engine {

class Button : public Component, public UiPointerTarget {
    ENGINE_COMPONENT(Button)
public:
    // Receives the button's object (so prefab copies need no per-copy wiring).
    using ClickHandler = std::function<void(GameObject&)>;

    Button() = default;
    // Copies settings and handlers; a copy starts unpressed.
    Button(const Button& other);

    bool interactable() const { return m_interactable; }
    void setInteractable(bool on) { m_interactable = on; }
    // Adds a handler run on each click, in the order added.
    void addOnClick(ClickHandler handler);
    void clearOnClick() { m_onClick.clear(); }
    std::size_t onClickCount() const { return m_onClick.size(); }

    // Runs the handlers when the button is active, enabled and interactable; false otherwise.
    bool click();
    // Pressed by a pointer that is still over it.
    bool isPressed() const { return m_held && m_inside; }

    // The graphic tinted by state (null: the graphic on this object).
    void setTargetGraphic(UiGraphic* g) { m_targetGraphic = g; }
    UiGraphic* targetGraphic() const;
    // Tint colours multiplied into the target graphic's colour.
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Writes the tint of the current state into the target graphic (the UiSystem does it each frame).
    void refreshTint();

    bool acceptsPointer() const override { return m_interactable; }
    void pointerDown(const UiPointer& p) override;
    void pointerMove(const UiPointer& p) override;
    void pointerUp(const UiPointer& p) override;
    void pointerCancel() override;
    // Drops a press in progress.
    void onDisable() override;
    void reflect(FieldVisitor& v) override;

private:
    bool m_interactable = true;
    std::vector<ClickHandler> m_onClick;
    Ref<UiGraphic> m_targetGraphic;
    bool m_held = false;
    bool m_inside = false;
};

}  // namespace engine
