#pragma once
// The level countdown and its two automatic endings: time up (the level fails) and level complete
// (the latch of the collision handler). Its Is_LevelFail is the game-wide flag that freezes play.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

#include <string>

class GameTimerHandler : public engine::Component {
    ENGINE_COMPONENT(GameTimerHandler)
public:
    static inline GameTimerHandler* myScript = nullptr;

    float mf_LevelCompleteTimer = 180.0f;  // seconds left
    int min = 0;
    int sec = 0;
    engine::Ref<engine::GameObject> Obj;  // carries the PlayArea
    engine::Ref<engine::Text> TimerTxt;
    float gameMode = 0.0f;
    bool Is_LevelFail = false;
    bool Is_Temp1 = false;
    bool tempLevelComplete = false;

    // After a rewarded video that followed a time-up: 60 s more and play on.
    void watchVideoContinue();

    // The display text for a number of seconds left: "MM : SS", red in the last five seconds.
    static std::string FormatTime(float secondsLeft);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    void refreshDisplay();
};
