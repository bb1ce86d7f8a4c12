/*
 * Runs the flow of a level being played: pausing, completion, failure with the offer to watch a
 * video, and the pop-ups, controls and effects around them. Completion and failure happen in
 * stages, with sound and an idle dinosaur first and the page later, through a delayed call. One
 * class serves both city and forest, telling them apart by the active scene's name or by which
 * controller exists. The latch _isLC guards completion, while _isHeathEffected remembers which
 * kind of failure a reward has to undo.
 */
#include "game/level/PlayArea.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Store.h"
#include "engine/tween/Tween.h"
#include "game/ads/AdManager.h"
#include "game/dino/DinoCollider.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/forest/DinoCtrl_F.h"
#include "game/forest/ForestTaskScript.h"
#include "game/frontend/Loading_RS.h"
#include "game/frontend/MenuScript.h"
#include "game/level/CityTaskScript.h"
#include "game/level/FadeInOut.h"
#include "game/level/GameTimerHandler.h"
#include "game/state/MyGameprefs.h"

// The sound is looked up on the object at each call. A missing object or audio source means
// silence, not an error, so scenes may leave these fields unset.
void playSoundOn(const engine::Ref<engine::GameObject>& object) {
    if (!object) return;
    if (auto* source = object->getComponent<engine::AudioSource>()) source->play();
}

void playSound(const engine::Ref<engine::AudioSource>& source) {
    if (source) source->play();
}

namespace {

engine::Store& prefs() { return engine::Store::current(); }

void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

// The fail pop-up's root is the parent of PopUpLevelFail.
engine::GameObject* failPopupRoot(const PlayArea& flow) {
    return flow.PopUpLevelFail ? flow.PopUpLevelFail->parent() : nullptr;
}

// Any scene whose name differs from MainGameScene is handled as the forest by the callers of this
// test.
bool inCityScene() { return engine::Engine::get().scenes().activeScene().name() == MenuScript::MainGameScene; }

// The level being played, as the advertisement manager's page reports give it: the saved city
// level in the city, the saved forest level anywhere else.
int playedLevel() { return prefs().getInt(inCityScene() ? MyGameprefs::Current1Level : MyGameprefs::Current2Level); }

// The target is stored first because the load call itself names only the Loading scene.
void loadThroughLoadingScene(const std::string& target) {
    Loading_RS::levelName = target;
    engine::Engine::get().scenes().loadScene("Loading");
}

}  // namespace

void PlayArea::awake() { mYScript = this; }

void PlayArea::onDestroy() {
    // Cleared only while it still points here, so destroying an old instance cannot wipe out a
    // newer one that has already registered itself.
    if (mYScript == this) mYScript = nullptr;
}

void PlayArea::start() {
    // This flag is static, so a value from an earlier scene would otherwise carry over into this
    // one.
    IsIn_missionComplete = false;
    gameMode = static_cast<float>(prefs().getInt(MyGameprefs::GameMode));
    // The mode is a small stored integer held in a float, so the exact comparison works. Mode 1
    // blanks the target counter.
    if (gameMode == 1.0f && Text_TargetCount) Text_TargetCount->setText("");
    if (Text_ShieldCount) Text_ShieldCount->setText(std::to_string(MyGameprefs::_iShieldCount()));
    if (AdManager::instance) AdManager::instance->RunActions(PageType::InGame, playedLevel(), 0);
}

void PlayArea::PauseClick() {
    playSound(Sound_Button);
    PauseIn();
    // Freezing time belongs to the click. PauseIn by itself shows the page and leaves the game
    // running.
    engine::Time::setTimeScale(0.0f);
}

void PlayArea::PauseIn() { setActive(PausePage, true); }

void PlayArea::PauseOut() {
    // The normal time scale is restored here, so PauseOut also undoes a freeze made by TimeOff.
    engine::Time::setTimeScale(1.0f);
    playSound(Sound_Button);
    setActive(PausePage, false);
}

void PlayArea::TimeOff() { engine::Time::setTimeScale(0.0f); }

void PlayArea::RetryLevel() {
    playSound(Sound_Button);
    // The time scale is global. Retrying from the pause page without this line would carry the
    // zero into the scene being loaded.
    engine::Time::setTimeScale(1.0f);
    loadThroughLoadingScene(engine::Engine::get().scenes().activeScene().name());
}

void PlayArea::HomePage() {
    engine::Time::setTimeScale(1.0f);
    playSound(Sound_Button);
    // Set before the load so that the menu can find it on arrival; RetryLevel, which returns to
    // the same scene, leaves it alone.
    MenuScript::ComingForLevels = true;
    loadThroughLoadingScene("Menu");
}

void PlayArea::MissionCompleteIn() {
    playSoundOn(Sound_LevelComp);
    if (inCityScene() && DinoController::myScript) DinoController::myScript->MakeIdle();
    // The page follows one second after the first sound. Only the page is delayed, since the
    // dinosaur is made idle at once.
    invoke(&PlayArea::MissionUpPopup, 1.0f);
}

void PlayArea::MissionUpPopup() {
    playSoundOn(Sound_LevelComp2);
    // Cleared when the page appears, as LevelUpPopup also does, so the completion flag does not
    // stay set behind it.
    DinoCollider::Is_LeveComplete = false;
    setActive(MissionCompletePage, true);
}

void PlayArea::CloseMissionCompletpage() {
    playSound(Sound_Button);
    IsIn_missionComplete = false;
    setActive(MissionCompletePage, false);
}

void PlayArea::LevelCompleteIn() {
    // A repeated call stops here, so the page, its sounds and the unlock are scheduled once. None
    // of the methods here resets the latch.
    if (_isLC) return;
    DinoCollider::mb_SimTargetsDone = false;
    _isLC = true;
    // No scene test is needed, because whichever controller exists is made idle and a missing one
    // is skipped.
    if (DinoController::myScript) DinoController::myScript->MakeIdle();
    if (DinoCtrl_F::myScript) DinoCtrl_F::myScript->MakeIdle();
    invoke(&PlayArea::LevelUpPopup, 2.0f);
    playSoundOn(Sound_LevelComp);
}

void PlayArea::LevelUpPopup() {
    playSoundOn(Sound_LevelComp2);
    DinoCollider::Is_LeveComplete = false;
    setActive(LevelCompletePage, true);
    // Progress is saved only here and not by showing the page, so activating LevelCompletePage
    // some other way would unlock nothing.
    CheckUnLocks();
}

void PlayArea::CheckUnLocks() {
    if (!inCityScene()) {
        // The forest: completing level N, when N is at least the highest unlocked forest level,
        // unlocks N + 1 (completing level 10 stores 11, as the city's last level stores 16).
        // Replaying an older level changes nothing.
        const ForestTaskScript* forest = ForestTaskScript::myScript;
        // A level below 1 means no real forest level is set, and nothing is saved for it.
        if (!forest || forest->CurrentLevel < 1) return;
        engine::Store& store = prefs();
        if (forest->CurrentLevel >= store.getInt(MyGameprefs::UnLckLevels2)) {
            store.setInt(MyGameprefs::UnLckLevels2, forest->CurrentLevel + 1);
        }
        return;
    }
    CityTaskScript* mission = CityTaskScript::myScript;
    if (!mission) return;
    engine::Store& store = prefs();
    // The city unlocks only on an exact match: with 5 stored, completing 5 stores 6, and replaying
    // 3 leaves 5. The new value is built from the saved Current1Level, so that has to agree with
    // the mission's CurrentLevel.
    if (mission->CurrentLevel == store.getInt(MyGameprefs::UnLckLevels1)) {
        store.setInt(MyGameprefs::UnLckLevels1, store.getInt(MyGameprefs::Current1Level) + 1);
    }
}

void PlayArea::makeFailForce() {
    GameTimerHandler* timer = GameTimerHandler::myScript;
    // A failure already raised is not raised again. The check depends on the timer; without one,
    // each call goes through.
    if (timer && timer->Is_LevelFail) return;
    engine::logInfo("flow", "----- Health BAsed");
    if (timer) timer->Is_LevelFail = true;
    // Must be set before LevelFailIn, which chooses its message by this flag.
    _isHeathEffected = true;
    LevelFailIn();
    if (timer) timer->Is_Temp1 = true;
}

// Shared by both kinds of failure. It only opens the offer; the final fail page waits until
// CloseTimePop is called.
void PlayArea::LevelFailIn() {
    playSoundOn(Sound_LevelFail);
    if (inCityScene()) {
        if (DinoController::myScript) DinoController::myScript->MakeIdle();
    } else if (DinoCtrl_F::myScript) {
        DinoCtrl_F::myScript->MakeIdle();
    }
    // The parent is switched on as well, since an object under an inactive parent would stay
    // hidden.
    if (engine::GameObject* root = failPopupRoot(*this)) root->setActive(true);
    setActive(PopUpLevel2Fail, true);
    if (Failmsg_txt) Failmsg_txt->setText(_isHeathEffected ? "Watch Video to Get Health" : "Watch Video to Get Time");
}

void PlayArea::ResumeGamePlay() {
    // Without an advertisement manager the offer shows no video and the pop-up stays until the
    // player gives up. A video closed early changes nothing: the pop-up stays and offers it again.
    if (!AdManager::instance) {
        engine::logInfo("flow", "no advertisement manager: the watch-video offer has nothing to show");
        return;
    }
    // The video may end after this object is gone, so the callback holds a reference and tests it
    // before resuming.
    engine::Ref<PlayArea> self(this);
    AdManager::instance->ShowRewardVideoWithCallback([self](bool rewarded) {
        if (rewarded && self) self->ResumeAfterReward();
    });
}

// Takes the same path as a rewarded video, without showing one.
void PlayArea::DummyResume() { ResumeAfterReward(); }

void PlayArea::ResumeAfterReward() {
    // A time failure resumes through the timer, a health failure through the dinosaur controller.
    // The flag is cleared after the second so that a later timeout offers time and not health.
    if (!_isHeathEffected) {
        if (GameTimerHandler::myScript) GameTimerHandler::myScript->watchVideoContinue();
    } else {
        if (DinoController::myScript) DinoController::myScript->Call_VideoSuccessEvent();
        _isHeathEffected = false;
    }
}

void PlayArea::CloseTimePop() {
    playSound(Sound_Button);
    // The player has given up the offer. The final page follows one second later.
    invoke(&PlayArea::LevelFailPopUp, 1.0f);
}

void PlayArea::LevelFailPopUp() {
    DinoCollider::mb_SimTargetsDone = false;
    playSoundOn(Sound_LevelFail2);
    // Hiding the parent takes down the offer before the final page replaces it.
    if (engine::GameObject* root = failPopupRoot(*this)) root->setActive(false);
    setActive(LevelFailPage, true);
    if (AdManager::instance) AdManager::instance->RunActions(PageType::LF, playedLevel(), MyGameprefs::coinBalance());
}

void PlayArea::TimesUpIn() { playSoundOn(Sound_TimeUp); }

void PlayArea::EnableShieldPower() {
    const int stock = MyGameprefs::_iShieldCount();
    // An empty stock ends the call, so the saved count cannot go below zero. With 3 in stock, 2 is
    // saved and shown.
    if (stock <= 0) return;
    MyGameprefs::_iShieldCount(stock - 1);
    if (Text_ShieldCount) Text_ShieldCount->setText(std::to_string(stock - 1));
    if (DinoController::myScript && DinoController::myScript->MainDino_player) {
        DinoController::myScript->MainDino_player->Set_ShieldPower();
    }
}

void PlayArea::Check_ShootingControls(bool enable) {
    for (const auto& o : mg_ShootingControls) setActive(o, enable);
    // The normal controls are switched on whichever way the shooting controls go, so this call
    // never leaves the player without them.
    Check_NormalControls(true);
    Call_FadeEffect();
}

void PlayArea::Check_NormalControls(bool enable) {
    for (const auto& o : mg_NormalControls) setActive(o, enable);
    // Fast running is withdrawn on every call, whether the controls are being shown or hidden.
    if (DinoController::myScript) DinoController::myScript->_canRunFast = false;
}

void PlayArea::Show_GunActivate() {
    setActive(mg_GunActivatePopup, true);
    startRoutine(gunCountdown());
}

// Runs in steps while the game goes on: the text changes at about 0.1, 1.1, 2.1 and 3.1 seconds,
// and the guns come on with the last change. References are tested again after each wait, because
// objects may have gone in the meantime.
engine::Routine PlayArea::gunCountdown() {
    co_await engine::WaitSeconds{0.1f};
    if (Text_Timer) Text_Timer->setText("3 sec");
    co_await engine::WaitSeconds{1.0f};
    if (Text_Timer) Text_Timer->setText("2 sec");
    co_await engine::WaitSeconds{1.0f};
    if (Text_Timer) Text_Timer->setText("1 sec");
    co_await engine::WaitSeconds{1.0f};
    if (Text_Timer) Text_Timer->setText("0 sec");
    setActive(mg_GunActivatePopup, false);
    if (DinoController::myScript && DinoController::myScript->MainDino_player) {
        DinoController::myScript->MainDino_player->GunsStatus(true);
    }
    // The shooting help appears only while the saved city level is 1.
    if (prefs().getInt(MyGameprefs::Current1Level) == 1) ShowShootingHelp(true);
}

void PlayArea::ShowShootingHelp(bool show) { setActive(mg_ShooyingHelp, show); }

void PlayArea::Show_Help() { setActive(mg_HelpObj, true); }

void PlayArea::Call_HintObj() {
    setActive(mg_HintObj, true);
    if (mg_ContinueHint) {
        // The button waits 1.5 seconds and then springs to full size in 0.25, so it is complete
        // about 1.75 seconds after the hint opens.
        engine::Tween::scale(mg_ContinueHint.get(), glm::vec3(1.0f), 0.25f)
            .setDelay(1.5f)
            .setEase(engine::Ease::Spring);
    }
}

void PlayArea::HintClose() {
    setActive(mg_HintObj, false);
    // Closing the hint marks the game as started, just as the brief's continue button does.
    Is_GameStarted = true;
}

void PlayArea::Call_FadeEffect() {
    if (mg_FadeObj) {
        // The object needs a FadeInOut component; without it the call does nothing. The blood
        // effect works the same way with a smaller value.
        if (auto* fade = mg_FadeObj->getComponent<FadeInOut>()) fade->Call_Fade(0.25f);
    }
}

void PlayArea::Call_BloodEffect() {
    if (mg_BloodEffect) {
        if (auto* fade = mg_BloodEffect->getComponent<FadeInOut>()) fade->Call_Fade(0.1f);
    }
}

void PlayArea::Call_FBShare() {
    if (AdManager::instance) AdManager::instance->FacebookShare(0);
}

void PlayArea::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Is_GameStarted", Is_GameStarted);
    v.field("gameMode", gameMode);
    v.field("_isLC", _isLC);
    v.field("_isHeathEffected", _isHeathEffected);
    v.field("Text_TargetCount", Text_TargetCount);
    v.field("Text_ShieldCount", Text_ShieldCount);
    v.field("Text_Timer", Text_Timer);
    v.field("Failmsg_txt", Failmsg_txt);
    v.field("PopUpLevelFail", PopUpLevelFail);
    v.field("PopUpLevel2Fail", PopUpLevel2Fail);
    v.field("LevelCompletePage", LevelCompletePage);
    v.field("LevelFailPage", LevelFailPage);
    v.field("PausePage", PausePage);
    v.field("MissionCompletePage", MissionCompletePage);
    v.field("mg_ShootingControls", mg_ShootingControls);
    v.field("mg_NormalControls", mg_NormalControls);
    v.field("mg_BtnFlammer", mg_BtnFlammer);
    v.field("mg_GunActivatePopup", mg_GunActivatePopup);
    v.field("mg_HelpObj", mg_HelpObj);
    v.field("mg_ShooyingHelp", mg_ShooyingHelp);
    v.field("mg_HintObj", mg_HintObj);
    v.field("mg_ContinueHint", mg_ContinueHint);
    v.field("mg_FadeObj", mg_FadeObj);
    v.field("mg_BloodEffect", mg_BloodEffect);
    v.field("Sound_TimeUp", Sound_TimeUp);
    v.field("Sound_LevelComp", Sound_LevelComp);
    v.field("Sound_LevelComp2", Sound_LevelComp2);
    v.field("Sound_LevelFail", Sound_LevelFail);
    v.field("Sound_LevelFail2", Sound_LevelFail2);
    v.field("Sound_Blast1", Sound_Blast1);
    v.field("Sound_Blast2", Sound_Blast2);
    v.field("Sound_Human", Sound_Human);
    v.field("Sound_Button", Sound_Button);
    v.operation("PauseClick", [this] { PauseClick(); });
    v.operation("PauseIn", [this] { PauseIn(); });
    v.operation("PauseOut", [this] { PauseOut(); });
    v.operation("TimeOff", [this] { TimeOff(); });
    v.operation("RetryLevel", [this] { RetryLevel(); });
    v.operation("HomePage", [this] { HomePage(); });
    v.operation("MissionCompleteIn", [this] { MissionCompleteIn(); });
    v.operation("MissionUpPopup", [this] { MissionUpPopup(); });
    v.operation("CloseMissionCompletpage", [this] { CloseMissionCompletpage(); });
    v.operation("LevelCompleteIn", [this] { LevelCompleteIn(); });
    v.operation("LevelUpPopup", [this] { LevelUpPopup(); });
    v.operation("CheckUnLocks", [this] { CheckUnLocks(); });
    v.operation("makeFailForce", [this] { makeFailForce(); });
    v.operation("LevelFailIn", [this] { LevelFailIn(); });
    v.operation("ResumeGamePlay", [this] { ResumeGamePlay(); });
    v.operation("DummyResume", [this] { DummyResume(); });
    v.operation("CloseTimePop", [this] { CloseTimePop(); });
    v.operation("LevelFailPopUp", [this] { LevelFailPopUp(); });
    v.operation("TimesUpIn", [this] { TimesUpIn(); });
    v.operation("EnableShieldPower", [this] { EnableShieldPower(); });
    // Switches arrive from the visitor as numbers: zero means off and any other value means on.
    v.operation("Check_ShootingControls", [this](double on) { Check_ShootingControls(on != 0.0); });
    v.operation("Check_NormalControls", [this](double on) { Check_NormalControls(on != 0.0); });
    v.operation("Show_GunActivate", [this] { Show_GunActivate(); });
    v.operation("ShowShootingHelp", [this](double on) { ShowShootingHelp(on != 0.0); });
    v.operation("Show_Help", [this] { Show_Help(); });
    v.operation("Call_HintObj", [this] { Call_HintObj(); });
    v.operation("HintClose", [this] { HintClose(); });
    v.operation("Call_FadeEffect", [this] { Call_FadeEffect(); });
    v.operation("Call_BloodEffect", [this] { Call_BloodEffect(); });
    v.operation("Call_FBShare", [this] { Call_FBShare(); });
}

// Static fields are declared apart from the instance's own, since they exist even when no PlayArea
// does.
void PlayArea::reflectStatics(engine::FieldVisitor& v) {
    v.field("IsIn_missionComplete", IsIn_missionComplete);
    v.field("FailMsg", FailMsg);
}
