#pragma once
// The screen flow of the game scene: pause, retry and home, the mission-complete stage, level
// complete, the fail pop-up with its offer to continue, the level-fail page, and the small HUD
// services other components call (controls switching, gun countdown, hint, shield, fade, flash,
// sounds).
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

class PlayArea : public engine::Component {
    ENGINE_COMPONENT(PlayArea)
public:
    static inline PlayArea* mYScript = nullptr;
    // True while a mission-complete stage is shown; enemies hold their fire.
    static inline bool IsIn_missionComplete = false;
    // Reason of the last failure ("Time Up!").
    static inline std::string FailMsg;

    bool Is_GameStarted = false;
    float gameMode = 0.0f;
    bool _isLC = false;
    bool _isHeathEffected = false;

    engine::Ref<engine::Text> Text_TargetCount;
    engine::Ref<engine::Text> Text_ShieldCount;
    engine::Ref<engine::Text> Text_Timer;
    engine::Ref<engine::Text> Failmsg_txt;
    engine::Ref<engine::GameObject> PopUpLevelFail;
    engine::Ref<engine::GameObject> PopUpLevel2Fail;
    engine::Ref<engine::GameObject> LevelCompletePage;
    engine::Ref<engine::GameObject> LevelFailPage;
    engine::Ref<engine::GameObject> PausePage;
    engine::Ref<engine::GameObject> MissionCompletePage;
    std::vector<engine::Ref<engine::GameObject>> mg_ShootingControls;
    std::vector<engine::Ref<engine::GameObject>> mg_NormalControls;
    engine::Ref<engine::GameObject> mg_BtnFlammer;
    engine::Ref<engine::GameObject> mg_GunActivatePopup;
    engine::Ref<engine::GameObject> mg_HelpObj;
    engine::Ref<engine::GameObject> mg_ShooyingHelp;
    engine::Ref<engine::GameObject> mg_HintObj;
    engine::Ref<engine::GameObject> mg_ContinueHint;
    engine::Ref<engine::GameObject> mg_FadeObj;
    engine::Ref<engine::GameObject> mg_BloodEffect;
    engine::Ref<engine::GameObject> Sound_TimeUp;
    engine::Ref<engine::GameObject> Sound_LevelComp;
    engine::Ref<engine::GameObject> Sound_LevelComp2;
    engine::Ref<engine::GameObject> Sound_LevelFail;
    engine::Ref<engine::GameObject> Sound_LevelFail2;
    engine::Ref<engine::AudioSource> Sound_Blast1;
    engine::Ref<engine::AudioSource> Sound_Blast2;
    engine::Ref<engine::AudioSource> Sound_Human;
    engine::Ref<engine::AudioSource> Sound_Button;

    void PauseClick();
    void PauseIn();
    void PauseOut();
    void TimeOff();
    void RetryLevel();
    void HomePage();
    void MissionCompleteIn();
    void MissionUpPopup();
    void CloseMissionCompletpage();
    void LevelCompleteIn();
    void LevelUpPopup();
    void CheckUnLocks();
    void makeFailForce();
    void LevelFailIn();
    void ResumeGamePlay();
    void DummyResume();
    void CloseTimePop();
    void LevelFailPopUp();
    void TimesUpIn();
    void EnableShieldPower();
    void Check_ShootingControls(bool enable);
    void Check_NormalControls(bool enable);
    void Show_GunActivate();
    void ShowShootingHelp(bool show);
    void Show_Help();
    void Call_HintObj();
    void HintClose();
    void Call_FadeEffect();
    void Call_BloodEffect();
    void Call_FBShare();

    void awake() override;
    void start() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);

private:
    // The rewarded view came back: continue after a time-up or a health failure.
    void ResumeAfterReward();
    engine::Routine gunCountdown();
};

// Plays the audio source on an object, if both exist.
void playSoundOn(const engine::Ref<engine::GameObject>& object);
void playSound(const engine::Ref<engine::AudioSource>& source);
