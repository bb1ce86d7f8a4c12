#pragma once
// Glue between the HUD's hold buttons and the dinosaur: the jump button jumps every frame it is
// held (a held button jumps again once the previous jump is over).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/HoldButton.h"

#include <glm/glm.hpp>

namespace content {

class JumpButtonDriver : public engine::Component {
    ENGINE_COMPONENT(JumpButtonDriver)
public:
    engine::Ref<engine::HoldButton> button;
    void update() override;
    void reflect(engine::FieldVisitor& v) override {
        Component::reflect(v);
        v.field("button", button);
    }
};

// Keeps the whole 1280 x 800 page of its canvas on screen at any window shape: wider than 16:10 the
// canvas follows the height, narrower it follows the width (so 4:3, 21:9 and 720-pixel-high windows
// show every control without overlap or cut-off).
class FitCanvasToScreen : public engine::Component {
    ENGINE_COMPONENT(FitCanvasToScreen)
public:
    // 1 (follow the height) for screens at least as wide as the page, else 0 (follow the width).
    static float matchFor(const glm::vec2& screen);
    void lateUpdate() override;
};

// Ends the map drag (GamePlayScript::StopDrag) on the frame the pointer is released.
class MapDragRelease : public engine::Component {
    ENGINE_COMPONENT(MapDragRelease)
public:
    void update() override;
};

// Hides its object once `target` is gone: the backdrop of a brief row whose row was removed.
class HideWhenGone : public engine::Component {
    ENGINE_COMPONENT(HideWhenGone)
public:
    engine::Ref<engine::GameObject> target;
    void lateUpdate() override {
        if (!target) gameObject().setActive(false);
    }
    void reflect(engine::FieldVisitor& v) override {
        Component::reflect(v);
        v.field("target", target);
    }
};

}  // namespace content
