/*
 * Shows the share pop-up and, on a click, records the share, passes it to AdManager and closes.
 * Open replaces the description only when the manager has one, then slides the panel in and delays
 * the close button. Without a manager the page still opens, records and closes, but nothing is
 * shared or paid.
 */
#include "game/ads/SharePage.h"

#include "engine/store/Store.h"
#include "game/ads/AdManager.h"
#include "game/ads/PopUpEntrance.h"

void SharePage::awake() {
    instance = this;
    gameObject().setActive(false);
}

void SharePage::onDestroy() {
    if (instance == this) instance = nullptr;
}

void SharePage::Open() {
    gameObject().setActive(true);
    if (AdManager::instance && !AdManager::instance->ShareDesc.empty() && Desc)
        Desc->setText(AdManager::instance->ShareDesc);
    popUpEntrance(PopUp.get());
    // The close button has zero size for the first 2.5 s and then takes 0.5 s to grow.
    growFromZero(CloseBtn.get(), 2.5f, 0.5f);
}

void SharePage::Close() { gameObject().setActive(false); }

void SharePage::ShareClick() {
    engine::Store::current().setString("IsFBShared", "true");
    if (AdManager::instance) {
        AdManager::instance->FacebookShare(0);
        // Coins are paid by this separate delayed call, 2 s later, and only when ShareCoins is
        // positive.
        if (AdManager::instance->ShareCoins > 0)
            AdManager::instance->AddCoinsWithDelay(2.0f, AdManager::instance->ShareCoins, RewardDescType::Sharing);
    }
    Close();
}

void SharePage::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("PopUp", PopUp);
    v.field("CloseBtn", CloseBtn);
    v.field("Desc", Desc);
    v.operation("Open", [this] { Open(); });
    v.operation("Close", [this] { Close(); });
    v.operation("ShareClick", [this] { ShareClick(); });
}

void SharePage::reflectStatics(engine::FieldVisitor& v) {
    engine::Ref<SharePage> ref(instance);
    v.field("instance", ref);
}
