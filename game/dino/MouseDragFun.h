#pragma once
// Turning an object by dragging across it: a press on its collider (or a counted press from a UI
// element, SwipeEnabler / SwipeDisable) starts the drag; every frame of the drag the object turns
// about its own vertical by (dx + dy) x 0.4 degrees per pixel of pointer movement. The drag ends
// on release, or when the last of the counted presses is released.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <glm/glm.hpp>

class MouseDragFun : public engine::Component {
    ENGINE_COMPONENT(MouseDragFun)
public:
    engine::Ref<engine::Text> Mytxt;  // status readout
    int countt = 0;                   // presses holding the drag
    glm::vec3 _mouseReference{0.0f};
    bool Swipe = false;
    float _sensitivity = 0.4f;  // degrees per pixel
    glm::vec3 _mouseOffset{0.0f};
    glm::vec3 _rotation{0.0f};

    void SwipeEnabler();
    void SwipeDisable();
    // A press and a release on the object's own collider.
    void PointerDown();
    void PointerUp();
    // One frame with the pointer at `pointer` (pixels).
    void step(const glm::vec2& pointer);

    void update() override;
    void reflect(engine::FieldVisitor& v) override;
};
