/*
 * Holds a compile-time table of ten missions and copies the row for CurrentLevel into public
 * fields. CurrentLevel must be set before AssignTask runs; from then on the forest collider
 * compares its own counters with these Count_ fields through myScript and raises TargetCountDone.
 * The time limit also goes straight to the game timer if one has published itself by then.
 */
#include "game/forest/ForestTaskScript.h"

#include "engine/core/Log.h"
#include "game/level/GameTimerHandler.h"

#include <array>

namespace {

// One forest level's mission, as the level table gives it.
struct ForestMission {
    int time = 0;  // seconds
    // The order of these fields is the column order of the table below, which fills them by
    // position. Swapping two counts in one place only would still compile, because the sum check
    // can't tell which kind a number belongs to.
    int stag = 0, zebra = 0, tree = 0, sheep = 0, parasaurolophus = 0;
    int ankylosaurus = 0, stegosaurus = 0, apatosaurus = 0, bear = 0, cow = 0;
    int target = 0;
};

// clang-format off
constexpr std::array<ForestMission, ForestTaskScript::kLevels> kMissions = {{
    //  time stag zeb tree sheep para  anky steg apat bear cow  target
    {   100,  3,   0,   0,   0,   0,    0,   0,   0,   0,   0,    3},
    {   200,  3,   3,   0,   0,   0,    0,   0,   0,   0,   0,    6},
    {   240,  5,   2,   2,   0,   0,    0,   0,   0,   0,   0,    9},
    {   240,  5,   2,   2,   2,   0,    0,   0,   0,   0,   0,   11},
    {   300,  5,   2,   2,   2,   3,    0,   0,   0,   0,   0,   14},
    {   180,  0,   0,   0,   0,   0,    5,   0,   0,   0,   0,    5},
    {   180,  0,   0,   0,   0,   0,    5,   5,   0,   0,   0,   10},
    {   180,  0,   0,   0,   0,   0,    5,   5,   2,   0,   0,   12},
    {   240,  0,   0,   0,   0,   0,    5,   5,   2,   2,   0,   14},
    {   300,  0,   0,   0,   0,   0,    5,   5,   2,   0,   5,   17},
}};
// clang-format on

constexpr bool totalsMatch() {
    // Evaluated by the compiler, so a row that doesn't add up stops the build. Level 5 gives 5 + 2
    // + 2 + 2 + 3 = 14, its target.
    for (const ForestMission& m : kMissions) {
        const int sum = m.stag + m.zebra + m.tree + m.sheep + m.parasaurolophus + m.ankylosaurus + m.stegosaurus +
                        m.apatosaurus + m.bear + m.cow;
        if (sum != m.target) return false;
    }
    return true;
}
static_assert(totalsMatch(), "every forest level's target total is the sum of its requirements");

}  // namespace

void ForestTaskScript::awake() { myScript = this; }

void ForestTaskScript::onDestroy() {
    if (myScript == this) myScript = nullptr;
}

int ForestTaskScript::RequiredSum() const {
    // After AssignTask this equals TargetCount, as the table check guarantees, until a field is
    // changed from elsewhere.
    return Count_Stag + Count_Zebra + Count_Tree + Count_Sheep + Count_Prasaaurolophs + Count_Ankylosaurus +
           Count_Stegosaurus + Count_Apatosaurus + Count_Bear + Count_Cow;
}

void ForestTaskScript::AssignTask() {
    engine::logInfo("forest", "This is Assign Task");
    if (CurrentLevel < 1 || CurrentLevel > kLevels) return;
    // Levels count from 1 and rows from 0, so level 10 reads row 9. The range check above has to
    // come first.
    const ForestMission& m = kMissions[static_cast<std::size_t>(CurrentLevel - 1)];
    if (CurrentLevel == 5) engine::logInfo("forest", "This is 5th Mission");
    LevelTime = m.time;
    // Without a published timer only LevelTime gets the limit, so the timer has to exist before
    // this call.
    if (GameTimerHandler::myScript) GameTimerHandler::myScript->mf_LevelCompleteTimer = static_cast<float>(m.time);
    Count_Stag = m.stag;
    Count_Zebra = m.zebra;
    Count_Tree = m.tree;
    Count_Sheep = m.sheep;
    Count_Prasaaurolophs = m.parasaurolophus;
    Count_Ankylosaurus = m.ankylosaurus;
    Count_Stegosaurus = m.stegosaurus;
    Count_Apatosaurus = m.apatosaurus;
    Count_Bear = m.bear;
    Count_Cow = m.cow;
    // Progress in TargetCountDone is left alone, so a second call changes the goals but not the
    // hits already counted.
    TargetCount = m.target;
}

void ForestTaskScript::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("CurrentLevel", CurrentLevel);
    v.field("Count_Stag", Count_Stag);
    v.field("Count_Zebra", Count_Zebra);
    v.field("Count_Tree", Count_Tree);
    v.field("Count_Sheep", Count_Sheep);
    v.field("Count_Prasaaurolophs", Count_Prasaaurolophs);
    v.field("Count_Ankylosaurus", Count_Ankylosaurus);
    v.field("Count_Stegosaurus", Count_Stegosaurus);
    v.field("Count_Apatosaurus", Count_Apatosaurus);
    v.field("Count_Bear", Count_Bear);
    v.field("Count_Cow", Count_Cow);
    v.field("LevelTime", LevelTime);
    v.field("TargetCount", TargetCount);
    v.field("TargetCountDone", TargetCountDone);
    v.operation("AssignTask", [this] { AssignTask(); });
}

void ForestTaskScript::reflectStatics(engine::FieldVisitor& v) {
    engine::Ref<ForestTaskScript> instance(myScript);
    v.field("myScript", instance);
}
