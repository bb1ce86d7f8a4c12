#pragma once
// Put on a root object of the start-up scene: when it is created, the object and everything under
// it are kept across every later scene load (the long-lived services and their pop-ups).
#include "engine/core/Component.h"

class PersistAcrossScenes : public engine::Component {
    ENGINE_COMPONENT(PersistAcrossScenes)
public:
    // Marks the object to survive scene loads (it must be a root object).
    void awake() override;
};
