/*
 * Runs the level clock and decides how a started level ends. While PlayArea reports the game as
 * started, update takes the frame time off the clock, reads the completion latches of the two
 * dinosaur colliders, and calls LevelFailIn or LevelCompleteIn on the PlayArea carried by Obj.
 * Is_LevelFail and Is_Temp1 keep an ending from running again on the next frame, and
 * watchVideoContinue clears both to resume play.
 */
#include "game/level/GameTimerHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Store.h"
#include "game/dino/DinoCollider.h"
#include "game/forest/DinoCollider_F.h"
#include "game/forest/ForestTaskScript.h"
#include "game/level/CityTaskScript.h"
#include "game/level/PlayArea.h"
#include "game/state/MyGameprefs.h"

#include <fmt/format.h>

#include <cmath>

void GameTimerHandler::awake() { myScript = this; }

void GameTimerHandler::onDestroy() {
    // Another instance may already have taken the static pointer in its awake, so only the current
    // owner clears it.
    if (myScript == this) myScript = nullptr;
}

void GameTimerHandler::start() {
    if (TimerTxt) TimerTxt->setText(fmt::format("{:02} : {:02}", min, sec));
    gameMode = static_cast<float>(engine::Store::current().getInt(MyGameprefs::GameMode));
}

std::string GameTimerHandler::FormatTime(float secondsLeft) {
    // Rounding up keeps 00 : 00 off the display until the time is gone: 59.2 gives 60 and shows 01
    // : 00, 5.1 gives 6 and stays plain, 5.0 turns red.
    const int whole = static_cast<int>(std::ceil(secondsLeft));
    const int m = whole / 60;
    const int s = whole % 60;
    if (s > 5 || m > 0) return fmt::format("{:02} : {:02}", m, s);
    return fmt::format("<color=#FF0000FF>{:02} : {:02}</color>", m, s);
}

void GameTimerHandler::update() {
    PlayArea* flow = PlayArea::mYScript;
    const bool started = flow && flow->Is_GameStarted;
    if (mf_LevelCompleteTimer > 0.0f && started && !tempLevelComplete && !Is_LevelFail) {
        mf_LevelCompleteTimer -= engine::Time::deltaTime();
    }
    if (started) {
        // The forest's collider latches its own completion; the countdown ends the level for both.
        const bool complete =
            DinoCollider::Is_LeveComplete || (DinoCollider_F::myScript && DinoCollider_F::myScript->Is_LeveComplete);
        PlayArea* target = Obj ? Obj->getComponent<PlayArea>() : nullptr;
        if ((!complete && mf_LevelCompleteTimer > 0.0f) || Is_LevelFail) {
            CityTaskScript* mission = CityTaskScript::myScript;
            // Reached targets stop the clock through tempLevelComplete, so the time cannot run out
            // before a collider latches completion. Mode 1 is left out and keeps counting down.
            if (mission && mission->TargetCountDone == mission->TargetCount && !Is_LevelFail && gameMode != 1.0f) {
                tempLevelComplete = true;
            }
            const ForestTaskScript* forest = ForestTaskScript::myScript;
            if (forest && forest->TargetCount > 0 && forest->TargetCountDone >= forest->TargetCount && !Is_LevelFail &&
                gameMode != 1.0f) {
                tempLevelComplete = true;
            }
        } else if (!complete) {
            engine::logInfo("timer", "fail Due to  TimeUp");
            PlayArea::FailMsg = "Time Up!";
            if (target) target->LevelFailIn();
            // From the next frame on this flag leads update into the first branch, so the failure
            // runs once.
            Is_LevelFail = true;
        } else if (!Is_Temp1) {
            // Completion wins over an expired clock, because the time-up branch needs complete to
            // be false.
            if (target) target->LevelCompleteIn();
            engine::Store& store = engine::Store::current();
            store.setInt(MyGameprefs::TotalScore, MyGameprefs::addCapped(store.getInt(MyGameprefs::TotalScore),
                                                                         store.getInt(MyGameprefs::LevelScore)));
            Is_Temp1 = true;
        }
    }
    refreshDisplay();
}

void GameTimerHandler::refreshDisplay() {
    const int whole = static_cast<int>(std::ceil(mf_LevelCompleteTimer));
    min = whole / 60;
    sec = whole % 60;
    if (TimerTxt) TimerTxt->setText(FormatTime(mf_LevelCompleteTimer));
}

void GameTimerHandler::watchVideoContinue() {
    if (PlayArea* flow = PlayArea::mYScript) {
        if (flow->PopUpLevelFail && flow->PopUpLevelFail->parent()) flow->PopUpLevelFail->parent()->setActive(false);
    }
    Is_LevelFail = false;
    Is_Temp1 = false;
    // After a time-up the clock stands at or just below zero, so clearing Is_LevelFail without
    // adding time would fail the level again on the next update. A clock at -0.01 becomes 59.99,
    // shown as 01 : 00.
    mf_LevelCompleteTimer += 60.0f;
}

void GameTimerHandler::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("mf_LevelCompleteTimer", mf_LevelCompleteTimer);
    v.field("min", min);
    v.field("sec", sec);
    v.field("Obj", Obj);
    v.field("TimerTxt", TimerTxt);
    v.field("gameMode", gameMode);
    v.field("Is_LevelFail", Is_LevelFail);
    v.field("Is_Temp1", Is_Temp1);
    v.field("tempLevelComplete", tempLevelComplete);
    v.operation("watchVideoContinue", [this] { watchVideoContinue(); });
}
