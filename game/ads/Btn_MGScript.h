#pragma once
// The more-games button's component of the maker's kit: it only notes where a press landed (the
// more-games action itself goes through AdManager::ShowMoreGames).
#include "engine/core/Component.h"

#include <glm/vec2.hpp>

class Btn_MGScript : public engine::Component {
    ENGINE_COMPONENT(Btn_MGScript)
public:
    glm::vec2 PressPosition{0.0f};  // pixels, where the last press landed
    // Every frame: notes the pointer position of a press.
    void update() override;
};
