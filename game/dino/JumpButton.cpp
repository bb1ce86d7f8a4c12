/*
 * Counts the live touches on the button image each frame and passes that count on as jump
 * requests. It keeps no state between frames, so limiting the jumps is left to the controller.
 */
#include "game/dino/JumpButton.h"

#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

int JumpButton::touchesInside(const std::vector<glm::vec2>& points) const {
    const auto* image = getComponent<engine::Image>();
    const auto* rect = getComponent<engine::UiRect>();
    if (!image || !rect || !image->enabled() || !gameObject().activeInHierarchy()) return 0;
    const engine::ScreenRect area = rect->screenRect();
    int n = 0;
    for (const glm::vec2& p : points) n += area.contains(p) ? 1 : 0;
    return n;
}

void JumpButton::update() {
    if (engine::Input::touchCount() == 0) return;
    DinoController* dino = _dino ? _dino.get() : DinoController::myScript;
    if (!dino) return;
    std::vector<glm::vec2> points;
    for (const engine::Touch& t : engine::Input::touches()) {
        // A finger lifted this frame no longer counts as a press.
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled)
            points.push_back(t.position);
    }
    // Two fingers inside the image make two calls in the same frame.
    for (int i = touchesInside(points); i > 0; --i) dino->JumpFromButton();
}

void JumpButton::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("_dino", _dino);
}
