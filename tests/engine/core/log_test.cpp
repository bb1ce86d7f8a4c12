// The logger's repeat limit: a warning raised every frame is written first, then once per window
// with the count of the ones left out.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class LogRepeatTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setClock([this] { return m_now; });
        Log::setRepeatWindow(10.0);  // after the capture, which turns the limit off
    }
    void TearDown() override { Log::setClock({}); }

    LogCapture m_log;
    double m_now = 0.0;  // seconds
};

void offMesh(int frame) { logWarn("nav", "agent 'Rex': destination ({}, 0, 0) is off the navigation mesh", frame); }

TEST_F(LogRepeatTest, ARepeatedWarningIsWrittenFirstThenOncePerWindowWithACount) {
    for (int frame = 0; frame < 600; ++frame) {  // ten seconds of frames at 60 a second
        offMesh(frame);
        m_now += 1.0 / 60.0;
    }
    ASSERT_EQ(m_log.lines().size(), 1u);
    EXPECT_EQ(m_log.lines()[0].message, "agent 'Rex': destination (0, 0, 0) is off the navigation mesh");

    m_now = 10.5;
    offMesh(600);
    ASSERT_EQ(m_log.lines().size(), 2u);
    EXPECT_EQ(
        m_log.lines()[1].message,
        "agent 'Rex': destination (600, 0, 0) is off the navigation mesh (599 more like this since the last one)");
    EXPECT_EQ(m_log.lines()[1].level, LogLevel::Warn);
    EXPECT_EQ(m_log.lines()[1].tag, "nav");

    // The ones left out at the end are counted once more at exit.
    offMesh(601);
    offMesh(602);
    Log::flushRepeats();
    ASSERT_EQ(m_log.lines().size(), 3u);
    EXPECT_NE(m_log.lines()[2].message.find("2 more like"), std::string::npos) << m_log.lines()[2].message;
    Log::flushRepeats();
    EXPECT_EQ(m_log.lines().size(), 3u) << "nothing is counted twice";
}

TEST_F(LogRepeatTest, OtherCallsErrorsAndInformationAreNotHeldBack) {
    for (int i = 0; i < 3; ++i) {
        offMesh(i);
        logWarn("store", "could not save '{}'", "coins");  // another call: its own count
        logInfo("page", "Nextlevel");                      // information is never held back
    }
    int warnings = 0;
    int infos = 0;
    for (const auto& line : m_log.lines()) (line.level == LogLevel::Info ? infos : warnings) += 1;
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(infos, 3);

    Log::setRepeatWindow(0.0);
    for (int i = 0; i < 3; ++i) offMesh(i);
    EXPECT_EQ(m_log.lines().size(), 8u) << "a window of 0 writes every line";
}

}  // namespace
}  // namespace engine
