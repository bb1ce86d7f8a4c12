/*
 * Runs the start-up of the game and decides when advertisements are requested and shown. On start
 * the manager offers the welcome gift or schedules the menu, then sets both rotations to their
 * first usable slot. Pages report through RunActions, which preloads through AdController and
 * schedules ShowAd, while rewarded videos come in through their own two entry points.
 * Interstitials and rewarded videos keep separate positions, each moved on by advanceRotation
 * after a show request, and only interstitials are held back by LastAdShownTime plus AdDelay.
 * Results come back through VideoWatchedSuccessfully, and most calls to other objects are skipped
 * when their instance is null.
 */
#include "game/ads/AdManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Store.h"
#include "game/ads/AdController.h"
#include "game/ads/AdPlatform.h"
#include "game/ads/CallbacksController.h"
#include "game/ads/CoinsAddedPopUp.h"
#include "game/ads/LCMoreGames.h"
#include "game/ads/MenuAdPage.h"
#include "game/ads/RatePage.h"
#include "game/ads/SharePage.h"
#include "game/ads/SocialBtnsController.h"
#include "game/ads/ToastWidget.h"
#include "game/ads/WelcomeGiftPage.h"
#include "game/services/XMLReader.h"

#include <algorithm>

namespace {

// Asks for the current store at each use instead of keeping a reference, so a change of the
// current store takes effect at the next read or write.
engine::Store& prefs() { return engine::Store::current(); }

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The maker's pages opened by the social buttons.
constexpr char kFacebookPage[] = "https://www.facebook.com/dinostomp";
constexpr char kYoutubePage[] = "https://www.youtube.com/@dinostomp";
constexpr char kTwitterPage[] = "https://twitter.com/dinostomp";
constexpr char kInstagramPage[] = "https://www.instagram.com/dinostomp";

}  // namespace

void AdManager::awake() {
    instance = this;
    // Puts the last show one full gap in the past: with AdDelay 90 this is -90, so ShowAd computes
    // -90 + 90 = 0 and allows an interstitial from the start. It uses the AdDelay held at this
    // moment; raising only AdDelay to 120 afterwards would move the first allowed time to 30.
    LastAdShownTime = static_cast<float>(-AdDelay);
    MenuAdUrl = std::string(menuAdPathFor(Game_Category));
}

void AdManager::onDestroy() {
    // Clears the pointer only while it still refers to this object, so destroying an older manager
    // does not disconnect a newer one that has already registered itself in awake.
    if (instance == this) instance = nullptr;
}

void AdManager::start() {
    if (Loading) Loading->setActive(true);
    // Hides the overlay again at once and brings it back only on the path that opens the menu, so
    // the welcome gift page is not covered by it.
    LoadFirstScene();
    gameObject().setName("AdManager");
    // Needed before the first show: until the positions leave -1, both ShowAd and
    // showRewardVideoAtPosition refuse to do anything.
    SetInitialAdIndex();
}

void AdManager::update() {
    // Scene loads are seen on the first frame of the new scene: the active scene changed.
    engine::Scene& scene = engine::Engine::get().scenes().activeScene();
    // A change of either address or name counts as a load, because a new scene may reuse the old
    // one's address or carry the same name. m_seenScene starts as null, so the first frame reports
    // the start-up scene as well.
    if (&scene == m_seenScene && scene.name() == m_seenSceneName) return;
    m_seenScene = &scene;
    m_seenSceneName = scene.name();
    onSceneLoaded(scene.buildIndex());
}

void AdManager::onSceneLoaded(int buildIndex) {
    engine::logInfo("ads", "scene \"{}\" loaded (single), build index {}", m_seenSceneName, buildIndex);
    if (buildIndex != 0 && WelcomeGiftPage::instance && WelcomeGiftPage::instance->isShowing()) {
        // Another scene was loaded past the start-up (the console's load): the start-up sequence is
        // over, and the gift goes unclaimed rather than covering that scene.
        engine::logInfo("ads", "start-up left while the welcome gift showed; the gift is not claimed");
        WelcomeGiftPage::instance->gameObject().setActive(false);
    }
    // The start-up's cover stays only until the start-up scene is left, whichever scene comes next
    // (the menu, or another one loaded from the console), so it never lies over that scene.
    if (buildIndex != 0 && Loading) Loading->setActive(false);
    // Build index 1 is the scene openMenuRoutine loads; the rest applies to the menu alone.
    if (buildIndex != 1) return;
    // Opens the house advertisement at most once in this manager's life, since IsMenuAdOpened is
    // not reset here. If the picture has not arrived by the time the menu loads, the flag stays
    // false and a later return to the menu tries again.
    if (slotOn(0) && !menuAdImg.empty() && !IsMenuAdOpened && MenuAdPage::instance) {
        MenuAdPage::instance->Open();
        IsMenuAdOpened = true;
    }
}

bool AdManager::slotOn(int slot) const {
    // The range check has to come before the casts, because a negative slot would turn into a huge
    // index.
    if (slot < 0 || slot >= static_cast<int>(AdInPages.size())) return false;
    // A slot is on only when it holds its own number, not just any value other than 0. The
    // defaults {1, 0, 0, 4, 0, 6} switch on slots 0, 3 and 5; a 1 in slot 3 would leave it off, as
    // that slot needs 4.
    return AdInPages[static_cast<std::size_t>(slot)] == kAdInPagesOn[static_cast<std::size_t>(slot)];
}

// ---- Start-up ----

void AdManager::LoadFirstScene() {
    engine::logInfo("ads", "------- LoadFirstScene");
    if (Loading) Loading->setActive(false);
    if (!prefs().hasKey("IsGotWelcomeGift")) {
        engine::logInfo("ads", "------Give welcome gift");
        // Written before the page opens, so the gift is offered once whether or not it is claimed,
        // and the next call of LoadFirstScene goes on to the menu.
        prefs().setString("IsGotWelcomeGift", "true");
        if (WelcomeGiftPage::instance) {
            WelcomeGiftPage::instance->Open();
            // Leaves the menu unopened and no routine waiting; a later call has to continue the
            // start-up.
            return;
        }
        engine::logWarn("ads", "no welcome gift page in the start-up scene; opening the menu");
    }
    if (IsMenuLoaded) return;
    engine::logInfo("ads", "------OpenMenuScene");
    if (Loading) Loading->setActive(true);
    // No house image can come without a configuration download under way: no reason to wait for it.
    if (XMLReader::instance && !XMLReader::ServerUrl().empty() && isWifi_OR_Data_Availble()) HouseImageExpected = true;
    // Waits only while a picture is expected and still missing. The configuration reader may call
    // OpenMenuScene sooner with a shorter wait; the routine still waiting here then finds
    // IsMenuLoaded set and ends.
    OpenMenuScene(menuAdImg.empty() && HouseImageExpected ? 8.0f : 0.0f, false);
}

void AdManager::OpenMenuScene(float waitTime, bool IsFromXml) { startRoutine(openMenuRoutine(waitTime, IsFromXml)); }

engine::Routine AdManager::openMenuRoutine(float waitTime, bool IsFromXml) {
    if (waitTime > 0.0f) co_await engine::WaitSeconds{waitTime};
    // Checked after the wait, not before it, because several of these routines can be pending at
    // once and the first to finish opens the menu.
    if (IsMenuLoaded) co_return;
    engine::SceneManager& scenes = engine::Engine::get().scenes();
    // A load that is already pending counts as having left the start-up scene, even though the
    // active scene still has index 0; without this test the menu would be requested on top of it.
    if (scenes.hasPendingLoad() || scenes.activeScene().buildIndex() != 0) {
        // Something else already took the game past the start-up scene (the console's load).
        engine::logInfo("ads", "start-up left already; the menu is not opened from it");
        co_return;
    }
    engine::logInfo("ads", "-------- CallToOpenMenuScene IsFromXml={}", IsFromXml);
    scenes.loadScene(1);
    // Set as soon as the load is requested, so another waiting routine does not request it again.
    IsMenuLoaded = true;
}

// ---- Rotations ----

void AdManager::SetInitialAdIndex() {
    engine::logInfo("ads", "---- SetInitialAdIndex");
    // Starting from -1 makes the first advance land on slot 0. This is also the call to make after
    // the lists are replaced, since an old position may point past the end or at an empty slot.
    AdIndexAtRAdsList = -1;
    AdIndexAtVideoRAdsList = -1;
    RotationAdCheckCount = 0;
    advanceRotation(RotationAdsList, AdIndexAtRAdsList, RotationAdCheckCount);
    RotationVideoAdCheckCount = 0;
    advanceRotation(RotationVideoAdsList, AdIndexAtVideoRAdsList, RotationVideoAdCheckCount);
}

void AdManager::advanceRotation(const std::vector<int>& list, int& position, int& stepCount) {
    if (list.empty()) return;  // nothing to rotate over; the position stays where it is (below 0 at start)
    const int n = static_cast<int>(list.size());
    // Moves at least one slot, then goes on while the slot holds 0. From position 0, {1, 0, 3}
    // steps to 1, finds it empty and stops at 2. With {0, 0, 0} the limit of 3 steps ends the loop
    // on an empty slot, whose code 0 shows nothing. Callers must set stepCount to 0 first, or the
    // limit is reached too early.
    do {
        ++stepCount;
        // Also brings a position beyond the end back to 0, as happens when a shorter list replaces
        // the one it was counted in.
        position = position + 1 >= n ? 0 : position + 1;
        // Catches positions below -1, which one step would leave negative and unusable as an
        // index.
        if (position < 0) position = 0;
    } while (list[static_cast<std::size_t>(position)] == 0 && stepCount < 3);
}

// ---- Pages ----

void AdManager::RunActions(PageType CurrentPage, int LvlNo, int score) {
    engine::logInfo("ads", "----- RunActions pageType={}", pageTypeName(CurrentPage));
    switch (CurrentPage) {
        case PageType::Menu:
            if (gameServices) gameServices->CheckAutoSignIn();
            // The menu requests the interstitial for the level and dinosaur pages, which only
            // schedule the show. InGame does the same for the three end-of-level slots, giving the
            // network the time between the pages to load.
            if (slotOn(1) || slotOn(2)) RequestAd();
            RequestRewardVideo();
            break;
        case PageType::LvlSelection:
            RequestRewardVideo();
            if (slotOn(1)) invoke(&AdManager::ShowAd, LsAdDelay);
            break;
        case PageType::Upgrade:
            RequestRewardVideo();
            if (slotOn(2)) invoke(&AdManager::ShowAd, LsAdDelay);
            break;
        case PageType::InGame:
            RequestRewardVideo();
            if (slotOn(3) || slotOn(4) || slotOn(5)) RequestAd();
            break;
        case PageType::LC:
            // Becomes true when a pop-up is scheduled, which is PopUpDelayTime seconds before it
            // appears. LvlNo and score are used by this page type only.
            isPopUpOpened = CheckAndDisplayPopUp(LvlNo);
            if (slotOn(3)) invoke(&AdManager::ShowAd, LcAdDelay);
            UnlockAchievements(LvlNo);
            if (score > 0) SubmitScore(score);
            break;
        case PageType::LF:
            if (slotOn(5)) invoke(&AdManager::ShowAd, LfAdDelay);
            break;
        case PageType::PreLF:
            if (slotOn(4)) invoke(&AdManager::ShowAd, PreLfAdDelay);
            break;
    }
}

void AdManager::RequestAd() {
    if (!isWifi_OR_Data_Availble()) return;
    // Drops a delayed request that is still waiting, so several pages reporting within the same
    // gap leave one request and not one for each page.
    cancelInvoke(&AdManager::RequestAdWithDelay);
    const float now = static_cast<float>(engine::Time::time());
    const float allowedAt = LastAdShownTime + static_cast<float>(AdDelay);
    // Inside the gap the request waits for half of the time left. With the last show at 60,
    // AdDelay 90 and the time at 100, showing is allowed from 150 and the request goes out after
    // 25 seconds, at 125, leaving 25 seconds to load.
    if (now < allowedAt)
        invoke(&AdManager::RequestAdWithDelay, (allowedAt - now) * 0.5f);
    else
        RequestAdWithDelay();
}

void AdManager::RequestAdWithDelay() {
    // The position is read here and not in RequestAd, so a rotation that moved during the delay
    // preloads for the network that is now due.
    AdController* ads = AdController::instance;
    if (!ads) return;
    const std::vector<int>& list = RotationAdsList;
    const bool atValid = AdIndexAtRAdsList >= 0 && AdIndexAtRAdsList < static_cast<int>(list.size());
    const int c = atValid ? list[static_cast<std::size_t>(AdIndexAtRAdsList)] : 0;
    // Preloads only for the network at the current position. With {1, 2, 3}, position 0 preloads
    // network 1, position 1 preloads network 2, and position 2 preloads neither.
    if (list.size() >= 2 && list[1] != 0 && c == 2) ads->PreloadNetwork2Interstitial();
    if (!list.empty() && list[0] != 0 && c == 1) ads->PreloadNetwork1Interstitial();
    // Network 3 has no preload call here; it is enabled as soon as its code is anywhere in the
    // list, whatever the position.
    if (contains(list, 3)) ads->Network3InterstitialsEnabled = true;
}

void AdManager::ShowAd() {
    const float now = static_cast<float>(engine::Time::time());
    const float allowedAt = LastAdShownTime + static_cast<float>(AdDelay);
    const int count = static_cast<int>(RotationAdsList.size());
    const bool atValid = AdIndexAtRAdsList >= 0 && AdIndexAtRAdsList < count;
    const int code = atValid ? RotationAdsList[static_cast<std::size_t>(AdIndexAtRAdsList)] : 0;
    engine::logInfo("ads", "------------ Show Ad ----------- AdIndexAtRAdsList={}", AdIndexAtRAdsList);
    engine::logInfo("ads", "ShowAd time={} ReqTime To AdDisplay={} :::Adindex={} :::AdType={} :::count={}", now,
                    allowedAt, AdIndexAtRAdsList, code, count);
    // An early call is dropped, not postponed: nothing is scheduled for when the gap ends, and the
    // rotation stays where it is. The same message covers a wait that is not over and a position
    // outside the list.
    if (!(atValid && now >= allowedAt)) {
        engine::logError("ads", "------- Wait for addelay or Ads Not Activated");
        return;
    }
    AdController* ads = AdController::instance;
    switch (code) {
        case 1:
            if (ads) ads->ShowNetwork1Interstitial();
            break;
        case 2:
            if (ads) ads->ShowNetwork2Interstitial();
            break;
        case 3:
            if (ads) ads->ShowNetwork3Interstitial();
            break;
        default:
            engine::logError("ads", "----------- Ads Not Activated");
            break;
    }
    // The gap restarts and the rotation moves on for each request that gets this far, whether or
    // not an advertisement appeared, because the Show calls return no result.
    LastAdShownTime = now;
    RotationAdCheckCount = 0;
    advanceRotation(RotationAdsList, AdIndexAtRAdsList, RotationAdCheckCount);
}

void AdManager::RequestRewardVideo() {
    AdController* ads = AdController::instance;
    if (!ads) return;
    // Does not depend on the rotation position, unlike the interstitial preload, and calls once
    // for each slot holding 2. Network 1 gets no preload call from here.
    for (int code : RotationVideoAdsList)
        if (code == 2) ads->PreloadNetwork2RewardedVideo();
    if (contains(RotationVideoAdsList, 3)) ads->Network3RewardedEnabled = true;
}

void AdManager::ShowRewardVideo(int coins, RewardType type) {
    engine::logInfo("ads", "------------ ShowRewardVideo Ad ----------- AdIndexAtVideoRAdsList={}",
                    AdIndexAtVideoRAdsList);
    // Stored before the video is shown, because VideoWatchedSuccessfully passes on only whether
    // the reward was earned, not the amount or type.
    VideoRewardCoins = coins;
    VideoRewardType = type;
    showRewardVideoAtPosition();
}

void AdManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
    engine::logInfo("ads", "------------ ShowRewardVideoWithCallback Ad ----------- AdIndexAtVideoRAdsList={}",
                    AdIndexAtVideoRAdsList);
    // Has to be in place before the show call, since the result is delivered to whatever callback
    // is held when the video closes.
    RewardSuccessEvent = std::move(SuccessCallback);
    showRewardVideoAtPosition();
}

void AdManager::showRewardVideoAtPosition() {
    const int count = static_cast<int>(RotationVideoAdsList.size());
    // Returns without advancing: there is either no list or no starting position yet. This path
    // does not look at LastAdShownTime, so a rewarded video is not held back by the gap between
    // interstitials.
    if (AdIndexAtVideoRAdsList < 0 || count == 0) return;
    // A position past the end (the list was replaced by a shorter one) shows nothing but still moves on.
    const int code =
        AdIndexAtVideoRAdsList < count ? RotationVideoAdsList[static_cast<std::size_t>(AdIndexAtVideoRAdsList)] : 0;
    AdController* ads = AdController::instance;
    if (ads) {
        // Code 0 matches none of these, so an empty slot or a position past the end shows nothing,
        // and the advance below still moves to a usable slot.
        if (code == 1) ads->ShowNetwork1RewardedVideo();
        if (code == 2) ads->ShowNetwork2RewardedVideo();
        if (code == 3) ads->ShowNetwork3RewardedVideo();
    }
    RotationVideoAdCheckCount = 0;
    advanceRotation(RotationVideoAdsList, AdIndexAtVideoRAdsList, RotationVideoAdCheckCount);
}

void AdManager::VideoWatchedSuccessfully(bool isRewarded) {
    // A waiting callback takes the result, whether true or false, and CallbacksController is then
    // not told. Without one, the result belongs to a coin video.
    if (RewardSuccessEvent) {
        RewardVideoCallback callback = std::move(RewardSuccessEvent);
        // Emptied before the call so that each callback runs once, and so that one which asks for
        // another video can store a new callback without having it wiped afterwards.
        RewardSuccessEvent = nullptr;
        callback(isRewarded);
        return;
    }
    if (CallbacksController::instance) CallbacksController::instance->VideoRewardCallback(isRewarded);
}

// ---- Rate, share and social rewards ----

bool AdManager::CheckAndDisplayPopUp(int LvlNo) {
    const bool online = isWifi_OR_Data_Availble();
    // The rate pop-up goes first. For a level in both lists, the share pop-up is offered only once
    // IsRated holds something other than "false"; a missing key reads as "false".
    if (online && contains(RatingPopInLevels, LvlNo) && prefs().getString("IsRated", "false") == "false") {
        invoke(&AdManager::ShowRatePopUp, PopUpDelayTime);
        return true;
    }
    if (online && contains(SharingPopInLevels, LvlNo) && prefs().getString("IsFBShared", "false") == "false") {
        invoke(&AdManager::ShowSharePopUp, PopUpDelayTime);
        return true;
    }
    return false;
}

void AdManager::ShowRatePopUp() {
    if (RatePage::instance) RatePage::instance->Open();
}

void AdManager::ShowSharePopUp() {
    if (SharePage::instance) SharePage::instance->Open();
}

void AdManager::AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc) {
    startRoutine(addCoinsRoutine(waitTime, coins, TypeofDesc));
}

engine::Routine AdManager::addCoinsRoutine(float waitTime, int coins, RewardDescType TypeofDesc) {
    if (waitTime > 0.0f) co_await engine::WaitSeconds{waitTime};
    // The controller is looked up after the wait, since it may have come or gone with a scene
    // change in the meantime. If there is none at that moment, no coins are added.
    if (CallbacksController::instance) CallbacksController::instance->AddCoins(coins, TypeofDesc, RewardType::Coins);
}

void AdManager::FacebookShare(int rewardCoins) {
    AdPlatform::share(ShareUrl);
    // An amount of 0 or less shares without paying anything. The 2 seconds are game time, counted
    // from the call.
    if (rewardCoins >= 1) AddCoinsWithDelay(2.0f, rewardCoins, RewardDescType::Sharing);
}

void AdManager::ShareIT() { AdPlatform::share(ShareUrl); }

void AdManager::openSocialPage(const char* usedKey, const std::string& url, int rewardCoins) {
    AdPlatform::openUrl(url);
    // Records that the page was opened, even when no coins are paid. Each social button passes its
    // own key, so the four are remembered separately.
    prefs().setString(usedKey, "true");
    if (rewardCoins >= 1) AddCoinsWithDelay(2.0f, rewardCoins, RewardDescType::Sharing);
}

void AdManager::FBLike(int rewardCoins) { openSocialPage("FacebookUsed", kFacebookPage, rewardCoins); }
void AdManager::YoutubeSubscribe(int rewardCoins) { openSocialPage("YoutubeUsed", kYoutubePage, rewardCoins); }
void AdManager::TwitterFollow(int rewardCoins) { openSocialPage("TwitterUsed", kTwitterPage, rewardCoins); }
void AdManager::InstagramFollow(int rewardCoins) { openSocialPage("InstagramUsed", kInstagramPage, rewardCoins); }

void AdManager::ShowSocialBtns() {
    if (SocialBtnsController::instance) SocialBtnsController::instance->Open();
}

void AdManager::HideSocialBtns() {
    if (SocialBtnsController::instance) SocialBtnsController::instance->Close();
}

// ---- Pass-throughs ----

void AdManager::ShowLeaderBoards() {
    // Without a game-services controller the request is dropped. The same holds for the three
    // calls below, so a score or achievement reported at that time is not kept here to be sent
    // later.
    if (gameServices) gameServices->ShowLeaderBoards();
}

void AdManager::ShowAchievements() {
    if (gameServices) gameServices->ShowAchievements();
}

void AdManager::SubmitScore(int score) {
    if (gameServices) gameServices->SubmitScoreToLB(score);
}

void AdManager::UnlockAchievements(int LvlNo) {
    if (gameServices) gameServices->Check_UnlockAchievement(LvlNo);
}

void AdManager::ShowMoreGames() { AdPlatform::openUrl(MgLink); }

void AdManager::ShowLCMoreGames() {
    if (LCMoreGames::instance) LCMoreGames::instance->Open();
}

void AdManager::HideLCMoreGames() {
    if (LCMoreGames::instance) LCMoreGames::instance->Close();
}

void AdManager::ShowToast(const std::string& msg) {
    if (ToastWidget::instance)
        ToastWidget::instance->Show(msg);
    else
        engine::logInfo("ads", "toast (no toast widget): {}", msg);
}

void AdManager::GoToPush() { engine::Engine::get().scenes().loadScene("PushController"); }

bool AdManager::isWifi_OR_Data_Availble() const { return AdPlatform::networkAvailable(); }

// ---- Console ----

void AdManager::reflect(engine::FieldVisitor& v) {
    // The visited fields leave out the loaded pictures and the pending reward callback; the
    // picture links and the pending coin amount are included.
    Component::reflect(v);
    v.field("Loading", Loading);
    v.field("Game_Category", Game_Category);
    v.field("AdInPages", AdInPages);
    v.field("RotationAdsList", RotationAdsList);
    v.field("RotationVideoAdsList", RotationVideoAdsList);
    v.field("AdIndexAtRAdsList", AdIndexAtRAdsList);
    v.field("AdIndexAtVideoRAdsList", AdIndexAtVideoRAdsList);
    v.field("RotationAdCheckCount", RotationAdCheckCount);
    v.field("RotationVideoAdCheckCount", RotationVideoAdCheckCount);
    v.field("AdDelay", AdDelay);
    v.field("LastAdShownTime", LastAdShownTime);
    v.field("LsAdDelay", LsAdDelay);
    v.field("LcAdDelay", LcAdDelay);
    v.field("LfAdDelay", LfAdDelay);
    v.field("PreLfAdDelay", PreLfAdDelay);
    v.field("RatingPopInLevels", RatingPopInLevels);
    v.field("SharingPopInLevels", SharingPopInLevels);
    v.field("PopUpDelayTime", PopUpDelayTime);
    v.field("RateCoins", RateCoins);
    v.field("ShareCoins", ShareCoins);
    v.field("RateDesc", RateDesc);
    v.field("ShareDesc", ShareDesc);
    v.field("WelcomeGiftReward", WelcomeGiftReward);
    v.field("RewardToWatchAnotherVideo", RewardToWatchAnotherVideo);
    v.field("VideoRewardCoins", VideoRewardCoins);
    v.field("VideoRewardType", VideoRewardType);
    v.field("isPopUpOpened", isPopUpOpened);
    v.field("ShareUrl", ShareUrl);
    v.field("AllCommonUrl", AllCommonUrl);
    v.field("MenuAdUrl", MenuAdUrl);
    v.field("menuAdDelay", menuAdDelay);
    v.field("MenuAdImgLink", MenuAdImgLink);
    v.field("MenuAdLinkTo", MenuAdLinkTo);
    v.field("MgLink", MgLink);
    v.field("ExitLink", ExitLink);
    v.field("MgImgLinkList", MgImgLinkList);
    v.field("MgLinkToList", MgLinkToList);
    v.field("HouseImageExpected", HouseImageExpected);
    v.field("IsMenuLoaded", IsMenuLoaded);
    v.field("IsMenuAdOpened", IsMenuAdOpened);
    v.operation("LoadFirstScene", [this] { LoadFirstScene(); });
    v.operation("SetInitialAdIndex", [this] { SetInitialAdIndex(); });
    v.operation("RunActions", [this](const std::string& args) { runActionsFromConsole(args); });
    // The console hands numbers over as double, and the cast cuts off the fraction, so 2.9 pays 2
    // coins. The coin operations further down convert in the same way.
    v.operation("ShowRewardVideo",
                [this](double coins) { ShowRewardVideo(static_cast<int>(coins), RewardType::Coins); });
    v.operation("ShowToast", [this](const std::string& msg) { ShowToast(msg); });
    v.operation("ShowRatePopUp", [this] { ShowRatePopUp(); });
    v.operation("ShowSharePopUp", [this] { ShowSharePopUp(); });
    v.operation("ShowSocialBtns", [this] { ShowSocialBtns(); });
    v.operation("HideSocialBtns", [this] { HideSocialBtns(); });
    v.operation("ShowMoreGames", [this] { ShowMoreGames(); });
    v.operation("ShowLeaderBoards", [this] { ShowLeaderBoards(); });
    v.operation("ShowAchievements", [this] { ShowAchievements(); });
    v.operation("ShowLCMoreGames", [this] { ShowLCMoreGames(); });
    v.operation("HideLCMoreGames", [this] { HideLCMoreGames(); });
    v.operation("ShareIT", [this] { ShareIT(); });
    v.operation("FacebookShare", [this](double coins) { FacebookShare(static_cast<int>(coins)); });
    v.operation("FBLike", [this](double coins) { FBLike(static_cast<int>(coins)); });
    v.operation("YoutubeSubscribe", [this](double coins) { YoutubeSubscribe(static_cast<int>(coins)); });
    v.operation("TwitterFollow", [this](double coins) { TwitterFollow(static_cast<int>(coins)); });
    v.operation("InstagramFollow", [this](double coins) { InstagramFollow(static_cast<int>(coins)); });
}

void AdManager::runActionsFromConsole(const std::string& args) {
    // "PAGE LEVEL SCORE", PAGE by name or number; missing numbers read as 1 and 0.
    std::string page;
    int level = 1;
    int score = 0;
    {
        std::size_t a = args.find(' ');
        // Without a space, find returns npos and substr takes the whole text as the page.
        page = args.substr(0, a);
        if (a != std::string::npos) {
            try {
                std::size_t used = 0;
                const std::string rest = args.substr(a + 1);
                // The variable used receives the number of characters read for the level, and the
                // score is parsed from there. For "0 5 1200", rest is "5 1200", level becomes 5
                // with used 1, and " 1200" gives 1200 because stoi skips leading spaces. With "0
                // 5" nothing is left over and the score stays 0.
                level = std::stoi(rest, &used);
                if (used < rest.size()) score = std::stoi(rest.substr(used));
            } catch (const std::exception&) {
                engine::logWarn("ads", "RunActions: ignoring numbers in \"{}\", using level 1 and score 0", args);
            }
        }
    }
    // Relies on PreLF being the last page type and on the values running from 0 without gaps; a
    // type added after it would not be found. Names must match exactly, including upper and lower
    // case.
    for (int i = 0; i <= static_cast<int>(PageType::PreLF); ++i) {
        const auto type = static_cast<PageType>(i);
        if (page == pageTypeName(type) || page == std::to_string(i)) {
            RunActions(type, level, score);
            return;
        }
    }
    engine::logWarn("ads", "RunActions: no page named \"{}\"", page);
}

void AdManager::reflectStatics(engine::FieldVisitor& v) {
    // Wraps the raw static pointer in a local handle, the form in which it is given to the
    // visitor.
    engine::Ref<AdManager> ref(instance);
    v.field("instance", ref);
}
