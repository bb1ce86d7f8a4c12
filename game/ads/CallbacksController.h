#pragma once
// The standard reward handler: pays coin rewards into "coins" and resumes play after a rewarded
// video, for videos that were not asked for with a callback of their own.
#include "engine/core/Component.h"
#include "game/ads/AdTypes.h"

class CallbacksController : public engine::Component {
    ENGINE_COMPONENT(CallbacksController)
public:
    static inline CallbacksController* instance = nullptr;

    // A rewarded video closed; pays the manager's pending reward when it was watched.
    void VideoRewardCallback(bool isRewarded);
    // The one way rewards grant coins: adds them to "coins" and, except for the welcome gift and
    // the watch-again video, opens the coins-added pop-up.
    void AddCoins(int coins, RewardDescType rewardDescType, RewardType rewardType);

    void awake() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
};
