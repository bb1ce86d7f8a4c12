#pragma once
// "Your reward N Coins": the thank-you pop-up after coins are granted for a video, a share, a
// rating or a notification, with a button to watch another video for more.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ads/AdTypes.h"

class CoinsAddedPopUp : public engine::Component {
    ENGINE_COMPONENT(CoinsAddedPopUp)
public:
    static inline CoinsAddedPopUp* instance = nullptr;

    engine::Ref<engine::GameObject> PopUp;
    engine::Ref<engine::GameObject> CloseBtn;
    engine::Ref<engine::GameObject> WatchAgainBtn;
    engine::Ref<engine::Text> Desc;
    engine::Ref<engine::Text> RewardTxt;

    void Open(int coins, RewardDescType desc);
    void Close();
    // Asks for another rewarded video; a watched one pays RewardToWatchAnotherVideo.
    void WatchAgainClick();

    // The description for a kind of grant; null leaves the text as it is (the welcome gift).
    static const char* descriptionFor(RewardDescType desc);

    void awake() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);
};
