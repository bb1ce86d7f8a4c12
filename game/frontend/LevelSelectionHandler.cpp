/*
 * Fills the level list, keeps its counters current, and handles choosing a level and buying a
 * shield. Everything shown is read back from the saved preferences, so the labels can be refreshed
 * at any time. The first layout waits for start; after that each enable lays the cards out for the
 * saved theme and ends in Check_Locks, which paints the pictures and places the scroll. Choosing a
 * level stores it, then hands over to MenuScript, which fills the mission lines and starts the
 * scene change. Buying writes the preferences first and redraws the counters after.
 */
#include "game/frontend/LevelSelectionHandler.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/store/Store.h"
#include "engine/tween/Tween.h"
#include "engine/ui/FocusNav.h"
#include "game/frontend/FrontTween.h"
#include "game/frontend/LevelSelectionPage.h"
#include "game/frontend/MenuAds.h"
#include "game/frontend/MenuScript.h"
#include "game/state/MyGameprefs.h"

#include <algorithm>

namespace {

// Each theme keeps its own count under its own key, and a missing key counts as one unlocked
// level. The value is not clamped here, so it can exceed the number of levels in the theme.
int unlockedCount() {
    const bool forest = MenuScript::SavedTheme() == 2;
    return engine::Store::current().getInt(forest ? MyGameprefs::UnLckLevels2 : MyGameprefs::UnLckLevels1, 1);
}

}  // namespace

// Three unlocked levels give (3 - 1.5) / 15 = 0.1, and fifteen give 0.9. The divisor is the same
// for both themes, so ten unlocked forest levels give about 0.57.
float LevelSelectionHandler::ScrollValueFor(int unlocked) {
    if (unlocked <= 2) return -1.0f;
    return (static_cast<float>(unlocked) - 1.5f) / 15.0f;
}

void LevelSelectionHandler::start() {
    m_started = true;
    layOut();
}

void LevelSelectionHandler::onEnable() {
    instance = this;
    // An enable that comes before start skips the layout, because start does it. Later enables
    // must repeat it, since the theme may have changed while the page was hidden.
    if (m_started) layOut();
    UpdateCoins();
    UpdateShieldCount();
    menuads::RunActions(menuads::MenuPage::LvlSelection, 1, 0);
}

void LevelSelectionHandler::update() {
    engine::ScrollStrip* strip = ScrollBar.get();
    if (!strip || !mg_LvlObj) return;
    auto* viewRect = strip->getComponent<engine::UiRect>();
    if (!viewRect) return;
    const engine::ScreenRect view = viewRect->screenRect();
    // Screen pixels a wheel notch moves the strip, and the room kept beside a focused level.
    const float notch = view.size().y * 0.8f;
    const float margin = view.size().y * 0.6f;
    const float wheel = engine::Input::getAxisRaw("Mouse ScrollWheel");
    // The wheel counts only while the pointer is over the strip. With a view 500 pixels high, one
    // notch moves the strip 400 pixels, and only the sign of the wheel value matters, not its
    // size.
    if (wheel != 0.0f && view.contains(engine::Input::mousePosition())) strip->dragBy(wheel > 0.0f ? notch : -notch);
    engine::Button* focused = engine::Engine::get().service<engine::FocusNav>().focused();
    // Only a button that is itself a direct child of the strip is followed. Focus on any other
    // button leaves the scroll alone.
    if (!focused || focused->gameObject().parent() != mg_LvlObj.get()) return;
    auto* cardRect = focused->getComponent<engine::UiRect>();
    if (!cardRect) return;
    const engine::ScreenRect card = cardRect->screenRect();
    // Take a view from x 0 to 1000 with a margin of 300: a card whose right edge is at 900 is 200
    // past the allowed 700, so the strip is dragged by -200. The left edge is handled the same way
    // with the opposite sign.
    if (card.max.x > view.max.x - margin) strip->dragBy(view.max.x - margin - card.max.x);
    if (card.min.x < view.min.x + margin) strip->dragBy(view.min.x + margin - card.min.x);
}

void LevelSelectionHandler::layOut() {
    const int levels = MenuScript::LevelsOfTheme();
    // The layout runs again on later enables, so the list is emptied first or the labels would
    // pile up.
    Text_LvlNum.clear();
    if (mg_LvlObj) {
        for (std::size_t i = 0; i < mg_LvlObj->childCount(); ++i) {
            engine::GameObject* card = mg_LvlObj->child(i);
            card->setActive(static_cast<int>(i) < levels);
            // The number label is found by position, as the card's fifth child. Reordering a
            // card's children in the scene breaks this lookup.
            engine::GameObject* label = card->childCount() > 4 ? card->child(4) : nullptr;
            engine::Text* text = label ? label->getComponent<engine::Text>() : nullptr;
            // Cards without a label are skipped, so an index into Text_LvlNum matches the card
            // index only while every card has one.
            if (!text) continue;
            Text_LvlNum.emplace_back(text);
            text->setText("LEVEL " + std::to_string(i + 1));
        }
    }
    // The strip ends after its last shown level (the forest has fewer than the city), so it never
    // scrolls onto empty space. Cards sit left-anchored in the strip; kept: the gap before the first.
    if (auto* strip = mg_LvlObj ? mg_LvlObj->getComponent<engine::UiRect>() : nullptr) {
        float end = 0.0f, gap = 0.0f;
        for (std::size_t i = 0; i < mg_LvlObj->childCount(); ++i) {
            engine::GameObject* card = mg_LvlObj->child(i);
            auto* r = card->getComponent<engine::UiRect>();
            if (!r) continue;
            if (i == 0) gap = r->anchoredPosition().x;
            // Cards hidden for this theme do not count. If the first card starts at 20 and the
            // last shown one is 200 wide at 920, end is 1120 and the strip becomes 1140 wide, with
            // the same gap on both sides.
            if (card->activeSelf()) end = std::max(end, r->anchoredPosition().x + r->sizeDelta().x);
        }
        if (end > 0.0f) strip->setSizeDelta({end + gap, strip->sizeDelta().y});
    }
    // Rewards grow by 850 a level: 850, 1700, 2550 and so on.
    for (std::size_t i = 0; i < Text_Rewards.size(); ++i) {
        if (Text_Rewards[i]) Text_Rewards[i]->setText(std::to_string(850 * static_cast<int>(i + 1)));
    }
    Check_Locks();
}

void LevelSelectionHandler::Check_Locks() {
    // The scene colours must be saved before the first repaint, since unlocked pictures are turned
    // white below. They are taken again only if the number of pictures changes.
    if (m_sceneColours.size() != mlist_Lvlimg.size()) {
        m_sceneColours.clear();
        for (auto& img : mlist_Lvlimg) m_sceneColours.push_back(img ? img->color() : glm::vec4(1.0f));
    }
    const int u = unlockedCount();
    for (std::size_t i = 0; i < mlist_Lvlimg.size(); ++i) {
        if (!mlist_Lvlimg[i]) continue;
        mlist_Lvlimg[i]->setColor(static_cast<int>(i) < u ? glm::vec4(1.0f) : m_sceneColours[i]);
        const int level = static_cast<int>(i) + 1;
        // The range is tested before the lookup because ThemeLevelData logs a warning for a level
        // outside the theme, and the list can hold more pictures than the forest has levels.
        if (const Leveldata* data =
                level <= MenuScript::LevelsOfTheme() ? MenuScript::ThemeLevelData(level) : nullptr) {
            mlist_Lvlimg[i]->setSprite(data->lvlimage);
        }
    }
    const float value = ScrollValueFor(u);
    if (ScrollBar && value >= 0.0f) ScrollBar->setNormalizedPosition(value);
    engine::logInfo("menu", " Value::::{}", ScrollBar ? ScrollBar->normalizedPosition() : 0.0f);
}

// A level above the unlocked count is ignored. The choice is stored before CheckTheme, which may
// start loading the game scene.
void LevelSelectionHandler::Select_Level(int level) {
    if (unlockedCount() < level) return;
    const bool forest = MenuScript::SavedTheme() == 2;
    engine::Store& store = engine::Store::current();
    store.setInt(forest ? MyGameprefs::Current2Level : MyGameprefs::Current1Level, level);
    engine::logInfo("menu", "----- Selected Lvl :::: {}",
                    store.getInt(forest ? MyGameprefs::Current2Level : MyGameprefs::Current1Level));
    if (MenuScript* menu = MenuScript::myScript) {
        // The brief of the game scene reads the mission lines of the level being started.
        menu->TasksinLevel(level);
        menu->lastPage_opened.clear();
        menu->CheckTheme();
    }
}

void LevelSelectionHandler::UpdateCoins() {
    if (Text_TotalCoins) Text_TotalCoins->setText(std::to_string(MyGameprefs::coinBalance()));
}

void LevelSelectionHandler::UpdateShieldCount() {
    if (Text_ShieldCount) Text_ShieldCount->setText(" " + std::to_string(MyGameprefs::_iShieldCount()));
}

void LevelSelectionHandler::BuyShield() {
    if (MenuScript* menu = MenuScript::myScript; menu && menu->Sound_Button) {
        if (auto* click = menu->Sound_Button->getComponent<engine::AudioSource>()) click->play();
    }
    if (MyGameprefs::coinBalance() < mi_ShieldCost) {
        engine::logInfo("menu", "---- You Dont have Cash to Buy");
        if (engine::GameObject* notice = mg_Nocash.get()) {
            // A second press during the flash must drop the earlier tweens, or their delayed
            // shrink would hide the notice too soon.
            engine::Tween::cancelAll(*notice);
            // Shown only while it flashes: at a zero width its text would still spill out.
            notice->setActive(true);
            const glm::vec3 s = notice->transform().localScale();
            // The completion runs more than a second later, when the notice may be gone, so it
            // holds a Ref and tests it instead of keeping the raw pointer.
            engine::Ref<engine::GameObject> ref(notice);
            engine::Tween::scale(notice, glm::vec3(1.0f, s.y, s.z), 0.2f).setEase(engine::Ease::Spring);
            engine::Tween::scale(notice, glm::vec3(0.0f, s.y, s.z), 0.2f)
                .setDelay(1.0f)
                .setEase(engine::Ease::Spring)
                .onComplete([ref] {
                    if (ref) ref->setActive(false);
                });
        }
        return;
    }
    // Both values are saved before the labels are refreshed, because the refresh reads them back.
    // A balance exactly equal to the cost is enough.
    MyGameprefs::addCoins(-static_cast<long long>(mi_ShieldCost));
    MyGameprefs::_iShieldCount(MyGameprefs::_iShieldCount() + 1);
    UpdateCoins();
    UpdateShieldCount();
    if (MenuScript::myScript) MenuScript::myScript->UpdateCoins();
    if (engine::GameObject* icon = mg_Shield.get()) {
        // A quick second purchase may find the icon in mid-punch. Cancelling and going back to
        // scale 1 keeps the swelling from adding up.
        engine::Tween::cancelAll(*icon);
        icon->transform().setLocalScale(glm::vec3(1.0f));
        fronttween::punchScale(*icon, glm::vec3(1.1f, 1.1f, 0.0f), 1.0f);
    }
}

void LevelSelectionHandler::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("mg_LvlObj", mg_LvlObj);
    v.field("Text_LvlNum", Text_LvlNum);
    v.field("Text_Rewards", Text_Rewards);
    v.field("mlist_Lvlimg", mlist_Lvlimg);
    v.field("ScrollBar", ScrollBar);
    v.field("Text_TotalCoins", Text_TotalCoins);
    v.field("Text_ShieldCount", Text_ShieldCount);
    v.field("mi_ShieldCost", mi_ShieldCost);
    v.field("mg_Nocash", mg_Nocash);
    v.field("mg_Shield", mg_Shield);
    // The operation receives its number as a double, and the cast drops any fraction.
    v.operation("Select_Level", [this](double level) { Select_Level(static_cast<int>(level)); });
    v.operation("UpdateCoins", [this] { UpdateCoins(); });
    v.operation("UpdateShieldCount", [this] { UpdateShieldCount(); });
    v.operation("Check_Locks", [this] { Check_Locks(); });
    v.operation("BuyShield", [this] { BuyShield(); });
}
