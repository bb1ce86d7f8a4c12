#pragma once
// Runs every enabled ClipPlayer and StateMachine once per frame, in the Update phase after all
// components' update() (so parameters and plays set there show this frame), on game time: a time
// scale of 0 holds every animation. Reached as Engine::get().service<AnimationSystem>().
#include "engine/core/Engine.h"

#include <cstddef>
#include <vector>

namespace engine {

// An animation component that the system ticks; ClipPlayer and StateMachine implement it.
class Animated {
public:
    virtual ~Animated() = default;
    // Advances by dt seconds of game time and writes the pose.
    virtual void tickAnimation(float dt) = 0;
};

class AnimationSystem {
public:
    // Joins the frame's Update phase, before tweens (so a tween can move a part on top of a pose).
    static constexpr int kHookOrder = 0;

    AnimationSystem();
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // Components join while active and enabled (onEnable) and leave in onDisable.
    void add(Animated* a);
    void remove(Animated* a);
    std::size_t count() const;
    // One frame of every member (the Update hook calls this with Time::deltaTime()).
    void tick(float dt);

private:
    std::vector<Animated*> m_members;  // null = left during a tick, compacted after it
    bool m_ticking = false;
    HookId m_hook = 0;
};

}  // namespace engine
