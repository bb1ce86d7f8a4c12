#pragma once
// A small panel listing the mission lines of one level (for the level chooser and the like).
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <vector>

class LevelDetails : public engine::Component {
    ENGINE_COMPONENT(LevelDetails)
public:
    std::vector<engine::Ref<engine::Text>> Text_Targets;  // 4 texts, one per mission line
    int mi_CurrentLevel = 1;                              // the level described, 1-based

    // Writes the level's lines. On the highest unlocked level each line's parent shows only when
    // the line is non-empty; for every other level the parents are hidden.
    void start() override;
    void reflect(engine::FieldVisitor& v) override;
};
