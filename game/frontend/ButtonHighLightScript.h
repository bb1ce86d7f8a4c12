#pragma once
// Draws the eye to a button: after a wait, an endless elastic pulse of its scale, but only when
// the button is at its plain size (1, 1, 1) when the wait ends.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class ButtonHighLightScript : public engine::Component {
    ENGINE_COMPONENT(ButtonHighLightScript)
public:
    float changeAmount = 0.1f;  // added scale at the pulse's peak, on all three axes
    float totalTime = 0.25f;    // seconds; one pulse lasts twice this
    float delayTime = 2.0f;     // seconds before the pulse starts

    // True once the pulse runs.
    bool IsPulsing() const { return m_pulsing; }

    // Lifecycle: start begins the wait-then-pulse routine.
    void start() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    engine::Routine highlight();
    bool m_pulsing = false;
};
