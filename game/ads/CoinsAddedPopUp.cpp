/*
 * Shows how many coins were granted and offers another video for more. awake() registers the
 * instance and then hides the object, so Open() can be called through that pointer and make it
 * visible again. WatchAgainClick asks AdManager for a video, and its callback pays through
 * CallbacksController, closes the pop-up and shows a toast.
 */
#include "game/ads/CoinsAddedPopUp.h"

#include "game/ads/AdManager.h"
#include "game/ads/CallbacksController.h"
#include "game/ads/PopUpEntrance.h"

void CoinsAddedPopUp::awake() {
    instance = this;
    gameObject().setActive(false);
}

void CoinsAddedPopUp::onDestroy() {
    if (instance == this) instance = nullptr;
}

// The two results without words differ: an empty string blanks the description, while null tells
// Open to leave it alone.
const char* CoinsAddedPopUp::descriptionFor(RewardDescType desc) {
    switch (desc) {
        case RewardDescType::WatchVideo:
            return "Thank you for Watching!";
        case RewardDescType::Sharing:
            return "Thank you for Sharing!";
        case RewardDescType::Rating:
            return "Thank you for Rating!";
        case RewardDescType::Notification:
        case RewardDescType::Other:
            return "";
        // Leaves the switch and returns null, so the text already in Desc stays.
        case RewardDescType::WelcomeGift:
            break;
    }
    return nullptr;
}

void CoinsAddedPopUp::Open(int coins, RewardDescType desc) {
    gameObject().setActive(true);
    // Tests the pointer, not the length, so the empty string for Notification and Other still
    // replaces the previous thank-you text.
    if (const char* text = descriptionFor(desc); text && Desc) Desc->setText(text);
    if (RewardTxt) RewardTxt->setText("Your reward " + std::to_string(coins) + " Coins");
    popUpEntrance(PopUp.get());
    growFromZero(CloseBtn.get(), 2.5f, 0.5f);
}

void CoinsAddedPopUp::Close() { gameObject().setActive(false); }

void CoinsAddedPopUp::WatchAgainClick() {
    if (!AdManager::instance) return;
    // The callback runs when the video closes, and the pop-up may be gone by then. It holds a Ref
    // and tests it before closing, so the coins are paid either way.
    engine::Ref<CoinsAddedPopUp> self(this);
    AdManager::instance->ShowRewardVideoWithCallback([self](bool rewarded) {
        // The manager is looked up again because the check made at the click may no longer hold.
        if (!rewarded || !AdManager::instance) return;
        // Read once, when the video closes, so the coins paid and the number in the toast agree.
        const int amount = AdManager::instance->RewardToWatchAnotherVideo;
        // WatchVideoAgain keeps AddCoins from opening this pop-up again just before it is closed
        // below.
        if (CallbacksController::instance)
            CallbacksController::instance->AddCoins(amount, RewardDescType::WatchVideo, RewardType::WatchVideoAgain);
        if (self) self->Close();
        // One toast: saying the same thing twice in a row only makes the player wait longer.
        AdManager::instance->ShowToast(std::to_string(amount) + " Coins added successfully");
    });
}

void CoinsAddedPopUp::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("PopUp", PopUp);
    v.field("CloseBtn", CloseBtn);
    v.field("WatchAgainBtn", WatchAgainBtn);
    v.field("Desc", Desc);
    v.field("RewardTxt", RewardTxt);
    v.operation("Close", [this] { Close(); });
    v.operation("WatchAgainClick", [this] { WatchAgainClick(); });
}

void CoinsAddedPopUp::reflectStatics(engine::FieldVisitor& v) {
    engine::Ref<CoinsAddedPopUp> ref(instance);
    v.field("instance", ref);
}
