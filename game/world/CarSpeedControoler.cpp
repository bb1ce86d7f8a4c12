/*
 * Maps a uniform draw linearly onto the playback speed of the state machine on the same object,
 * using one generator shared by all cars.
 */
#include "game/world/CarSpeedControoler.h"

#include "engine/anim/StateMachine.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <random>

// A draw of 0.25 gives 0.75, and 0.5 gives normal speed.
float CarSpeedControoler::speedFor(float u) { return kMinSpeed + (kMaxSpeed - kMinSpeed) * std::clamp(u, 0.0f, 1.0f); }

void CarSpeedControoler::ChangeSpeed() {
    // Static, so successive calls continue one sequence instead of giving each car the same first
    // draw; the fixed seed repeats that sequence in each run.
    static std::minstd_rand draws(1501u);
    const float u = static_cast<float>(draws() - std::minstd_rand::min()) /
                    static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min());
    if (auto* animator = getComponent<engine::StateMachine>()) animator->setSpeed(speedFor(u));
}

void CarSpeedControoler::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.operation("ChangeSpeed", [this] { ChangeSpeed(); });
}
