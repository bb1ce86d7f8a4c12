// The front end's rules that need no scene: the quality choice, the level PLAY starts, the reward
// lines, the first-run seeding, the list's scroll value, the flamer offer, the punch curve.
#include "engine/store/Store.h"
#include "game/frontend/FrontTween.h"
#include "game/frontend/LevelSelectionHandler.h"
#include "game/frontend/LevelSelectionPage.h"
#include "game/frontend/MenuScript.h"
#include "game/frontend/UpgardePage.h"
#include "game/state/MyGameprefs.h"

#include <gtest/gtest.h>

#include <string>

// The neighbouring values 260 and 261 pin the comparison as strictly greater than: 260 MB still
// gives level 0 and 261 MB is the first to give 1.
TEST(MenuRules, QualityLevelIsHighOnlyAbove260Megabytes) {
    EXPECT_EQ(MenuScript::QualityForMemory(0), 0);
    EXPECT_EQ(MenuScript::QualityForMemory(260), 0);
    EXPECT_EQ(MenuScript::QualityForMemory(261), 1);
    EXPECT_EQ(MenuScript::QualityForMemory(16000), 1);
}

TEST(MenuRules, LevelPlayStartsTheShownLevelButNeverAboveTheUnlockedOne) {
    struct Case {
        int shown, unlocked, max, expected;
    };
    // The result is the shown level, cut to the smaller of unlocked and max, then raised to 1. The
    // raise has to come last: for {5, -3, 15} the cut gives -3, and only a lower bound applied
    // afterwards turns that into 1.
    const Case cases[] = {
        {9, 4, 15, 4},     // shown past the unlocked count
        {3, 4, 15, 3},     // an unlocked level
        {15, 16, 15, 15},  // every level done: the count is 16, the table has 15
        {0, 1, 15, 1},     // a shown level of 0 still starts level 1
        {5, -3, 15, 1},    // a tampered unlocked count
        {10, 10, 10, 10},  // the forest's last level
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MenuScript::PlayableLevel(c.shown, c.unlocked, c.max), c.expected)
            << "shown " << c.shown << ", unlocked " << c.unlocked;
    }
}

TEST(MenuRules, RewardLinesShowWhatTheLevelPays) {
    // The level-complete page pays level x 850 (plus half the damage score): the lines say so.
    EXPECT_EQ(MenuScript::RewardLine(7), "Level Reward <color=#FF0000FF> 5950</color> coins");
    // The two lines are built separately and compared character by character. The level-complete
    // line has a space between the colour tag and 7 x 850 = 5950, the selection page's line has
    // none before its 850.
    EXPECT_EQ(LevelSelectionPage::RewardLine(1), "Reward : <color=#FF0000FF>850</color> coins");
}

// A negative result means "leave the list where it is", so a caller has to test the sign before
// using the value as a scroll position. Three unlocked levels are the first to move the list.
TEST(MenuRules, ScrollValuePutsTheHighestUnlockedLevelInView) {
    EXPECT_LT(LevelSelectionHandler::ScrollValueFor(1), 0.0f);
    EXPECT_LT(LevelSelectionHandler::ScrollValueFor(2), 0.0f) << "two levels: the scene's position stays";
    EXPECT_FLOAT_EQ(LevelSelectionHandler::ScrollValueFor(3), 0.1f);
    EXPECT_FLOAT_EQ(LevelSelectionHandler::ScrollValueFor(6), 0.3f);
}

// The level test is an equality, not a threshold: a player with 6 levels and no flamer gets no
// offer. The second argument is the flamer state, and 1 there suppresses the offer even at 5
// levels.
TEST(MenuRules, FlamerIsOfferedAtExactlyFiveUnlockedLevelsWithoutAFlamer) {
    EXPECT_FALSE(UpgardePage::FlamerOffered(4, 0));
    EXPECT_TRUE(UpgardePage::FlamerOffered(5, 0));
    EXPECT_FALSE(UpgardePage::FlamerOffered(6, 0));
    EXPECT_FALSE(UpgardePage::FlamerOffered(5, 1));
}

// Both ends are compared exactly, without a tolerance, because any remainder at 1 would leave the
// punched element displaced after the tween. The sample at 0.9 is bounded by its absolute value,
// so the swing may be on either side by then.
TEST(MenuRules, PunchSettlesBackWhereItStarted) {
    EXPECT_EQ(fronttween::punchCurve(0.0f), 0.0f);
    EXPECT_EQ(fronttween::punchCurve(1.0f), 0.0f);
    EXPECT_GT(fronttween::punchCurve(0.1f), 0.5f) << "the first swing overshoots";
    EXPECT_LT(fronttween::punchCurve(0.3f), 0.0f) << "then swings back past the start";
    EXPECT_LT(std::abs(fronttween::punchCurve(0.9f)), 0.11f) << "and dies down";
}

TEST(MenuRules, ForestTableHasTenLevelsEachWithAMission) {
    // The assertion ends the test on a wrong size, so the index 0 read further down cannot run on
    // an empty table.
    ASSERT_EQ(MenuScript::ForestMissionsInLevel.size(), 10u);
    for (const Leveldata& level : MenuScript::ForestMissionsInLevel) EXPECT_FALSE(level.MissionData[0].empty());
    EXPECT_EQ(MenuScript::ForestMissionsInLevel[0].MissionData[0], "Hunt 3 Stags");
}

// Each test gets a new fixture object and so a store of its own. The current-store pointer is
// static and outlives the fixture, so TearDown clears it before the member store is destroyed.
class MenuSeeding : public ::testing::Test {
protected:
    engine::Store store;
    void SetUp() override { engine::Store::setCurrent(&store); }
    void TearDown() override { engine::Store::setCurrent(nullptr); }
};

TEST_F(MenuSeeding, FirstRunWritesEveryKeyButDinosaurZero) {
    MenuScript::SeedOnCreate();
    MenuScript::SeedOnFirstFrame();
    // The default of -1 tells a missing key from a stored 0, which matters here because 0 is the
    // value seeded for the mode.
    EXPECT_EQ(store.getInt(MyGameprefs::GameMode, -1), 0);
    EXPECT_EQ(store.getInt(MyGameprefs::GameTheme, -1), 1);
    EXPECT_EQ(store.getInt(MyGameprefs::UnLckLevels1, -1), 1);
    EXPECT_EQ(store.getInt(MyGameprefs::UnLckLevels2, -1), 1);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(store.getString(MyGameprefs::dinoKey(i)), "false") << i;
    // Dinosaur 0 has no key at all and still counts as unlocked, while dinosaur 1 is locked by its
    // stored "false". A missing key for 0 must therefore not be read as locked.
    EXPECT_FALSE(store.hasKey(MyGameprefs::dinoKey(0)));
    EXPECT_FALSE(UpgardePage::IsLocked(0));
    EXPECT_TRUE(UpgardePage::IsLocked(1));
}

TEST_F(MenuSeeding, ExistingKeysAreKeptAndAnExistingDino5LeavesTheRestAlone) {
    store.setInt(MyGameprefs::UnLckLevels1, 7);
    store.setInt(MyGameprefs::GameTheme, 2);
    store.setString(MyGameprefs::dinoKey(2), "true");
    // The key of dinosaur 5 doubles as the marker for the later ones: when it exists, 6 to 15 are
    // not written. The missing key 1 is still filled with "false", and key 2 keeps its "true".
    store.setString(MyGameprefs::dinoKey(5), "true");
    MenuScript::SeedOnCreate();
    MenuScript::SeedOnFirstFrame();
    EXPECT_EQ(store.getInt(MyGameprefs::UnLckLevels1), 7);
    EXPECT_EQ(store.getInt(MyGameprefs::GameTheme), 2);
    EXPECT_EQ(store.getString(MyGameprefs::dinoKey(2)), "true");
    EXPECT_EQ(store.getString(MyGameprefs::dinoKey(1)), "false");
    EXPECT_EQ(store.getString(MyGameprefs::dinoKey(5)), "true");
    for (int i = 6; i <= 15; ++i) EXPECT_FALSE(store.hasKey(MyGameprefs::dinoKey(i))) << i;
}

// Neither query takes a theme; both read it from the current store at the call. Theme 7 falls back
// to 1 with its 15 levels. Theme 2 has 10 levels, so its stored unlock count of 40 is cut to 10.
TEST_F(MenuSeeding, ATamperedThemeReadsAsTheCity) {
    store.setInt(MyGameprefs::GameTheme, 7);
    EXPECT_EQ(MenuScript::SavedTheme(), 1);
    EXPECT_EQ(MenuScript::LevelsOfTheme(), 15);
    store.setInt(MyGameprefs::GameTheme, 2);
    store.setInt(MyGameprefs::UnLckLevels2, 40);
    EXPECT_EQ(MenuScript::LevelsOfTheme(), 10);
    EXPECT_EQ(MenuScript::UnlockedOfTheme(), 10);
}
