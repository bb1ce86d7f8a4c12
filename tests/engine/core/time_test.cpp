// Delayed calls and routines on game time: pausing holds them, deactivation stops routines only.
#include "engine/core/Time.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Its counters and time stamps let a test see which delayed calls ran and how far the routine got.
class Timed : public Component {
    ENGINE_COMPONENT(Timed)
public:
    int fired = 0;
    int ticks = 0;
    std::vector<double> stamps;  // game time of each routine step
    void Fire() { ++fired; }
    void Tick() { ++ticks; }
    // A coroutine that stamps game time around its waits, so the size of stamps tells where it
    // stands: 1 during the first wait, 2 during the one-frame wait, 3 during the 2 s wait, 4 once
    // it has finished.
    Routine steps() {
        stamps.push_back(Time::time());
        co_await WaitSeconds{1.0f};
        stamps.push_back(Time::time());
        co_await WaitFrame{};
        stamps.push_back(Time::time());
        co_await WaitSeconds{2.0f};
        stamps.push_back(Time::time());
    }
};

class TimeTest : public ::testing::Test {
protected:
    // Each frame is 1/60 s, so frames(30) is half a second and frames(60) one second of game time
    // at time scale 1.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.0f / 60.0f);
    }
    Timed& make() { return *GameObject::create("T")->addComponent<Timed>(); }
    Engine engine;
};

TEST_F(TimeTest, SeveralPendingCallsOfOneOperationEachRun) {
    Timed& t = make();
    t.invoke(&Timed::Fire, 0.5f);
    t.invoke(&Timed::Fire, 0.5f);
    t.invoke(&Timed::Fire, 1.0f);
    EXPECT_TRUE(t.isInvoking(&Timed::Fire));
    // 29 frames make about 0.483 s, just short of the 0.5 s delay; the next frame brings both
    // equal calls due.
    frames(29);
    EXPECT_EQ(t.fired, 0);
    frames(1);
    EXPECT_EQ(t.fired, 2);
    frames(30);
    EXPECT_EQ(t.fired, 3);
    EXPECT_FALSE(t.isInvoking(&Timed::Fire));
}

TEST_F(TimeTest, RepeatingCallsUntilCancelled) {
    Timed& t = make();
    t.invokeRepeating(&Timed::Tick, 1.0f, 1.0f);
    t.invoke(&Timed::Fire, 10.0f);
    // A first call at 1 s and a period of 1 s give calls at 1, 2 and 3 s within these three
    // seconds.
    frames(60 * 3);
    EXPECT_EQ(t.ticks, 3);
    t.cancelInvoke(&Timed::Tick);
    frames(60 * 3);
    EXPECT_EQ(t.ticks, 3);
    EXPECT_TRUE(t.isInvoking(&Timed::Fire));  // cancelling one operation leaves the others
}

TEST_F(TimeTest, TimeScaleZeroHoldsDelayedCallsAndRoutines) {
    Timed& t = make();
    t.invoke(&Timed::Fire, 0.5f);
    t.startRoutine(t.steps());
    ASSERT_EQ(t.stamps.size(), 1u);  // a routine runs to its first wait at once
    Time::setTimeScale(0.0f);
    frames(600);
    EXPECT_EQ(t.fired, 0);
    EXPECT_EQ(t.stamps.size(), 1u);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
    Time::setTimeScale(1.0f);
    // Frame 30 fires the call, frame 60 ends the 1 s wait and frame 61 ends the one-frame wait,
    // hence one frame more than a second.
    frames(61);
    EXPECT_EQ(t.fired, 1);
    EXPECT_EQ(t.stamps.size(), 3u);  // waited 1 s, then one frame
    EXPECT_NEAR(t.stamps[1] - t.stamps[0], 1.0, 1.0 / 60.0 + 1e-6);
    frames(120);
    ASSERT_EQ(t.stamps.size(), 4u);
    EXPECT_NEAR(t.stamps[3] - t.stamps[2], 2.0, 1.0 / 60.0 + 1e-6);
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(TimeTest, DeactivationStopsRoutinesButNotDelayedCalls) {
    Timed& t = make();
    t.invoke(&Timed::Fire, 0.5f);
    t.startRoutine(t.steps());
    t.gameObject().setActive(false);
    // Checked before any frame runs, so the routine has to be gone by the time setActive returns.
    EXPECT_EQ(engine.routineCount(), 0u);
    frames(200);
    EXPECT_EQ(t.fired, 1);
    EXPECT_EQ(t.stamps.size(), 1u);
    t.gameObject().setActive(true);
    frames(200);
    EXPECT_EQ(t.stamps.size(), 1u);  // a stopped routine does not come back
}

TEST_F(TimeTest, DestroyDropsPendingCalls) {
    Timed& t = make();
    int outside = 0;
    // Counts in a local variable rather than in the component, so the result can still be read
    // after the component is destroyed.
    t.invokeLater([&outside] { ++outside; }, 0.1f);
    t.startRoutine(t.steps());
    GameObject::destroy(&t.gameObject());
    frames(120);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(TimeTest, CallsDueInOneFrameRunInDueTimeOrderThenInScheduleOrder) {
    Timed& t = make();
    std::vector<std::string> order;
    for (const auto& [label, delay] : std::vector<std::pair<std::string, float>>{
             {"late", 0.3f}, {"first", 0.1f}, {"tie-a", 0.2f}, {"tie-b", 0.2f}}) {
        // The closure runs after the loop's temporary vector is gone, so it keeps its own copy of
        // label; order outlives the call and is captured by reference.
        t.invokeLater([&order, label = label] { order.push_back(label); }, delay);
    }
    engine.runFrame(0.5f);  // all four fall due in this one frame
    EXPECT_EQ(order, (std::vector<std::string>{"first", "tie-a", "tie-b", "late"}));
}

TEST_F(TimeTest, ALongFrameRunsAtMostTheStepCapAndDropsTheBacklog) {
    int steps = 0;
    engine.addHook(FramePhase::FixedStep, [&steps] { ++steps; });
    engine.runFrame(1.0f);  // 50 steps' worth of time
    EXPECT_EQ(steps, Engine::kMaxFixedSteps);
    // A zero-length frame adds no time, so a step seen here can only come from time left over by
    // the long frame.
    engine.runFrame(0.0f);  // at most one step of the backlog is kept
    EXPECT_EQ(steps, Engine::kMaxFixedSteps + 1);
    engine.runFrame(0.0f);
    EXPECT_EQ(steps, Engine::kMaxFixedSteps + 1);
}

TEST_F(TimeTest, CancellingAllCallsLeavesADelayedDestroyAlone) {
    Timed& t = make();
    Ref<Component> ref(&t);
    t.invoke(&Timed::Fire, 0.2f);
    GameObject::destroy(&t, 0.5f);
    t.cancelAllInvokes();
    // 20 frames are 0.333 s, past the cancelled 0.2 s call but before the 0.5 s destroy; 40
    // frames, 0.667 s, are past both.
    frames(20);
    EXPECT_EQ(t.fired, 0);
    EXPECT_TRUE(ref);
    frames(20);
    EXPECT_FALSE(ref) << "the delayed destroy still happened";
}

TEST_F(TimeTest, FixedStepsFollowGameTime) {
    int steps = 0;
    engine.addHook(FramePhase::FixedStep, [&steps] { ++steps; });
    frames(60);  // one second of game time: 50 steps of 0.02 s
    EXPECT_EQ(steps, 50);
    Time::setTimeScale(0.0f);
    frames(60);
    EXPECT_EQ(steps, 50);
    // At half speed 60 frames give 0.5 s of game time, which is 25 more steps: 50 becomes 75. The
    // frame count ignores the scale, so it reaches 180.
    Time::setTimeScale(0.5f);
    frames(60);
    EXPECT_EQ(steps, 75);
    EXPECT_EQ(Time::frameCount(), 180u);
}

}  // namespace
}  // namespace engine
