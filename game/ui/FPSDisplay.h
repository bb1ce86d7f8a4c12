#pragma once
// A frame-rate readout: the frame time smoothed by a tenth each frame, shown as "20.0 ms (50 fps)".
// Real frame time, so a paused game still reads its true rate.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <string>

class FPSDisplay : public engine::Component {
    ENGINE_COMPONENT(FPSDisplay)
public:
    float deltaTime = 0.0f;  // smoothed frame time, seconds
    float msec = 0.0f;
    float fps = 0.0f;
    engine::Ref<engine::Text> Fpstxtt;

    // One frame of `frameSeconds`; returns the readout.
    std::string step(float frameSeconds);

    void update() override;
    void reflect(engine::FieldVisitor& v) override;
};
