#pragma once
// Frame timing. Game time = unscaled time x time scale; delayed calls, routines, tweens and physics
// run on game time, so a time scale of 0 holds them all.
#include <cstdint>

namespace engine {

class Time {
public:
    // Seconds of game time since the previous frame (0 while the time scale is 0).
    static float deltaTime();
    // Seconds of real time since the previous frame.
    static float unscaledDeltaTime();
    // Seconds of game time since the start of the run.
    static double time();
    static double unscaledTime();
    // Multiplier from real to game time, >= 0; pausing sets 0.
    static float timeScale();
    static void setTimeScale(float scale);
    // Physics step, seconds of game time (0.02).
    static float fixedDeltaTime();
    // Frames completed since start.
    static std::uint64_t frameCount();
    // Inside fixedUpdate: true (deltaTime() then returns the fixed step).
    static bool inFixedStep();
};

}  // namespace engine
