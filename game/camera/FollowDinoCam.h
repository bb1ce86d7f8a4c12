#pragma once
// Marks a camera that belongs with the dinosaur; holds its target for the scene set-up only.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class FollowDinoCam : public engine::Component {
    ENGINE_COMPONENT(FollowDinoCam)
public:
    engine::Ref<engine::GameObject> Target;
    void reflect(engine::FieldVisitor& v) override {
        Component::reflect(v);
        v.field("Target", Target);
    }
};
