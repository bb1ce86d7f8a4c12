/*
 * Turns tween progress into eased progress with one formula per curve, and gives curves their log
 * names. Both functions are stateless. evaluateEase settles the two ends before its switch,
 * because some formulas miss them: ExpoIn at 0 would give 2^-10, about 0.001, instead of 0.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Indexed by the numeric value of Ease, so the order must follow the enum.
constexpr std::array<std::string_view, kEaseCount> kEaseNames = {
    "Linear",  "QuadIn",    "QuadOut", "QuadInOut", "CubicIn", "CubicOut", "SineIn",
    "SineOut", "SineInOut", "ExpoIn",  "ExpoOut",   "BackOut", "Spring",
};
static_assert(kEaseNames.size() == kEaseCount, "one name per Ease value");

}  // namespace

float evaluateEase(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::QuadIn:
            return t * t;
        case Ease::QuadOut:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::QuadInOut:
            // Two half parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::CubicIn:
            return t * t * t;
        case Ease::CubicOut: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::SineIn:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::SineOut:
            return std::sin(t * kPi * 0.5f);
        case Ease::SineInOut:
            return 0.5f * (1.0f - std::cos(t * kPi));
        case Ease::ExpoIn:
            return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::ExpoOut:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::BackOut: {
            constexpr float s = 1.70158f;  // about 10% overshoot
            const float u = t - 1.0f;
            // u runs from -1 to 0. At t = 0.5 the result is about 1.088, already past the target.
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::Spring: {
            // A wobble that overshoots and settles: a sine whose frequency rises, damped toward the end.
            const float wobble = std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1.0f - t, 2.2f) + t;
            // The extra gain falls from 2.2 to 1 as t rises, so it fades out at the target.
            return wobble * (1.0f + 1.2f * (1.0f - t));
        }
    }
    // Reached only by a value outside the enum, which runs as linear.
    return t;
}

const char* easeName(Ease ease) {
    const auto i = static_cast<std::size_t>(ease);
    return i < kEaseCount ? kEaseNames[i].data() : "?";
}

}  // namespace engine
