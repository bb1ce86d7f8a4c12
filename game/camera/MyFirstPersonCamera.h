#pragma once
// Stick look: turns OriginTransform about its own axes from the camera stick's axes "CameraX"
// and "CameraY", up to RotationSpeed degrees per second of yaw and pitch.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class MyFirstPersonCamera : public engine::Component {
    ENGINE_COMPONENT(MyFirstPersonCamera)
public:
    float RotationSpeed = 15.0f;  // degrees per second at full stick
    engine::Ref<engine::GameObject> OriginTransform;

    void update() override;
    void reflect(engine::FieldVisitor& v) override;
};
