/*
 * Runs the gift pop-up from display to payout and hands control back to the start-up. Awake
 * registers the page and hides it, Open shows it, and claimBtnClick pays the coins and then calls
 * Close, which loads the first scene through AdManager. Close can also run by itself, in which
 * case the start-up goes on without a payout.
 */
#include "game/ads/WelcomeGiftPage.h"

#include "engine/core/Log.h"
#include "game/ads/AdManager.h"
#include "game/ads/CallbacksController.h"
#include "game/ads/PopUpEntrance.h"

void WelcomeGiftPage::awake() {
    instance = this;
    gameObject().setActive(false);
}

void WelcomeGiftPage::onDestroy() {
    if (instance == this) instance = nullptr;
}

bool WelcomeGiftPage::isShowing() const { return gameObject().activeInHierarchy(); }

void WelcomeGiftPage::Open() {
    engine::logError("ads", "----------- welcomegift open");
    gameObject().setActive(true);
    // A claim leaves the button disabled, so each opening has to enable it again.
    if (ClaimBtn) ClaimBtn->setInteractable(true);
    popUpEntrance(PopUp.get());
}

void WelcomeGiftPage::claimBtnClick() {
    // A click that arrives after the button was disabled ends here, before a second payout.
    if (ClaimBtn && !ClaimBtn->interactable()) return;
    // Without an AdManager the amount is 0, and AddCoins is still called with it.
    const int coins = AdManager::instance ? AdManager::instance->WelcomeGiftReward : 0;
    if (CallbacksController::instance)
        CallbacksController::instance->AddCoins(coins, RewardDescType::WelcomeGift, RewardType::WelcomeGift);
    if (ClaimBtn) ClaimBtn->setInteractable(false);
    Close();
}

void WelcomeGiftPage::Close() {
    gameObject().setActive(false);
    if (AdManager::instance) AdManager::instance->LoadFirstScene();
}

void WelcomeGiftPage::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("PopUp", PopUp);
    v.field("ClaimBtn", ClaimBtn);
    v.field("Desc", Desc);
    v.operation("Open", [this] { Open(); });
    v.operation("claimBtnClick", [this] { claimBtnClick(); });
    v.operation("Close", [this] { Close(); });
}

void WelcomeGiftPage::reflectStatics(engine::FieldVisitor& v) {
    engine::Ref<WelcomeGiftPage> ref(instance);
    v.field("instance", ref);
}
