/*
 * Offers one social button per opening, rotating through the four services. Open walks the saved
 * flags from a saved starting index, shows the first service not marked as used and saves the
 * index after it for next time. ButtonClick passes the matching amount to AdManager and closes.
 * The used flags are only read here, and the same index links flags, buttons, texts and amounts.
 */
#include "game/ads/SocialBtnsController.h"

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/ads/AdManager.h"

void SocialBtnsController::awake() {
    instance = this;
    gameObject().setActive(false);
}

void SocialBtnsController::onDestroy() {
    if (instance == this) instance = nullptr;
}

void SocialBtnsController::Open() {
    engine::Store& prefs = engine::Store::current();
    gameObject().setActive(true);
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        if (CoinTexts[i]) CoinTexts[i]->setText(std::to_string(Coins[i]));
        if (Buttons[i]) Buttons[i]->setActive(false);
    }
    int start = prefs.getInt(kNextKey, 0);
    // A value outside the range would break the array access below, since a negative start gives a
    // negative remainder.
    if (start < 0 || start > 3) {
        engine::logWarn("ads", "ignoring saved {}={} (not 0 to 3), starting at 0", kNextKey, start);
        start = 0;
    }
    m_shown = -1;
    for (int step = 0; step < 4; ++step) {
        // Wraps round: with start 2 and only Twitter used, step 0 rejects 2 and step 1 picks 3,
        // Instagram.
        const int i = (start + step) % 4;
        if (prefs.getString(kUsedKeys[static_cast<std::size_t>(i)], "false") == "false") {
            m_shown = i;
            break;
        }
    }
    // With every service used, the panel stays active without a button and the saved index is left
    // alone.
    if (m_shown < 0) return;
    if (Buttons[static_cast<std::size_t>(m_shown)]) Buttons[static_cast<std::size_t>(m_shown)]->setActive(true);
    // Advances on showing, not on clicking, so an ignored button gives way to the next unused one
    // at the next opening.
    prefs.setInt(kNextKey, (m_shown + 1) % 4);
}

void SocialBtnsController::Close() { gameObject().setActive(false); }

void SocialBtnsController::ButtonClick(int index) {
    AdManager* ads = AdManager::instance;
    if (!ads || index < 0 || index > 3) return;
    const int coins = Coins[static_cast<std::size_t>(index)];
    switch (index) {
        case 0:
            ads->FBLike(coins);
            break;
        case 1:
            ads->YoutubeSubscribe(coins);
            break;
        case 2:
            ads->TwitterFollow(coins);
            break;
        default:
            ads->InstagramFollow(coins);
            break;
    }
    Close();
}

void SocialBtnsController::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Buttons", Buttons);
    v.field("CoinTexts", CoinTexts);
    v.field("Coins", Coins);
    v.operation("Open", [this] { Open(); });
    v.operation("Close", [this] { Close(); });
    v.operation("ButtonClick", [this](double i) { ButtonClick(static_cast<int>(i)); });
}
