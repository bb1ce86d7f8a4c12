// Frame timing by system: hooks charge their own section, nested scopes charge the innermost, the
// sections add up to the frame, and the history keeps the newest frames.
#include "engine/core/Engine.h"
#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <thread>

namespace engine {
namespace {

float section(const FrameRecord& f, FrameSection s) { return f.ms[static_cast<std::size_t>(s)]; }

TEST(FrameStatsTest, HooksAndScopesChargeTheirSectionsAndAddUpToTheFrame) {
    Engine engine;
    using namespace std::chrono_literals;
    engine.addHook(
        FramePhase::FixedStep, [] { std::this_thread::sleep_for(3ms); }, 0, FrameSection::Physics);
    engine.addHook(
        FramePhase::Render,
        [] {
            std::this_thread::sleep_for(2ms);
            FrameSectionScope swap(FrameSection::Swap);
            std::this_thread::sleep_for(4ms);
        },
        0, FrameSection::Draw);
    engine.runFrame(0.02f);  // exactly one fixed step
    const FrameRecord* f = engine.frameStats().last();
    ASSERT_NE(f, nullptr);
    EXPECT_GE(section(*f, FrameSection::Physics), 3.0f);
    EXPECT_GE(section(*f, FrameSection::Draw), 2.0f);
    EXPECT_GE(section(*f, FrameSection::Swap), 4.0f);
    const float sum = std::accumulate(f->ms.begin(), f->ms.end(), 0.0f);
    EXPECT_NEAR(sum, f->totalMs, 0.01f);
    // Sleeping is waiting, not work: the frame thread's CPU time leaves the 9 ms of sleep out.
    EXPECT_GE(f->cpuMs, 0.0f);
    EXPECT_LT(f->cpuMs, f->totalMs - 8.0f);
    // Outside a frame a scope is harmless and charges nothing.
    { FrameSectionScope idle(FrameSection::UI); }
    EXPECT_EQ(engine.frameStats().frames().size(), 1u);
}

TEST(FrameStatsTest, HistoryKeepsTheNewestFramesAndFindsTheFirstFrameOfAScene) {
    Engine engine;
    engine.scenes().registerScene("Level", 1, [](Scene&) { GameObject::create("Thing"); });
    for (std::size_t i = 0; i < FrameStats::kHistory + 10; ++i) engine.runFrame(1.0f / 60.0f);
    std::vector<FrameRecord> frames = engine.frameStats().frames();
    ASSERT_EQ(frames.size(), FrameStats::kHistory);
    EXPECT_EQ(frames.front().frame, 10u);
    EXPECT_EQ(frames.back().frame, FrameStats::kHistory + 9);

    engine.frameStats().reset();
    EXPECT_TRUE(engine.frameStats().frames().empty());
    EXPECT_LT(engine.frameStats().secondsUntilScene("Level"), 0.0);
    engine.scenes().loadScene("Level");
    engine.runFrame(1.0f / 60.0f);  // the load happens at this frame's end
    EXPECT_LT(engine.frameStats().secondsUntilScene("Level"), 0.0);
    engine.runFrame(1.0f / 60.0f);
    engine.runFrame(1.0f / 60.0f);
    frames = engine.frameStats().frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].sceneName, "Level");
    EXPECT_DOUBLE_EQ(engine.frameStats().secondsUntilScene("Level"),
                     frames[1].endSeconds - engine.frameStats().resetSeconds());
    EXPECT_DOUBLE_EQ(engine.frameStats().secondsUntilScene("Level", 2),
                     frames[2].endSeconds - engine.frameStats().resetSeconds());

    const FrameSummary all = FrameStats::summarize(frames);
    EXPECT_EQ(all.frames, 3);
    EXPECT_LE(all.medianMs, all.maxMs);
    EXPECT_EQ(FrameStats::summarize(frames, 3).frames, 0);  // nothing past the end
}

}  // namespace
}  // namespace engine
