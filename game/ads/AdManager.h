#pragma once
// The one long-lived manager of advertising and rewards. It lives in the start-up scene (build
// index 0), survives every scene change and is reached through AdManager::instance, which is null
// when the start-up scene never ran (the menu and game scenes then skip every advertising call).
// It runs the start-up sequence (welcome gift, then the menu), tells each page what to preload and
// whether to show an interstitial after a delay, rotates interstitials and rewarded videos over the
// three networks, keeps the minimum gap between interstitials, hands rewarded-video results to the
// page that asked or to CallbacksController, offers the rate and share pop-ups after configured
// levels, pays the social rewards and forwards leaderboard, achievement, more-games and toast
// requests. The remote configuration (XMLReader) overwrites the public tunables below; until it
// arrives, and whenever it fails, these defaults hold.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Sprite.h"
#include "game/ads/AdTypes.h"
#include "game/ads/GameServicesLink.h"

#include <array>
#include <string>
#include <vector>

class AdManager : public engine::Component {
    ENGINE_COMPONENT(AdManager)
public:
    static inline AdManager* instance = nullptr;
    // The game-services controller, while one exists (it sets and clears this itself).
    static inline GameServicesLink* gameServices = nullptr;

    // Scene set-up.
    engine::Ref<engine::GameObject> Loading;  // the start-up scene's loading overlay
    GameCategory Game_Category = GameCategory::Action;

    // Per-page switches; slot i is on while it holds kAdInPagesOn[i]:
    // 0 menu house advertisement, 1 level page, 2 dinosaur page, 3 level complete, 4 pre-fail, 5 level failed.
    static constexpr std::array<int, 6> kAdInPagesOn{1, 2, 3, 4, 5, 6};
    std::array<int, 6> AdInPages{1, 0, 0, 4, 0, 6};
    // Network codes (1, 2, 3; 0 an empty slot) in rotation order.
    std::vector<int> RotationAdsList{1, 2, 3};
    std::vector<int> RotationVideoAdsList{1, 2, 3};
    int AdIndexAtRAdsList = -1;       // current interstitial position (SetInitialAdIndex moves it to the first)
    int AdIndexAtVideoRAdsList = -1;  // current rewarded-video position
    int RotationAdCheckCount = 0;     // steps of the current advance (at most 3)
    int RotationVideoAdCheckCount = 0;
    int AdDelay = 90;                     // seconds of game time between two interstitials
    float LastAdShownTime = -90.0f;       // game time of the last interstitial; -AdDelay lets the first show at once
    float LsAdDelay = 0.0f;               // seconds before the level page's and the dinosaur page's interstitial
    float LcAdDelay = 0.0f;               // seconds before the level-complete page's interstitial
    float LfAdDelay = 0.0f;               // seconds before the level-failed page's interstitial
    float PreLfAdDelay = 0.0f;            // seconds before the pre-fail offer's interstitial
    std::vector<int> RatingPopInLevels;   // completing one of these levels offers the rate pop-up
    std::vector<int> SharingPopInLevels;  // ... or the share pop-up
    float PopUpDelayTime = 1.0f;          // seconds before the rate or share pop-up
    int RateCoins = 0;
    int ShareCoins = 0;
    std::string RateDesc;
    std::string ShareDesc;
    int WelcomeGiftReward = 0;          // coins of the one-time welcome gift (scene set-up)
    int RewardToWatchAnotherVideo = 0;  // coins of the coins-added pop-up's watch-again video (scene set-up)

    // The pending coin video (ShowRewardVideo) and the pending callback (ShowRewardVideoWithCallback).
    int VideoRewardCoins = 0;
    RewardType VideoRewardType = RewardType::WelcomeGift;
    RewardVideoCallback RewardSuccessEvent;

    bool isPopUpOpened = false;  // the last level-complete check opened the rate or share pop-up
    std::string ShareUrl = "https://dinostomp.example/share";
    // Locations of the two configuration documents on the configuration server (paths).
    std::string AllCommonUrl = "ads2018/allcomman.xml";
    std::string MenuAdUrl;     // chosen from Game_Category when the manager awakes
    float menuAdDelay = 1.0f;  // seconds before the menu house advertisement shows
    engine::Sprite menuAdImg;  // the house advertisement's picture; empty until it arrives
    std::string MenuAdImgLink;
    std::string MenuAdLinkTo;
    std::string MgLink;
    std::string ExitLink;
    std::vector<engine::Sprite> MgImgList;  // more-games pictures, one per MgImgLinkList entry
    std::vector<std::string> MgImgLinkList;
    std::vector<std::string> MgLinkToList;
    // A house image may be on its way (a configuration server is set and the machine is online): the
    // menu then waits up to 8 s for it. With no configuration on its way the menu opens at once.
    bool HouseImageExpected = false;
    bool IsMenuLoaded = false;
    bool IsMenuAdOpened = false;

    // ---- Called by pages ----
    // A page reports itself once it opens: preloads, and perhaps an interstitial after the page's delay.
    void RunActions(PageType CurrentPage, int LvlNo, int score);
    // A rewarded video paying `coins` for `type` through CallbacksController when it is watched.
    void ShowRewardVideo(int coins, RewardType type);
    // A rewarded video whose result goes to SuccessCallback (true: watched to the end).
    void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
    void ShowLeaderBoards();
    void ShowAchievements();
    void ShowMoreGames();
    void SubmitScore(int score);
    void UnlockAchievements(int LvlNo);
    void ShowRatePopUp();
    void ShowSharePopUp();
    void ShowSocialBtns();
    void HideSocialBtns();
    void ShowLCMoreGames();
    void HideLCMoreGames();
    void FacebookShare(int rewardCoins);
    void ShareIT();
    void FBLike(int rewardCoins);
    void YoutubeSubscribe(int rewardCoins);
    void TwitterFollow(int rewardCoins);
    void InstagramFollow(int rewardCoins);
    // Grants `coins` (with the coins-added pop-up) after waitTime seconds of game time.
    void AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc);
    // A short message at the bottom of the screen (queued behind any showing).
    void ShowToast(const std::string& msg);
    void GoToPush();
    // The machine has a network connection up (no traffic is sent to find out).
    bool isWifi_OR_Data_Availble() const;
    // Start-up: the welcome gift on the first launch, else the menu scene.
    void LoadFirstScene();

    // ---- Called by the adapter ----
    // A rewarded video closed; isRewarded when its network reported the reward before the close.
    void VideoWatchedSuccessfully(bool isRewarded);

    // ---- Called by the configuration reader ----
    void SetInitialAdIndex();
    // Opens the menu after waitTime seconds unless it is open already.
    void OpenMenuScene(float waitTime, bool IsFromXml);

    // The slot of AdInPages is on.
    bool slotOn(int slot) const;
    // The level-complete check: offers the rate or the share pop-up; true when one was offered.
    bool CheckAndDisplayPopUp(int LvlNo);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);

private:
    void RequestAd();
    void RequestAdWithDelay();
    void ShowAd();
    void RequestRewardVideo();
    void showRewardVideoAtPosition();
    // One advance of a rotation: steps on while the slot is empty, at most 3 steps per advance.
    static void advanceRotation(const std::vector<int>& list, int& position, int& stepCount);
    void onSceneLoaded(int buildIndex);
    void openSocialPage(const char* usedKey, const std::string& url, int rewardCoins);
    engine::Routine openMenuRoutine(float waitTime, bool IsFromXml);
    engine::Routine addCoinsRoutine(float waitTime, int coins, RewardDescType TypeofDesc);

    void runActionsFromConsole(const std::string& args);

    const engine::Scene* m_seenScene = nullptr;  // the active scene last frame, to see loads
    std::string m_seenSceneName;
};
