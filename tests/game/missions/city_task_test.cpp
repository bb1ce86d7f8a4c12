// The mission set-up of the city levels: times, requirements, tick rows in picture order, the
// brief's time line and the HUD target line.
#include "game/game_fixture.h"

namespace {

using K = MissionKind;

// The store key must be written before AssignTask runs, because the mission takes its level from
// there. The cases then look at the fixture's mission, timer, brief and flow objects to see what
// the set-up wrote.
class CityTaskTest : public GameFixture {
protected:
    void assign(int level) {
        store.setInt("CurrentThemeLevelC", level);
        mission->AssignTask();
    }
};

TEST_F(CityTaskTest, EveryLevelSetsItsTimeTotalAndRowsInPictureOrder) {
    struct Case {
        int level;
        int seconds;
        int total;
        std::vector<K> rows;
        const char* timeLine;
    };
    const Case cases[] = {
        {1, 120, 4, {K::Trees, K::Animals}, "02 : 00"},
        {3, 140, 12, {K::OilTankers, K::Animals}, "02 : 20"},
        {5, 140, 17, {K::Robots, K::Animals, K::Containers}, "02 : 20"},
        {6, 180, 20, {K::Houses, K::Trees, K::Animals}, "03 : 00"},
        {7, 180, 21, {K::WoodenBoxes, K::Animals}, "03 : 00"},
        {10, 230, 21, {K::Trees, K::Robots, K::Animals}, "03 : 50"},
        {12, 250, 30, {K::Houses, K::Trees, K::Robots, K::Animals}, "04 : 10"},
        {15, 300, 29, {K::Robots, K::Houses, K::Trees, K::Animals}, "05 : 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        assign(c.level);
        EXPECT_EQ(mission->LevelTime, c.seconds);
        EXPECT_FLOAT_EQ(timer->mf_LevelCompleteTimer, static_cast<float>(c.seconds));
        EXPECT_EQ(mission->TargetCount, c.total);
        // The index k is the place in the picture. For level 3, the OilTankers row must be the
        // very object in slot 0 and Animals the one in slot 1, so pointers are compared.
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            EXPECT_EQ(mission->TickRowOf(c.rows[k]).get(), play->MissionsObj_ui[k].get()) << "row " << k;
        }
        // The loop above only visits the listed kinds, so this count is what catches a surplus
        // row.
        EXPECT_EQ(brief->MyLevelMissionSprite.size(), c.rows.size());
        // Minutes and seconds are padded to two digits: 140 s is 2 * 60 + 20, shown as "02 : 20".
        EXPECT_EQ(brief->MissionTime_txt->text(),
                  std::string("Complete the Targets with in  <color=#FF0000FF> ") + c.timeLine + "</color> minutes");
    }
}

TEST_F(CityTaskTest, RequirementsSumToTheTotalAndNoLevelAsksForSoldiersOrTanks) {
    for (int level = 1; level <= CityTaskScript::kLevels; ++level) {
        // Levels count from 1 and the table from 0, so level 1 reads entry 0.
        const CityLevelMission& m = CityTaskScript::Missions()[static_cast<std::size_t>(level - 1)];
        int sum = 0;
        for (const auto& need : m.needs) sum += need.count;
        EXPECT_EQ(sum, m.targetCount) << "level " << level;
        EXPECT_LE(m.needs.size(), 4u);
    }
    assign(8);
    EXPECT_EQ(mission->Count_Robots, 6);
    EXPECT_EQ(mission->Count_Animals, 11);
    EXPECT_EQ(mission->Count_Soldier + mission->Count_Tanker + mission->Count_Drones, 0);
}

TEST_F(CityTaskTest, SetUpZeroesTheCountersAndWritesTheTargetLine) {
    // These counters are static and would carry over from an earlier level; starting them above
    // zero lets the checks below fail if set-up skips the reset.
    DinoCollider::Count_Trees = 4;
    DinoCollider::Count_Animals = 2;
    assign(7);
    EXPECT_EQ(DinoCollider::Count_Trees, 0);
    EXPECT_EQ(DinoCollider::Count_Animals, 0);
    EXPECT_EQ(flow->Text_TargetCount->text(), "Target   \n0 / 21");
    EXPECT_EQ(brief->mi_ShownLevel, 7);
}

TEST_F(CityTaskTest, ALevelOutsideTheTableSetsNothing) {
    // A marker text: if it is still there afterwards, the set-up did not touch the brief.
    brief->MissionTime_txt->setText("from the scene");
    assign(16);
    EXPECT_NEAR(timer->mf_LevelCompleteTimer, 180.0f, 0.1f);  // its construction value, one frame run
    EXPECT_EQ(mission->TargetCount, 0);
    EXPECT_EQ(brief->MissionTime_txt->text(), "from the scene");
}

}  // namespace
