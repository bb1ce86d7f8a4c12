#pragma once
// Easing curves for tweens: progress 0..1 in, eased progress out. Every curve gives exactly 0 at 0
// and exactly 1 at 1; Spring and BackOut overshoot past 1 in between.
#include <cstddef>

namespace engine {

enum class Ease {
    Linear,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    SineIn,
    SineOut,
    SineInOut,
    ExpoIn,
    ExpoOut,
    BackOut,
    Spring,
};

inline constexpr std::size_t kEaseCount = static_cast<std::size_t>(Ease::Spring) + 1;
// The curve a tween uses unless told otherwise: quick start, gentle settle.
inline constexpr Ease kDefaultEase = Ease::QuadOut;

// Eased progress of t (clamped to 0..1).
float evaluateEase(Ease ease, float t);
// The curve's name ("QuadOut"), for logs and the console.
const char* easeName(Ease ease);

}  // namespace engine
