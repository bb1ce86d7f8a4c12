/*
 * Turns pointer and wheel input into one number a frame, Offset, and moves the list by it. Step
 * keeps a fixed order: DragMomentum works from the pointer, the wheel may replace Offset, the list
 * moves and is pulled back to its limits, and then the entries and the knob are set from the
 * list's new position. The drag state lives in the component's fields because the DragMomentum
 * object is built anew for each step.
 */
#include "game/frontend/Upgrade_Scroll.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/ui/DragMomentum.h"

#include <glm/glm.hpp>

namespace {

// Reference pixels the list moves per wheel notch, as a drag offset.
constexpr float kWheelOffset = 0.06f;

}  // namespace

void Upgrade_Scroll::update() {
    if (Is_UpgradePage) Step(engine::Time::deltaTime());
}

void Upgrade_Scroll::Step(float dt) {
    // Pointer y from the bottom, so the list follows the finger in the page's y-up space.
    const glm::vec2 pointer = engine::Input::mousePositionBottomLeft();
    const glm::vec2 topLeft = engine::Input::mousePosition();
    const bool pageShown = !Camera_DR || Camera_DR->gameObject().activeInHierarchy();
    const bool popup = Camera_Popup && Camera_Popup->activeInHierarchy();
    const bool onArea = pageShown && !popup && TouchTexture && TouchTexture->screenRect().contains(topLeft);
    DragMomentum{MouseClickDown, Is_OnTexture, Init_X, Diff_Y, Offset, isMoving}.step(
        engine::Input::getMouseButtonDown(0), engine::Input::getMouseButtonUp(0), onArea, pointer.y, 0.9f);
    const float wheel = engine::Input::getAxisRaw("Mouse ScrollWheel");
    // Comes after the drag step, so a wheel turn replaces that frame's drag offset. With
    // SpeedScroll at 400, wheel up moves the list by -0.06 * 400 = -24.
    if (wheel != 0.0f && pageShown && !popup && TouchTexture && TouchTexture->screenRect().contains(topLeft))
        Offset = wheel > 0.0f ? -kWheelOffset : kWheelOffset;

    auto* list = DragableObj ? DragableObj->getComponent<engine::UiRect>() : nullptr;
    if (!list) return;
    glm::vec2 p = list->anchoredPosition();
    p.y += Offset * static_cast<float>(SpeedScroll);
    // The clamp stops a long frame from overshooting the limit. At 1/60 s the pull is 0.2, so a
    // list at 650 with Maxlimit 600 returns to 640; from about 0.083 s up it lands on the limit at
    // once.
    const float pull = glm::clamp(12.0f * dt, 0.0f, 1.0f);
    if (p.y >= Maxlimit) p.y += (Maxlimit - p.y) * pull;
    if (p.y <= Minlimit) p.y += (Minlimit - p.y) * pull;
    list->setAnchoredPosition(p);
    // The list is longer than its area: entries outside the area are hidden rather than drawn over
    // the rest of the page.
    if (TouchTexture) {
        const engine::ScreenRect area = TouchTexture->screenRect();
        for (std::size_t i = 0; i < DragableObj->childCount(); ++i) {
            engine::GameObject* entry = DragableObj->child(i);
            auto* r = entry->getComponent<engine::UiRect>();
            if (!r) continue;
            const glm::vec2 c = r->screenRect().center();
            // Decided by the entry's centre and written on each step, so hiding an entry by other
            // means does not last while its centre is inside the area.
            entry->setActive(c.y >= area.min.y && c.y <= area.max.y);
        }
    }

    if (auto* knob = ScrollerObj ? ScrollerObj->getComponent<engine::UiRect>() : nullptr) {
        const float span = Maxlimit - Minlimit;
        // With limits 0 and 600, a list at 150 gives t = 0.25 and, on a track from 0 to -300, a
        // knob target of -75. An empty or reversed range keeps t at 0, the KnobTop end.
        const float t = span > 0.0f ? glm::clamp((p.y - Minlimit) / span, 0.0f, 1.0f) : 0.0f;
        glm::vec2 k = knob->anchoredPosition();
        const float target = KnobTop + (KnobBottom - KnobTop) * t;
        k.y += (target - k.y) * glm::clamp(10.0f * dt, 0.0f, 1.0f);
        knob->setAnchoredPosition(k);
    }
}

void Upgrade_Scroll::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("DragableObj", DragableObj);
    v.field("ScrollerObj", ScrollerObj);
    v.field("SpeedScroll", SpeedScroll);
    v.field("Maxlimit", Maxlimit);
    v.field("Minlimit", Minlimit);
    v.field("KnobTop", KnobTop);
    v.field("KnobBottom", KnobBottom);
    v.field("TouchTexture", TouchTexture);
    v.field("Camera_DR", Camera_DR);
    v.field("Camera_Popup", Camera_Popup);
    v.field("Is_OnTexture", Is_OnTexture);
    v.field("MouseClickDown", MouseClickDown);
    v.field("isMoving", isMoving);
    v.field("Init_X", Init_X);
    v.field("Diff_Y", Diff_Y);
    v.field("Offset", Offset);
    v.field("Is_UpgradePage", Is_UpgradePage);
    v.operation("Step", [this](double dt) { Step(static_cast<float>(dt)); });
}
