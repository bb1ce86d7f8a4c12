#pragma once
// Glue between the HUD's hold buttons and the dinosaur: the jump button jumps every frame it is
// held (a held button jumps again once the previous jump is over).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/HoldButton.h"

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
