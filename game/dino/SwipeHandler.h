#pragma once
// Panning and zooming of the big map: while GamePlayScript::dragBegin is set the map camera moves
// in its horizontal plane against the pointer's movement (SwipeSpeed scales it); the "ZoomIn" and
// "ZoomOut" buttons change both map cameras' size in steps of 50 within 50..500 and retune the
// pan speed to the new size.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <glm/glm.hpp>

class SwipeHandler : public engine::Component {
    ENGINE_COMPONENT(SwipeHandler)
public:
    static constexpr float kZoomStep = 50.0f;  // orthographic size units per press
    static constexpr float kMinSize = 50.0f;   // ZoomIn only above this
    static constexpr float kMaxSize = 500.0f;  // ZoomOut only below this

    engine::Ref<engine::GameObject> bigMapView;   // orthographic camera panned and zoomed
    engine::Ref<engine::GameObject> bigMap2View;  // zoomed in step with it
    glm::vec3 offset{0.0f};
    glm::vec3 currentStartPosition{0.0f};
    glm::vec3 curScreenPoint{0.0f};
    float SwipeSpeed = -0.7f;  // replaced on the first frame

    // Pan step: `down` the frame the primary pointer went down, (dx, dy) this frame's pointer axes.
    void Swipe(bool down, float dx, float dy);
    // A zoom button: "ZoomIn" or "ZoomOut" by name; anything else does nothing.
    void ButtonClick(engine::GameObject& obj);

    void start() override;
    void update() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    float size() const;
    void setSizes(float size);
};
