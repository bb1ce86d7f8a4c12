#pragma once
// Brings smashed people back: its children (8 slots) are the people it looks after. One slot is
// checked per call, at the level start, 2 s later and every 10 s after that, so each slot comes up
// every 80 s; an inactive person is put back at the respawner, switched on and its animation
// restarted. Active people are never touched.
#include "engine/core/Component.h"

class generatepeople : public engine::Component {
    ENGINE_COMPONENT(generatepeople)
public:
    static constexpr int kSlots = 8;
    static constexpr float kFirstRepeat = 2.0f;  // seconds after the level start
    static constexpr float kEvery = 10.0f;       // seconds between checks

    int _count = 0;  // next slot to check, 0 to kSlots - 1

    // Checks slot _count (respawning it when inactive) and moves on to the next slot.
    void resetPeople();

    void start() override;
    void reflect(engine::FieldVisitor& v) override;
};
