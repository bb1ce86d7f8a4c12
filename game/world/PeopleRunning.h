#pragma once
// A walking civilian: walks forward along its own heading for 30 s, mirrors its local yaw and walks
// backwards for 10 s, then forward again on the mirrored heading, for as long as it is enabled. The
// collision handler switches it off when the dinosaur tramples the person. A person placed under a
// pivot turned 90 degrees from the street (local yaw +-90) paces back and forth along that street.
#include "engine/core/Component.h"

class PeopleRunning : public engine::Component {
    ENGINE_COMPONENT(PeopleRunning)
public:
    static constexpr float kWalkSpeed = 2.0f;        // units per second, both ways
    static constexpr float kForwardSeconds = 30.0f;  // game time walking forward
    static constexpr float kBackSeconds = 10.0f;     // game time walking backwards
    // Far from the dinosaur a walker moves in steps of up to this much game time (the same line,
    // coarser steps, flushed before every turn), so a city of walkers costs little.
    static constexpr float kFarBatchSeconds = 0.25f;
    static constexpr float kFarDistance = 120.0f;  // metres from the dinosaur

    bool Is_MoveFront = false;
    bool Is_MoveBack = false;

    // Walk forward; ONBack follows after kForwardSeconds.
    void ONForward();
    // Mirror the local yaw and walk backwards; ONForward follows after kBackSeconds.
    void ONBack();

    // Level start: walking forward at once.
    void start() override;
    // Every frame: translate along the own forward or backward axis by kWalkSpeed x delta time.
    void update() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    // Moves by the walking held back so far.
    void flush();
    float m_pending = 0.0f;  // seconds of walking not yet applied
};
