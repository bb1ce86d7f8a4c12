#pragma once
// Carried by each level's content: the level's hostile dinosaurs, filled by the spawners.
#include "engine/core/Component.h"
#include "game/enemies/AttackDino.h"

#include <vector>

class LevelInfo : public engine::Component {
    ENGINE_COMPONENT(LevelInfo)
public:
    std::vector<engine::Ref<AttackDino>> mlist_Animals;
    void reflect(engine::FieldVisitor& v) override {
        Component::reflect(v);
        v.field("mlist_Animals", mlist_Animals);
    }
};
