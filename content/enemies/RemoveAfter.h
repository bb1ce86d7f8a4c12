#pragma once
// Removes its object a set time after it comes alive: a muzzle flash copied for one shot goes once
// its particles have burnt out. Templates never come alive, so they stay.
#include "engine/core/Component.h"

namespace content {

class RemoveAfter : public engine::Component {
    ENGINE_COMPONENT(RemoveAfter)
public:
    RemoveAfter() = default;
    explicit RemoveAfter(float seconds) : Seconds(seconds) {}

    float Seconds = 1.0f;  // of game time, from the first time the object is active

    // The first time the object is active: its removal is scheduled.
    void start() override;
    void reflect(engine::FieldVisitor& v) override;
};

}  // namespace content
