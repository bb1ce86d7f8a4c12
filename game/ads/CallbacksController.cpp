/*
 * Pays out rewards. VideoRewardCallback reads the pending type and amount from AdManager when a
 * video closes, and AddCoins changes the balance and decides whether the pop-up opens. Other code
 * reaches the component through the static instance, which is set in awake() and cleared in
 * onDestroy().
 */
#include "game/ads/CallbacksController.h"

#include "engine/core/Log.h"
#include "game/ads/AdManager.h"
#include "game/ads/CoinsAddedPopUp.h"
#include "game/level/PlayArea.h"
#include "game/state/MyGameprefs.h"

void CallbacksController::awake() { instance = this; }

void CallbacksController::onDestroy() {
    // Cleared only if it still points here, so destroying an older component does not drop a newer
    // one's registration.
    if (instance == this) instance = nullptr;
}

void CallbacksController::VideoRewardCallback(bool isRewarded) {
    if (!isRewarded || !AdManager::instance) return;
    AdManager& ads = *AdManager::instance;
    switch (ads.VideoRewardType) {
        case RewardType::Coins:
            engine::logInfo("ads", "------ Give coins as reward");
            AddCoins(ads.VideoRewardCoins, RewardDescType::WatchVideo, RewardType::Coins);
            break;
        case RewardType::DoubleCoins:
            engine::logInfo("ads", "----- Give Double coins as reward");
            break;
        case RewardType::Resume:
            // The video has been watched: continue at once. (ResumeGamePlay would ask for another
            // video, and a watched one would ask again, without end.)
            if (PlayArea::mYScript) PlayArea::mYScript->DummyResume();
            engine::logInfo("ads", "----- Resume Game play");
            break;
        default:
            break;
    }
}

void CallbacksController::AddCoins(int coins, RewardDescType rewardDescType, RewardType rewardType) {
    // The coins are added before any pop-up is considered, so the payment does not depend on one
    // existing.
    MyGameprefs::addCoins(coins);
    // The watch-again video is started from the pop-up itself, which closes and shows a toast when
    // it is paid; opening it here would work against that.
    if (rewardType == RewardType::WelcomeGift || rewardType == RewardType::WatchVideoAgain) return;
    if (CoinsAddedPopUp::instance) CoinsAddedPopUp::instance->Open(coins, rewardDescType);
}

void CallbacksController::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    // The operation takes a number: 0 means not watched, and any other value counts as watched.
    v.operation("VideoRewardCallback", [this](double rewarded) { VideoRewardCallback(rewarded != 0.0); });
    v.operation("AddCoins",
                [this](double coins) { AddCoins(static_cast<int>(coins), RewardDescType::Other, RewardType::Coins); });
}
