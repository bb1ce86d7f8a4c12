#pragma once
// A car whose whole drive is an animation clip: ChangeSpeed gives it a playback speed of its own,
// so cars on the same clip drift apart. The car's set-up decides when it runs.
#include "engine/core/Component.h"

class CarSpeedControoler : public engine::Component {
    ENGINE_COMPONENT(CarSpeedControoler)
public:
    static constexpr float kMinSpeed = 0.5f;  // playback speed, clip seconds per second
    static constexpr float kMaxSpeed = 1.5f;

    // The car's state machine plays at a random speed from kMinSpeed to kMaxSpeed.
    void ChangeSpeed();
    // A speed from kMinSpeed to kMaxSpeed for a draw u in 0..1 (values outside are clamped).
    static float speedFor(float u);

    void reflect(engine::FieldVisitor& v) override;
};
