#pragma once
// Overhead placement: after everything has moved in a frame, the camera goes to its target's
// position at the world height Myheight, keeping its rotation. With no target it takes the scene
// object "CamLookAt" when there is one.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class SmooothCamera : public engine::Component {
    ENGINE_COMPONENT(SmooothCamera)
public:
    engine::Ref<engine::GameObject> target;
    float Myheight = 2.0f;  // world y of the camera, units

    void lateUpdate() override;
    void reflect(engine::FieldVisitor& v) override;
};
