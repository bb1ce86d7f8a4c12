#pragma once
// A pulsing prop: at the level start its scale is tweened to x 1.1 and y 1.1 (z kept) over _time
// seconds after _delay seconds, with its easing and looping (a ping-pong loop pulses for ever).
#include "engine/core/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

class ScaleObj : public engine::Component {
    ENGINE_COMPONENT(ScaleObj)
public:
    enum class LoopType { None = 0, Restart = 1, PingPong = 2 };

    float _time = 1.0f;   // seconds per pass
    float _delay = 0.0f;  // seconds before the first pass
    engine::Ease _easetype = engine::Ease::SineInOut;
    LoopType _looptype = LoopType::PingPong;

    void start() override;
    void reflect(engine::FieldVisitor& v) override;
};
