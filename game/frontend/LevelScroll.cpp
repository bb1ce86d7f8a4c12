/*
 * Drags a strip sideways with the pointer and draws it back when it leaves its limits. Both scroll
 * components own a StripDrag and step it only while their own switch is on, so the strip stands
 * still otherwise.
 */
#include "game/frontend/LevelScroll.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/ui/DragMomentum.h"

#include <glm/glm.hpp>

void StripDrag::step(float dt) {
    const glm::vec2 pointer = engine::Input::mousePosition();
    const bool onArea = TouchTexture && TouchTexture->screenRect().contains(pointer);
    // The temporary helper is gone after this call, so the drag's state has to live in these
    // members between frames.
    DragMomentum{MouseClickDown, Is_OnTexture, Init_X, Diff_Y, Offset, isMoving}.step(
        engine::Input::getMouseButtonDown(0), engine::Input::getMouseButtonUp(0), onArea, pointer.x, 0.75f);
    auto* strip = DragableObj ? DragableObj->getComponent<engine::UiRect>() : nullptr;
    if (!strip) return;
    glm::vec2 p = strip->anchoredPosition();
    p.x += Offset * static_cast<float>(SpeedScroll);
    // At 60 frames a second this is 0.2, a fifth of the overshoot per frame; the clamp keeps a
    // frame longer than 1/12 s from swinging past the limit.
    const float pull = glm::clamp(12.0f * dt, 0.0f, 1.0f);
    // Maxlimit is the left end and Minlimit the right one, so Maxlimit has to be the smaller
    // number.
    if (p.x <= Maxlimit) p.x += (Maxlimit - p.x) * pull;
    if (p.x >= Minlimit) p.x += (Minlimit - p.x) * pull;
    strip->setAnchoredPosition(p);
}

void StripDrag::reflect(engine::FieldVisitor& v) {
    v.field("DragableObj", DragableObj);
    v.field("SpeedScroll", SpeedScroll);
    v.field("Maxlimit", Maxlimit);
    v.field("Minlimit", Minlimit);
    v.field("TouchTexture", TouchTexture);
    v.field("Is_OnTexture", Is_OnTexture);
    v.field("MouseClickDown", MouseClickDown);
    v.field("isMoving", isMoving);
    v.field("Init_X", Init_X);
    v.field("Diff_Y", Diff_Y);
    v.field("Offset", Offset);
}

void LevelScroll::update() {
    if (Is_LevelSel) drag.step(engine::Time::deltaTime());
}

void LevelScroll::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    drag.reflect(v);
}

void LevelScroll2::update() {
    if (Is_LevelSel2) drag.step(engine::Time::deltaTime());
}

void LevelScroll2::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    drag.reflect(v);
}
