// The level flow from the first frame to its endings: modes, the brief, the countdown's decisions,
// the fail pop-up, unlocking and the end pages' buttons.
#include "LevelFixture.h"

#include "engine/core/Log.h"

namespace {

using LevelStart = LevelFixture;

// The clock shows whether a mission has been assigned: it keeps 180 while the help is open and
// drops to level 1's own 120 when the brief opens. Two seconds of frames behind the help prove
// that nothing starts by itself.
TEST_F(LevelStart, LevelOneShowsTheHelpAndNoBriefUntilTheHelpIsClosed) {
    startLevel(1);
    EXPECT_TRUE(shown("mg_HelpObj"));
    EXPECT_FALSE(shown("NewPrelevelTask"));
    seconds(2.0f);
    EXPECT_FALSE(flow().Is_GameStarted);
    EXPECT_FLOAT_EQ(timer().mf_LevelCompleteTimer, 180.0f) << "no mission is assigned behind the help";

    // Clicks skip the input system: the handler is called directly with the button's object. The
    // frame after it gives the brief time to open.
    GamePlayScript::mee->ButtonClicks(*obj("HelpcloseBtn"));
    frames(1);
    EXPECT_FALSE(shown("mg_HelpObj"));
    EXPECT_TRUE(shown("NewPrelevelTask"));
    EXPECT_FLOAT_EQ(timer().mf_LevelCompleteTimer, 120.0f);
    EXPECT_EQ(textOf("BriefText0"), "Uproot 2 Trees");
    EXPECT_FALSE(flow().Is_GameStarted) << "play waits for the brief's continue";
}

TEST_F(LevelStart, BriefKeepsOnlyTheRowsOfTheLevelsLinesAndContinueStartsTheClock) {
    startLevel(5);
    ASSERT_TRUE(shown("NewPrelevelTask"));
    EXPECT_EQ(LevelMissionpage::mee->TotalTasksInlevels, 3);
    EXPECT_EQ(MenuScript::TaskTextt[1], "Defeat 10 Rival Dinos") << "line order follows the pictures";
    // The surplus row is destroyed, not hidden, and the removal is checked after one more frame,
    // hence obj() against nullptr.
    frames(1);
    EXPECT_NE(obj("BriefRow2"), nullptr);
    EXPECT_EQ(obj("BriefRow3"), nullptr) << "the empty fourth line's row is removed";
    EXPECT_FALSE(LevelMissionpage::gameStarted);
    // The mission panel behind the brief is filled with the same three lines. It is read after 1.1
    // s, and the clock must still stand at exactly 140 by then.
    seconds(1.1f);
    EXPECT_EQ(textOf("MissionRowText2"), "Smash 4 Containers");
    EXPECT_EQ(obj("MissionRow3"), nullptr);
    EXPECT_FLOAT_EQ(timer().mf_LevelCompleteTimer, 140.0f) << "the clock waits for the brief";

    LevelMissionpage::mee->ButtonClicks(*obj("MissionContinue"));
    EXPECT_TRUE(LevelMissionpage::gameStarted);
    EXPECT_TRUE(flow().Is_GameStarted);
    EXPECT_FALSE(shown("NewPrelevelTask"));
    seconds(1.0f);
    // Sixty small float subtractions do not add up to exactly 1, so the check allows 0.05 s, which
    // is three frames.
    EXPECT_NEAR(timer().mf_LevelCompleteTimer, 139.0f, 0.05f);
}

TEST_F(LevelStart, ArcadeRunsTenMinutesAtOnceWithoutBriefOrTargets) {
    // Mode 1 is the arcade game. No continue click follows, because play has to be running already
    // after the first frames.
    startLevel(4, 1);
    EXPECT_EQ(textOf("TimerTxt"), "10 : 00");
    EXPECT_TRUE(flow().Is_GameStarted);
    EXPECT_FALSE(shown("NewPrelevelTask"));
    EXPECT_FALSE(shown("mg_HelpObj"));
    // An empty string here proves that the text object exists and was left blank; a missing one
    // would read "<no text>".
    EXPECT_EQ(textOf("Text_TargetCount"), "");
}

using Countdown = LevelFixture;

TEST_F(Countdown, DisplayRoundsUpAndTurnsRedInTheLastFiveSeconds) {
    const struct {
        float left;
        const char* shown;
    } cases[] = {
        {65.2f, "01 : 06"},
        {5.4f, "00 : 06"},
        {5.0f, "<color=#FF0000FF>00 : 05</color>"},
        {-0.01f, "<color=#FF0000FF>00 : 00</color>"},
        {600.0f, "10 : 00"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameTimerHandler::FormatTime(c.left), c.shown) << c.left;
}

TEST_F(Countdown, TimeUpOpensThePopUpOnceAndEachResumeAddsAMinute) {
    startLevel(2);
    LevelMissionpage::mee->ButtonClicks(*obj("MissionContinue"));
    // 0.05 s is three frames, while the test runs thirty. The rest are there to catch a pop-up
    // that opens again on every frame after the time is up.
    timer().mf_LevelCompleteTimer = 0.05f;
    engine::LogCapture log;
    seconds(0.5f);
    EXPECT_TRUE(timer().Is_LevelFail);
    EXPECT_EQ(PlayArea::FailMsg, "Time Up!");
    EXPECT_TRUE(shown("FailPopupRoot"));
    EXPECT_EQ(textOf("Failmsg_txt"), "Watch Video to Get Time");
    int opened = 0;
    for (const auto& line : log.lines()) opened += line.message == "fail Due to  TimeUp" ? 1 : 0;
    EXPECT_EQ(opened, 1) << "the next frames do nothing more until a resume";

    // One round would only show that a resume works. The second shows that the time-up check is
    // armed again after each resume, since Is_LevelFail must go false and then true once more.
    for (int round = 0; round < 2; ++round) {
        flow().DummyResume();
        EXPECT_FALSE(shown("FailPopupRoot"));
        EXPECT_FALSE(timer().Is_LevelFail);
        EXPECT_NEAR(timer().mf_LevelCompleteTimer, 60.0f, 0.05f);
        seconds(60.2f);
        EXPECT_TRUE(timer().Is_LevelFail) << "round " << round << ": the level can time out again";
        EXPECT_TRUE(shown("FailPopupRoot"));
    }
}

TEST_F(Countdown, HealthFailingTwiceOpensThePopUpOnceWithTheHealthOffer) {
    startLevel(2);
    LevelMissionpage::mee->ButtonClicks(*obj("MissionContinue"));
    engine::LogCapture log;
    // The two calls have no frame between them, so the first must set its guard at once; a guard
    // set in the next update would let the pop-up open twice.
    flow().makeFailForce();
    flow().makeFailForce();
    int opened = 0;
    for (const auto& line : log.lines()) opened += line.message == "----- Health BAsed" ? 1 : 0;
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(textOf("Failmsg_txt"), "Watch Video to Get Health");
    // The same flag is set when a level is completed, so it holds the clock after both kinds of
    // ending.
    EXPECT_TRUE(timer().Is_Temp1);
    const float left = timer().mf_LevelCompleteTimer;
    seconds(1.0f);
    // The comparison has no time tolerance because a frozen clock has nothing subtracted from it.
    EXPECT_FLOAT_EQ(timer().mf_LevelCompleteTimer, left) << "a failed level's clock is frozen";
}

TEST_F(Countdown, GivingUpOpensTheLevelFailPageOneSecondLater) {
    startLevel(2);
    store.setInt(MyGameprefs::Coinns, 1234);
    LevelMissionpage::mee->ButtonClicks(*obj("MissionContinue"));
    flow().makeFailForce();
    flow().CloseTimePop();
    // The checks at 0.9 s and 1.1 s enclose the one-second delay. The pop-up stays up for the
    // whole wait and gives way only when the page appears, so the screen is never left without
    // either.
    seconds(0.9f);
    EXPECT_FALSE(shown("LevelFailPage"));
    EXPECT_TRUE(shown("FailPopupRoot"));
    seconds(0.2f);
    EXPECT_TRUE(shown("LevelFailPage"));
    EXPECT_FALSE(shown("FailPopupRoot"));
    EXPECT_EQ(textOf("LF_Coins"), "1234");
}

TEST_F(Countdown, PauseHoldsTheClockAndTheGunCountdown) {
    startLevel(2);
    LevelMissionpage::mee->ButtonClicks(*obj("MissionContinue"));
    flow().Show_GunActivate();
    // After 1.2 s the gun countdown reads 2. If the 5 s of pause counted, it would have run out;
    // instead it takes another 2.2 s of play to reach 0 and hide its pop-up.
    seconds(1.2f);
    ASSERT_EQ(textOf("Text_Timer"), "2 sec");
    const float left = timer().mf_LevelCompleteTimer;
    flow().PauseClick();
    EXPECT_TRUE(shown("PausePage"));
    seconds(5.0f);
    EXPECT_FLOAT_EQ(timer().mf_LevelCompleteTimer, left);
    EXPECT_EQ(textOf("Text_Timer"), "2 sec");
    EXPECT_TRUE(shown("mg_GunActivatePopup"));
    flow().PauseOut();
    seconds(2.2f);
    EXPECT_EQ(textOf("Text_Timer"), "0 sec");
    EXPECT_FALSE(shown("mg_GunActivatePopup"));
    // Only the 2.2 s after the pause are missing from the clock: the pause is neither charged nor
    // made up for in one jump.
    EXPECT_NEAR(timer().mf_LevelCompleteTimer, left - 2.2f, 0.05f);
}

using LevelEnd = LevelFixture;

// The count rises only when the level played is the highest one open: {4, 4} gives 5, while
// replaying level 2 with 5 open changes nothing. Finishing level 15 stores 16, one past the last
// level, so code that turns the count into a level has to limit it.
TEST_F(LevelEnd, CompletingTheHighestUnlockedLevelUnlocksTheNextOnce) {
    const struct {
        int unlocked;
        int played;
        int stored;
    } cases[] = {{4, 4, 5}, {5, 2, 5}, {15, 15, 16}};
    for (const auto& c : cases) {
        store.setInt(MyGameprefs::UnLckLevels1, c.unlocked);
        startLevel(c.played);
        LevelMissionpage::mee->ButtonClicks(*obj("MissionContinue"));
        // This flag is how the end of a mission is signalled; the next frame picks it up and runs
        // the completion.
        DinoCollider::Is_LeveComplete = true;
        frames(1);
        EXPECT_TRUE(flow()._isLC);
        EXPECT_TRUE(timer().Is_Temp1);
        flow().LevelCompleteIn();  // the collision handler's later call finds it done
        // The page is still hidden after 1.9 s and open 0.2 s later, which places its delay at
        // about two seconds.
        seconds(1.9f);
        EXPECT_FALSE(shown("LevelCompletePage"));
        seconds(0.2f);
        EXPECT_TRUE(shown("LevelCompletePage"));
        EXPECT_EQ(store.getInt(MyGameprefs::UnLckLevels1), c.stored) << "level " << c.played;
    }
}

// Nextlevel normally goes back through Loading, but on level 15 there is no next level and the
// game scene loads again directly. Retrylevel on the fail page does not restart the level either:
// it leaves through Loading.
TEST_F(LevelEnd, PageButtonsReturnToTheMenuThroughLoadingAndTheLastLevelReplays) {
    const struct {
        int level;
        const char* button;
        const char* sceneAfter;
    } cases[] = {
        {3, "Nextlevel", "Loading"},
        {15, "Nextlevel", "Ingame_BK"},
        {15, "charaselect", "Loading"},
        {7, "Retrylevel", "Loading"},
    };
    for (const auto& c : cases) {
        startLevel(c.level);
        // The flag is static and the case before has set it to true, so without this reset the
        // check at the end of the loop would pass whatever the click did.
        MenuScript::ComingForLevels = false;
        const std::string button = c.button;
        if (button == "Retrylevel") {
            // The fail page is opened before its click, while the level-complete page handles its
            // buttons even when still hidden.
            obj("LevelFailPage")->setActive(true);
            obj("LevelFailPage")->getComponent<LevelFailPage>()->ButtonClicks(*obj(button));
        } else {
            obj("LevelCompletePage")->getComponent<Levelcompletepage>()->ButtonClicks(*obj(button));
        }
        frames(1);
        EXPECT_EQ(engine.scenes().activeScene().name(), c.sceneAfter) << c.level << " " << c.button;
        EXPECT_TRUE(MenuScript::ComingForLevels);
        if (std::string(c.sceneAfter) == "Loading") {
            EXPECT_EQ(Loading_RS::levelName, "Menu");
        }
        if (std::string(c.sceneAfter) == "Ingame_BK") {
            EXPECT_EQ(store.getInt(MyGameprefs::Current1Level), 15) << "the same level plays again";
        }
    }
}

TEST_F(LevelEnd, RetryFromThePauseMenuOpensTheLevelFailPageNotARestart) {
    startLevel(2);
    LevelMissionpage::mee->ButtonClicks(*obj("MissionContinue"));
    // The fixture's pause page has no retry button, so one is added here. Its name, retryLevel,
    // differs in case from the fail page's Retrylevel, and a different class handles it.
    engine::GameObject* retry = engine::GameObject::create("retryLevel", obj("PausePage"));
    flow().PauseClick();
    GamePlayScript::mee->ButtonClicks(*retry);
    // The click has to end the pause as well, or the fail page would open with game time still
    // held.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(timer().Is_LevelFail);
    EXPECT_FALSE(shown("PausePage"));
    EXPECT_TRUE(shown("LevelFailPage"));
    EXPECT_EQ(engine.scenes().activeScene().name(), "Ingame_BK");
}

}  // namespace
