#pragma once
// The jump button: every frame, each current touch that lies inside the button image's screen
// rectangle calls the controller's JumpFromButton, while the image is enabled and its object
// active. A held touch therefore keeps asking; the controller turns that into one jump per second.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/dino/DinoController.h"

#include <glm/glm.hpp>

#include <vector>

class JumpButton : public engine::Component {
    ENGINE_COMPONENT(JumpButton)
public:
    engine::Ref<DinoController> _dino;  // set in the scene; the level's controller when unset

    // How many JumpFromButton calls the touches at `points` (pixels, top-left origin) make now.
    int touchesInside(const std::vector<glm::vec2>& points) const;

    void update() override;
    void reflect(engine::FieldVisitor& v) override;
};
