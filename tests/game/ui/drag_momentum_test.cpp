// The menu strips' drag: grabbed only by a press on the touch area, moved by the pointer's travel
// while held, and coasting to a stop by the damping once let go.
#include "game/ui/DragMomentum.h"

#include <gtest/gtest.h>

namespace {

struct Strip {
    bool down = false, onArea = false, moving = false;
    float init = 0.0f, diff = 0.0f, offset = 0.0f;
    void step(bool pressed, bool released, bool hit, float coord, float damping = 0.75f) {
        DragMomentum{down, onArea, init, diff, offset, moving}.step(pressed, released, hit, coord, damping);
    }
};

}  // namespace

TEST(DragMomentumTest, APressOnTheAreaDragsByThePointersTravelAndCoastsAfterRelease) {
    Strip s;
    s.step(true, false, true, 100.0f);  // press: grabbed, nothing moved yet
    EXPECT_TRUE(s.down);
    EXPECT_FLOAT_EQ(s.offset, 0.0f);
    s.step(false, false, false, 150.0f);  // held, 50 px of travel
    EXPECT_FLOAT_EQ(s.diff, 50.0f);
    EXPECT_FLOAT_EQ(s.offset, 0.05f);
    EXPECT_TRUE(s.moving);
    s.step(false, false, false, 150.05f);  // a still finger is not moving
    EXPECT_FALSE(s.moving);
    s.step(false, false, false, 250.0f);
    s.step(false, true, false, 250.0f);  // release: the last move dies away
    EXPECT_FALSE(s.down);
    EXPECT_FALSE(s.onArea);
    EXPECT_NEAR(s.offset, 0.09995f * 0.75f, 1e-6f);
    s.step(false, false, false, 400.0f, 0.9f);  // no drag: only the damping
    EXPECT_NEAR(s.offset, 0.09995f * 0.75f * 0.9f, 1e-6f);
}

TEST(DragMomentumTest, APressOffTheAreaNeverMovesTheStrip) {
    Strip s;
    s.step(true, false, false, 100.0f);
    s.step(false, false, false, 300.0f);
    EXPECT_TRUE(s.down);
    EXPECT_FALSE(s.onArea);
    EXPECT_FLOAT_EQ(s.offset, 0.0f);
}
