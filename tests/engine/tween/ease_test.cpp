#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Ease;

namespace {

struct EaseCase {
    Ease ease;
    float atHalf;  // value at t = 0.5
};

// One row per curve; the size check below catches a curve added without a row.
constexpr EaseCase kCases[] = {
    {Ease::Linear, 0.5f},       {Ease::QuadIn, 0.25f},    {Ease::QuadOut, 0.75f},     {Ease::QuadInOut, 0.5f},
    {Ease::CubicIn, 0.125f},    {Ease::CubicOut, 0.875f}, {Ease::SineIn, 0.2928932f}, {Ease::SineOut, 0.7071068f},
    {Ease::SineInOut, 0.5f},    {Ease::ExpoIn, 0.03125f}, {Ease::ExpoOut, 0.96875f},  {Ease::BackOut, 1.0876975f},
    {Ease::Spring, 1.0510158f},
};
static_assert(std::size(kCases) == engine::kEaseCount, "every Ease needs a row");

TEST(Ease, EachCurveStartsAtZeroEndsAtOneAndPassesItsMidpoint) {
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(engine::easeName(c.ease));
        EXPECT_EQ(engine::evaluateEase(c.ease, 0.0f), 0.0f);
        EXPECT_NEAR(engine::evaluateEase(c.ease, 0.5f), c.atHalf, 1e-5f);
        EXPECT_EQ(engine::evaluateEase(c.ease, 1.0f), 1.0f);
        // Outside 0..1 (and NaN) clamps to the ends.
        EXPECT_EQ(engine::evaluateEase(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(engine::evaluateEase(c.ease, 1.5f), 1.0f);
        EXPECT_EQ(engine::evaluateEase(c.ease, NAN), 0.0f);
    }
}

TEST(Ease, DefaultIsQuadOut) { EXPECT_EQ(engine::kDefaultEase, Ease::QuadOut); }

}  // namespace
