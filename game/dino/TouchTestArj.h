#pragma once
// Press diagnostics, on only when "DeveloperOverlays" is 1: logs "aa " when its object's collider
// is pressed.
#include "engine/core/Component.h"

class TouchTestArj : public engine::Component {
    ENGINE_COMPONENT(TouchTestArj)
public:
    // A press on the object's collider.
    void PointerDown();

    void start() override;
    void update() override;
};
