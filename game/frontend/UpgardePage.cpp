/*
 * Runs the dinosaur shop page: browsing, buying, selecting and the flamer offer. DinoCount is the
 * shared state; buttons, swipes and the wheel change it and then call CheckDinoStart, which clamps
 * it and redraws the model, price, name and buttons. Ownership lives in the store as text per
 * dinosaur, and the selected index is saved separately, so browsing alone changes nothing saved.
 * Each time the page is enabled it starts again from the saved choice.
 */
#include "game/frontend/UpgardePage.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/store/Store.h"
#include "engine/ui/FocusNav.h"
#include "game/frontend/MenuAds.h"
#include "game/frontend/MenuScript.h"
#include "game/state/MyGameprefs.h"

#include <algorithm>
#include <cmath>

namespace {

// Screen pixels a swipe over the stand must travel to step to the next dinosaur.
constexpr float kSwipePixels = 60.0f;

// A short list or an empty slot is skipped, so a page set up with fewer buttons still works.
void showButton(const std::vector<engine::Ref<engine::Button>>& buttons, std::size_t i, bool on) {
    if (i < buttons.size() && buttons[i]) buttons[i]->gameObject().setActive(on);
}

bool canPress(const std::vector<engine::Ref<engine::Button>>& buttons, std::size_t i) {
    // A missing button counts as pressable, so swipe and wheel work without it; a disabled one
    // blocks them at the ends of the row.
    return i >= buttons.size() || !buttons[i] || buttons[i]->interactable();
}

}  // namespace

const PageEntrySchedule& UpgardePage::EntrySchedule() {
    static const PageEntrySchedule schedule = pickPageSchedule(1000.0f);
    return schedule;
}

bool UpgardePage::IsLocked(int index) {
    // Only the exact text "false" means locked; any other stored text counts as owned.
    return engine::Store::current().getString(MyGameprefs::dinoKey(index)) == "false";
}

// The level count must be exactly 5: with 6 levels unlocked the offer no longer appears, even if
// the flamer is not owned.
bool UpgardePage::FlamerOffered(int unlockedLevels, int flamerOwned) { return unlockedLevels == 5 && flamerOwned == 0; }

void UpgardePage::onEnable() {
    if (CoinsTxt) CoinsTxt->setText(std::to_string(MyGameprefs::coinBalance()));
    mee = this;
    engine::logInfo("menu", "__OnEnable");
    entry.play(EntrySchedule(), "UpgardePage");
    const int saved = engine::Store::current().getInt(MyGameprefs::SelectedDino, 0);
    // Only the page's index is corrected, not the store: a saved 20 shows dinosaur 14 and stays 20
    // until charSelect writes a new choice.
    DinoCount = std::clamp(saved, 0, kDinos - 1);
    if (saved != DinoCount)
        engine::logWarn("menu", "SelectedDinoG={} is no dinosaur (0..14); showing {}", saved, DinoCount);
    CheckDinoStart();
    const int unlocked = engine::Store::current().getInt(MyGameprefs::UnLckLevels1, 1);
    engine::logInfo("menu", "----UNLCKED LEVELS :::: {}", unlocked);
    if (FlamerOffered(unlocked, MyGameprefs::_iFlamerOwned())) {
        engine::logInfo("menu", "-----Flammerrrrrrrrrrrrrrrrrrrrrrrrrrrrrr");
        Show_FlammerUI();
    }
    menuads::RunActions(menuads::MenuPage::Upgrade, 1, 0);
}

void UpgardePage::CheckDinoStart() {
    // Callers may step one past either end and rely on this clamp: NextDino at 14 makes 15, which
    // comes back to 14.
    DinoCount = std::clamp(DinoCount, 0, kDinos - 1);
    engine::logInfo("menu", "---- Selected Dino::::{}", engine::Store::current().getInt(MyGameprefs::SelectedDino, 0));
    if (MenuScript::myScript) MenuScript::myScript->DinoSelection(DinoCount);
    const auto i = static_cast<std::size_t>(DinoCount);
    // A dinosaur without a price entry shows "0", matching the price checkBuy would charge.
    if (DinoPrice_txt) DinoPrice_txt->setText(i < Dino_prices.size() ? std::to_string(Dino_prices[i]) : "0");
    if (DinoName_txt) DinoName_txt->setText(i < DinoNames.size() ? DinoNames[i] : std::string());
    // Slots 0 and 1 are the previous and next buttons. Their disabled state also stops swipes and
    // the wheel, through canPress.
    if (ClickButtons.size() > 0 && ClickButtons[0]) ClickButtons[0]->setInteractable(DinoCount != 0);
    if (ClickButtons.size() > 1 && ClickButtons[1]) ClickButtons[1]->setInteractable(DinoCount != kDinos - 1);
    showOwnedState(IsLocked(DinoCount));
}

void UpgardePage::showOwnedState(bool locked) {
    // The keyboard focus on SELECT or BUY moves to whichever of the two stays.
    engine::FocusNav& nav = engine::Engine::get().service<engine::FocusNav>();
    // Read before the buttons are switched, so the test below sees where the focus was when the
    // player acted.
    engine::Button* focused = nav.focused();
    const auto at = [this](std::size_t i) { return i < ClickButtons.size() ? ClickButtons[i].get() : nullptr; };
    const bool onChoice = focused && (focused == at(3) || focused == at(4));
    showButton(ClickButtons, 2, locked);
    showButton(ClickButtons, 4, locked);
    showButton(ClickButtons, 3, !locked);
    if (onChoice && at(locked ? 4 : 3)) nav.setFocused(at(locked ? 4 : 3));
}

void UpgardePage::NextDino() {
    ++DinoCount;
    CheckDinoStart();
}

void UpgardePage::PrevDino() {
    --DinoCount;
    CheckDinoStart();
}

void UpgardePage::ShowDino(int index) {
    DinoCount = std::clamp(index, 0, kDinos - 1);
    CheckDinoStart();
}

// True means the dinosaur is owned after the call, whether bought now or earlier; false means too
// few coins, with nothing changed. A balance equal to the price is enough: 500 coins buy a
// 500-coin dinosaur and leave 0.
bool UpgardePage::checkBuy() {
    DinoCount = std::clamp(DinoCount, 0, kDinos - 1);
    // Only a locked dinosaur is for sale: an owned one is never charged twice.
    if (!IsLocked(DinoCount)) return true;
    const auto i = static_cast<std::size_t>(DinoCount);
    const int price = i < Dino_prices.size() ? Dino_prices[i] : 0;
    if (MyGameprefs::coinBalance() < price) return false;
    engine::Store::current().setString(MyGameprefs::dinoKey(DinoCount), "true");
    showOwnedState(false);
    // The cost goes in as a negative amount, and the returned balance feeds both the log and the
    // coin text.
    const int balance = MyGameprefs::addCoins(-static_cast<long long>(price));
    engine::logInfo("menu", "bought dinosaur {} for {} coins; {} left", DinoCount, price, balance);
    if (CoinsTxt) CoinsTxt->setText(std::to_string(balance));
    if (MenuScript::myScript) MenuScript::myScript->UpdateCoins();
    return true;
}

void UpgardePage::charSelect() {
    DinoCount = std::clamp(DinoCount, 0, kDinos - 1);
    // Only an owned dinosaur can be taken into a level.
    if (IsLocked(DinoCount)) {
        engine::logWarn("menu", "dinosaur {} is locked; keeping the saved choice", DinoCount);
        return;
    }
    engine::Store::current().setInt(MyGameprefs::SelectedDino, DinoCount);
}

void UpgardePage::Show_FlammerUI() {
    if (mg_FlammerUI) mg_FlammerUI->setActive(true);
}

void UpgardePage::GetFlammer() {
    // The callback captures this reference instead of the page, so it does not touch the page if
    // that is gone when the video ends.
    engine::Ref<engine::GameObject> offer = mg_FlammerUI;
    menuads::ShowRewardVideoWithCallback([offer](bool earned) {
        // Without the reward nothing is saved and the offer stays open.
        if (!earned) return;
        MyGameprefs::_iFlamerOwned(1);
        if (offer) offer->setActive(false);
    });
}

void UpgardePage::update() {
    const bool popup = mg_FlammerUI && mg_FlammerUI->activeInHierarchy();
    if (popup) {
        // Dropping the swipe here keeps a drag begun before the pop-up from carrying on once it
        // closes.
        m_swiping = false;
        return;
    }
    const glm::vec2 pointer = engine::Input::mousePosition();
    // A swipe has to begin over the stand, but the pointer may leave that area while the button is
    // held.
    if (engine::Input::getMouseButtonDown(0) && StandArea && StandArea->screenRect().contains(pointer)) {
        m_swiping = true;
        m_swipeFromX = pointer.x;
    }
    if (m_swiping && engine::Input::getMouseButton(0)) {
        const float dx = pointer.x - m_swipeFromX;
        if (std::fabs(dx) >= kSwipePixels) {
            // Dragging left brings the next dinosaur in, as on a carousel.
            if (dx < 0.0f && canPress(ClickButtons, 1)) NextDino();
            if (dx > 0.0f && canPress(ClickButtons, 0)) PrevDino();
            // Measuring restarts from here, so one long drag steps again after each further 60
            // pixels instead of on every frame.
            m_swipeFromX = pointer.x;
        }
    }
    if (engine::Input::getMouseButtonUp(0)) m_swiping = false;
    // Off the stand the wheel reads as 0, so scrolling elsewhere does not change the dinosaur.
    const float wheel =
        StandArea && StandArea->screenRect().contains(pointer) ? engine::Input::getAxisRaw("Mouse ScrollWheel") : 0.0f;
    if (wheel < 0.0f && canPress(ClickButtons, 1)) NextDino();
    if (wheel > 0.0f && canPress(ClickButtons, 0)) PrevDino();
}

void UpgardePage::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    entry.reflect(v);
    v.field("DinoCount", DinoCount);
    v.field("Dino_prices", Dino_prices);
    v.field("DinoNames", DinoNames);
    v.field("DinoPrice_txt", DinoPrice_txt);
    v.field("DinoName_txt", DinoName_txt);
    v.field("CoinsTxt", CoinsTxt);
    v.field("ClickButtons", ClickButtons);
    v.field("mg_FlammerUI", mg_FlammerUI);
    v.field("StandArea", StandArea);
    v.operation("NextDino", [this] { NextDino(); });
    v.operation("PrevDino", [this] { PrevDino(); });
    // The result is dropped here, so a refused purchase shows only as unchanged coins and buttons.
    v.operation("checkBuy", [this] { checkBuy(); });
    v.operation("charSelect", [this] { charSelect(); });
    v.operation("CheckDinoStart", [this] { CheckDinoStart(); });
    // The cast drops any fraction and ShowDino clamps the rest, so 3.9 shows dinosaur 3 and 20
    // shows 14.
    v.operation("ShowDino", [this](double n) { ShowDino(static_cast<int>(n)); });
    v.operation("Show_FlammerUI", [this] { Show_FlammerUI(); });
    v.operation("GetFlammer", [this] { GetFlammer(); });
}
