/*
 * Turns the pointer state into a horizontal speed each frame, moves the strip by it and lets the
 * knob run the opposite way, then eases both back once the strip has reached or passed a limit.
 * The drag state is kept in the component's fields, so a drag and its coasting carry over from one
 * frame to the next.
 */
#include "game/ads/DailyReward_Scroll.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/ui/DragMomentum.h"

#include <glm/common.hpp>

void DailyReward_Scroll::awake() { myScript = this; }

void DailyReward_Scroll::onDestroy() {
    // The pointer is cleared only while it still names this object, so a newer strip stays
    // registered.
    if (myScript == this) myScript = nullptr;
}

void DailyReward_Scroll::update() {
    if (!Is_DailRewardPage || !DragableObj) return;
    const glm::vec2 pointer = engine::Input::mousePosition();  // pixels, top-left origin
    const bool pressed = engine::Input::getMouseButtonDown(0);
    bool onArea = false;
    if (pressed) {
        glm::vec2 p = pointer;
        if (Camera_DR) {
            // The area is measured in the page camera's viewport: take off its origin (pixels).
            const glm::vec4 px = Camera_DR->pixelRect();
            // With a viewport that starts at x = 200, a pointer at 260 is tested as 60.
            p.x -= px.x;
        }
        onArea = TouchTexture && TouchTexture->screenRect().contains(p);
    }
    DragMomentum{MouseClickDown, Is_OnTexture, Init_X, Diff_Y, Offset, isMoving}.step(
        pressed, engine::Input::getMouseButtonUp(0), onArea, pointer.x, 0.75f);

    engine::Transform& strip = DragableObj->transform();
    glm::vec3 s = strip.position();
    // Offset is a step per frame, not per second: with SpeedScroll 10, an Offset of 0.02 moves the
    // strip by 0.2.
    s.x += Offset * static_cast<float>(SpeedScroll);
    strip.setPosition(s);

    if (ScrollerObj) {
        engine::Transform& knob = ScrollerObj->transform();
        if (knob.localPosition().x >= 0.35f && knob.position().x <= 0.58f) {
            glm::vec3 w = knob.position();
            w.x += -0.65f * Offset;
            knob.setLocalPosition(w);
        }
    }

    const float dt = engine::Time::deltaTime();
    auto toward = [](engine::Transform& t, float x, float factor) {
        glm::vec3 p = t.position();
        // The clamp keeps a long frame from overshooting: 12 * 0.1 s gives 1.2, which becomes 1
        // and lands exactly on the target.
        p.x = glm::mix(p.x, x, glm::clamp(factor, 0.0f, 1.0f));
        t.setPosition(p);
    };
    // Checked after the move, so a drag can pass the limit and is pulled back gradually: at 1/60 s
    // the factor is 0.2, taking -11 to -10.8.
    if (strip.position().x <= Maxlimit) {
        toward(strip, Maxlimit, 12.0f * dt);
        if (ScrollerObj) toward(ScrollerObj->transform(), 0.59f, 10.0f * dt);
    }
    if (strip.position().x >= Minlimit) {
        toward(strip, Minlimit, 12.0f * dt);
        if (ScrollerObj) toward(ScrollerObj->transform(), 0.36f, 10.0f * dt);
    }
}

void DailyReward_Scroll::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("DragableObj", DragableObj);
    v.field("ScrollerObj", ScrollerObj);
    v.field("SpeedScroll", SpeedScroll);
    v.field("Maxlimit", Maxlimit);
    v.field("Minlimit", Minlimit);
    v.field("TouchTexture", TouchTexture);
    v.field("Camera_DR", Camera_DR);
    v.field("Is_OnTexture", Is_OnTexture);
    v.field("MouseClickDown", MouseClickDown);
    v.field("isMoving", isMoving);
    v.field("Init_X", Init_X);
    v.field("Diff_Y", Diff_Y);
    v.field("Offset", Offset);
    v.field("Is_DailRewardPage", Is_DailRewardPage);
}
