#pragma once
// Steps every tween once per frame in the Update phase, after animation (so a tween can move a part
// on top of a pose), on game time: a time scale of 0 holds tweens (except unscaled ones).
// Reached as Engine::get().service<TweenRunner>(); Tween's factories add to it.
#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class TweenRunner {
public:
    static constexpr int kHookOrder = 10;  // Update phase, after AnimationSystem (0)

    TweenRunner();
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // Starts running a tween (its first step is this frame's Update phase, or the next one when
    // added during a step).
    void add(std::shared_ptr<detail::TweenState> tween);
    // Cancels / looks for live tweens bound to this object (directly or through its components).
    void cancelAll(const GameObject& object);
    bool isTweening(const GameObject& object) const;
    // Live tweens (waiting on a delay counts).
    std::size_t count() const;
    // One frame: scaled tweens advance by dt, unscaled ones by unscaledDt (seconds).
    void tick(float dt, float unscaledDt);

    // Moves one tween on by dt seconds (exposed for the runner's tests and benchmarks).
    static void step(detail::TweenState& tween, float dt);

private:
    std::vector<std::shared_ptr<detail::TweenState>> m_tweens;
    HookId m_hook = 0;
};

}  // namespace engine
