#pragma once
// A pick-up shell with no effect of its own: the game's health pick-ups are objects tagged
// "breath", handled by the dinosaur's collision classification.
#include "engine/core/Component.h"

class MedicalPack : public engine::Component {
    ENGINE_COMPONENT(MedicalPack)
public:
    // Takes no action.
    void onTriggerEnter(engine::Collider& /*other*/) override {}
};
