/*
 * Holds the mission table of the city levels and copies the saved level's row into the scene.
 * TaskIn leads to AssignTask, which reads the level number from the store, fills the requirement
 * fields, the clock and the brief's pictures, and ties each need to a row of the mission panel.
 * RequiredOf and TickRowOf translate a MissionKind into the matching field, so the table itself
 * stays free of field names. GamePlayScript, LevelMissionpage, PlayArea and GameTimerHandler are
 * reached through their static pointers, and each is skipped when null.
 */
#include "game/level/CityTaskScript.h"

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/dino/DinoCollider.h"
#include "game/level/GamePlayScript.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/LevelMissionpage.h"
#include "game/level/PlayArea.h"
#include "game/state/MyGameprefs.h"

#include <fmt/format.h>

#include <cmath>

// Stops the build when a kind is added, because RequiredOf and TickRowOf must learn it as well: a
// kind without its own case there would end up in the animals field.
static_assert(static_cast<int>(MissionKind::Count) == 7, "the mission table knows seven kinds");

// Each row gives the seconds, the needs and the target total. The total is written by hand and
// equals the sum of the row's counts, as in level 5 with 3 + 10 + 4 = 17, so changing a count
// means changing the total too. The order of the needs also matters: the first need takes the
// first panel row and the first picture. The table is built on the first call and shared
// afterwards.
const std::array<CityLevelMission, CityTaskScript::kLevels>& CityTaskScript::Missions() {
    using K = MissionKind;
    // Levels 3 and 6 total the sum of their requirements (12 and 20), so the clock, which stops
    // when the ticks reach the total, stops exactly when the last required target falls.
    static const std::array<CityLevelMission, kLevels> table = {{
        {120, {{K::Trees, 2}, {K::Animals, 2}}, 4},
        {130, {{K::Containers, 5}, {K::Animals, 5}}, 10},
        {140, {{K::OilTankers, 6}, {K::Animals, 6}}, 12},
        {150, {{K::Trees, 8}, {K::Animals, 8}}, 16},
        {140, {{K::Robots, 3}, {K::Animals, 10}, {K::Containers, 4}}, 17},
        {180, {{K::Houses, 5}, {K::Trees, 5}, {K::Animals, 10}}, 20},
        {180, {{K::WoodenBoxes, 8}, {K::Animals, 13}}, 21},
        {190, {{K::Robots, 6}, {K::Animals, 11}}, 17},
        {220, {{K::OilTankers, 6}, {K::Containers, 4}, {K::Animals, 10}}, 20},
        {230, {{K::Trees, 8}, {K::Robots, 3}, {K::Animals, 10}}, 21},
        {250, {{K::WoodenBoxes, 10}, {K::OilTankers, 3}, {K::Animals, 12}}, 25},
        {250, {{K::Houses, 10}, {K::Trees, 5}, {K::Robots, 2}, {K::Animals, 13}}, 30},
        {240, {{K::Containers, 10}, {K::Trees, 5}, {K::Animals, 12}}, 27},
        {300, {{K::OilTankers, 10}, {K::WoodenBoxes, 8}, {K::Animals, 12}}, 30},
        {300, {{K::Robots, 6}, {K::Houses, 6}, {K::Trees, 5}, {K::Animals, 12}}, 29},
    }};
    return table;
}

// Both parts are padded to two digits: 130 seconds reads "02 : 10" and 120 reads "02 : 00". The
// colour tag is part of the string, so the text that shows it has to understand such markup.
std::string CityTaskScript::BriefTimeLine(int seconds) {
    const int whole = static_cast<int>(std::ceil(static_cast<float>(seconds)));
    return fmt::format("Complete the Targets with in  <color=#FF0000FF> {:02} : {:02}</color> minutes", whole / 60,
                       whole % 60);
}

// Returns a reference so that AssignTask can write the count straight into the field. The tanker,
// drone and soldier counts have no MissionKind and cannot be reached from here.
int& CityTaskScript::RequiredOf(MissionKind kind) {
    switch (kind) {
        case MissionKind::Trees:
            return Count_Trees;
        case MissionKind::Containers:
            return Count_Containers;
        case MissionKind::OilTankers:
            return Count_OilTankers;
        case MissionKind::WoodenBoxes:
            return Count_WoodenBox;
        case MissionKind::Houses:
            return Count_House;
        case MissionKind::Robots:
            return Count_Robots;
        case MissionKind::Animals:
        case MissionKind::Count:
            break;
    }
    // Animals lands here by design; Count, which is not a real kind, shares the result so that the
    // function has a field to return in that case too.
    return Count_Animals;
}

// Must stay in step with RequiredOf: a kind that maps to one field there and to another kind's row
// here would tick the wrong line.
engine::Ref<engine::GameObject>& CityTaskScript::TickRowOf(MissionKind kind) {
    switch (kind) {
        case MissionKind::Trees:
            return TickObj_Trees;
        case MissionKind::Containers:
            return TickObj_Containers;
        case MissionKind::OilTankers:
            return TickObj_OilTankers;
        case MissionKind::WoodenBoxes:
            return TickObj_WoodenBox;
        case MissionKind::Houses:
            return TickObj_House;
        case MissionKind::Robots:
            return TickObj_Robots;
        case MissionKind::Animals:
        case MissionKind::Count:
            break;
    }
    return TickObj_Animals;
}

// Loads the number only. The mission is set up by TaskIn, and AssignTask reads the level again, so
// it does not depend on start having run first.
void CityTaskScript::start() { CurrentLevel = engine::Store::current().getInt(MyGameprefs::Current1Level); }

void CityTaskScript::TaskIn() { AssignTask(); }

void CityTaskScript::AssignTask() {
    // A level left from the arena (home, retry) leaves the city-targets latch set; a new level's
    // missions start with the city targets still to do, or its dinosaur would never reach the arena.
    DinoCollider::mb_SimTargetsDone = false;
    TickObj_Soldier = nullptr;
    TickObj_Tanker = nullptr;
    TickObj_Robots = nullptr;
    TickObj_Drone = nullptr;
    TickObj_Animals = nullptr;
    LevelMissionpage* brief = LevelMissionpage::mee;
    // The pictures are appended below and later read by row index. Without this clear, a second
    // assignment would leave the earlier level's pictures in the first places.
    if (brief) brief->MyLevelMissionSprite.clear();
    CurrentLevel = engine::Store::current().getInt(MyGameprefs::Current1Level);
    DinoCollider::ResetCounters();
    engine::logInfo("mission", "--- My Level :::: {}", CurrentLevel);

    // Levels count from 1 and the table from 0, so level 15 reads entry 14. A number outside 1 to
    // 15 skips the table and leaves the time, counts and total as they were.
    if (CurrentLevel >= 1 && CurrentLevel <= kLevels) {
        const CityLevelMission& m = Missions()[static_cast<std::size_t>(CurrentLevel - 1)];
        LevelTime = m.timeSeconds;
        // The clock keeps its own copy of the limit in seconds, so changing LevelTime afterwards
        // would not reach it.
        if (GameTimerHandler::myScript)
            GameTimerHandler::myScript->mf_LevelCompleteTimer = static_cast<float>(LevelTime);
        // Writes only the kinds this level asks for; the other requirement fields are not touched
        // here.
        for (const CityLevelMission::Need& need : m.needs) RequiredOf(need.kind) = need.count;
        TargetCount = m.targetCount;
        const int whole = static_cast<int>(std::ceil(static_cast<float>(LevelTime)));
        // Splits the limit for display: 250 seconds gives min 4 and sec 10.
        min = static_cast<float>(whole / 60);
        sec = static_cast<float>(whole % 60);
        if (brief && brief->MissionTime_txt) brief->MissionTime_txt->setText(BriefTimeLine(LevelTime));
        GamePlayScript* play = GamePlayScript::mee;
        for (std::size_t k = 0; k < m.needs.size(); ++k) {
            // One picture is added per need, so picture k belongs to need k.
            // GamePlayScript::SetMissionData relies on that match when it fills row k.
            if (brief) brief->MyLevelMissionSprite.push_back(brief->PictureOf(m.needs[k].kind));
            // A need beyond the last panel row gets no row assigned. The table asks for up to four
            // kinds (levels 12 and 15), so the panel needs four rows to show them all.
            if (play && k < play->MissionsObj_ui.size()) TickRowOf(m.needs[k].kind) = play->MissionsObj_ui[k];
        }
    } else {
        engine::logWarn("mission", "level {} has no city mission; keeping the scene's time and texts", CurrentLevel);
    }
    if (PlayArea::mYScript && PlayArea::mYScript->Text_TargetCount) {
        PlayArea::mYScript->Text_TargetCount->setText("Target   \n" + std::to_string(TargetCountDone) + " / " +
                                                      std::to_string(TargetCount));
    }
    // Called after the pictures and the time line are in place, and also for a level outside the
    // table.
    if (brief) brief->TasksinLevel(CurrentLevel);
    // Raised last, once the requirements are written, so that code waiting for it does not read
    // half-filled counts.
    TasksAssigned = true;
}

namespace {

// Switches objects on and skips empty references, so a list may have gaps or be empty. Nothing in
// this class switches the radars off again.
void activateAll(const std::vector<engine::Ref<engine::GameObject>>& objects) {
    for (const auto& o : objects) {
        if (o) o->setActive(true);
    }
}

}  // namespace

// The nine radar methods differ only in the list they pass, and each is registered as an operation
// in reflect so that it can be called by name.
void CityTaskScript::EnableGenratorRadars() { activateAll(GenartorRadars); }
void CityTaskScript::EnableBunkRadars() { activateAll(BunkRadars); }
void CityTaskScript::EnableFanRadars() { activateAll(FanRadars); }
void CityTaskScript::EnableStagRadars() { activateAll(stagRadars); }
void CityTaskScript::EnableSheepRadars() { activateAll(SheepRadars); }
void CityTaskScript::EnableZebraRadars() { activateAll(ZebraRadars); }
void CityTaskScript::EnableDinoRadars() { activateAll(DinoRadars); }
void CityTaskScript::EnableBearRadars() { activateAll(BearRadars); }
void CityTaskScript::EnableCowRadars() { activateAll(CowRadars); }

void CityTaskScript::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("CurrentLevel", CurrentLevel);
    v.field("Count_Tanker", Count_Tanker);
    v.field("Count_Drones", Count_Drones);
    v.field("Count_Soldier", Count_Soldier);
    v.field("Count_Robots", Count_Robots);
    v.field("Count_Trees", Count_Trees);
    v.field("Count_Containers", Count_Containers);
    v.field("Count_OilTankers", Count_OilTankers);
    v.field("Count_WoodenBox", Count_WoodenBox);
    v.field("Count_House", Count_House);
    v.field("Count_Animals", Count_Animals);
    v.field("TickObj_Tanker", TickObj_Tanker);
    v.field("TickObj_Drone", TickObj_Drone);
    v.field("TickObj_Soldier", TickObj_Soldier);
    v.field("TickObj_Robots", TickObj_Robots);
    v.field("TickObj_Trees", TickObj_Trees);
    v.field("TickObj_Containers", TickObj_Containers);
    v.field("TickObj_OilTankers", TickObj_OilTankers);
    v.field("TickObj_WoodenBox", TickObj_WoodenBox);
    v.field("TickObj_House", TickObj_House);
    v.field("TickObj_Animals", TickObj_Animals);
    v.field("LevelTime", LevelTime);
    v.field("TargetCount", TargetCount);
    v.field("TargetCountDone", TargetCountDone);
    v.field("TasksAssigned", TasksAssigned);
    v.field("min", min);
    v.field("sec", sec);
    v.field("GenartorRadars", GenartorRadars);
    v.field("BunkRadars", BunkRadars);
    v.field("FanRadars", FanRadars);
    v.field("stagRadars", stagRadars);
    v.field("SheepRadars", SheepRadars);
    v.field("ZebraRadars", ZebraRadars);
    v.field("DinoRadars", DinoRadars);
    v.field("BearRadars", BearRadars);
    v.field("CowRadars", CowRadars);
    v.operation("TaskIn", [this] { TaskIn(); });
    v.operation("AssignTask", [this] { AssignTask(); });
    v.operation("EnableGenratorRadars", [this] { EnableGenratorRadars(); });
    v.operation("EnableBunkRadars", [this] { EnableBunkRadars(); });
    v.operation("EnableFanRadars", [this] { EnableFanRadars(); });
    v.operation("EnableStagRadars", [this] { EnableStagRadars(); });
    v.operation("EnableSheepRadars", [this] { EnableSheepRadars(); });
    v.operation("EnableZebraRadars", [this] { EnableZebraRadars(); });
    v.operation("EnableDinoRadars", [this] { EnableDinoRadars(); });
    v.operation("EnableBearRadars", [this] { EnableBearRadars(); });
    v.operation("EnableCowRadars", [this] { EnableCowRadars(); });
}

void CityTaskScript::reflectStatics(engine::FieldVisitor& v) {
    // The visitor is given a local reference built from the pointer, so a value written through it
    // does not change myScript.
    engine::Ref<CityTaskScript> instance(myScript);
    v.field("myScript", instance);
}
