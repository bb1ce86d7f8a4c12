/*
 * Shows one level of the saved theme at a time. The previous and next buttons only change
 * CurrentLevel, and CheckLevelStart then does all the work: it pulls the number into range, reads
 * the unlocked count and redraws the texts, rows and buttons. The picture and the reward line
 * belong to MenuScript, so they are updated only while a menu exists. CurrentLevel is static and
 * is also read by MenuScript when play is pressed.
 */
#include "game/frontend/LevelSelectionPage.h"

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/frontend/MenuScript.h"
#include "game/state/MyGameprefs.h"

#include <algorithm>

namespace {

// A list that is too short or an unset entry is skipped, so a scene may leave buttons out.
void setInteractable(const std::vector<engine::Ref<engine::Button>>& buttons, std::size_t i, bool on) {
    if (i < buttons.size() && buttons[i]) buttons[i]->setInteractable(on);
}

engine::GameObject* buttonObject(const std::vector<engine::Ref<engine::Button>>& buttons, std::size_t i) {
    return i < buttons.size() && buttons[i] ? &buttons[i]->gameObject() : nullptr;
}

}  // namespace

const PageEntrySchedule& LevelSelectionPage::EntrySchedule() {
    // The schedule is picked on the first call and kept for the rest of the run, so later openings
    // play the same one.
    static const PageEntrySchedule schedule = pickPageSchedule(1600.0f);
    return schedule;
}

std::string LevelSelectionPage::RewardLine(int level) {
    return "Reward : <color=#FF0000FF>" + std::to_string(level * MenuScript::kRewardPerLevel) + "</color> coins";
}

void LevelSelectionPage::onEnable() {
    mee = this;
    engine::logInfo("menu", "__OnEnable");
    if (CoinsTxt) CoinsTxt->setText(std::to_string(MyGameprefs::coinBalance()));
    entry.play(EntrySchedule(), "LevelSelectionPage");
    CheckLevelStart();
}

void LevelSelectionPage::NextLevel() {
    // Stepping past the last level does no harm, because the refresh clamps the number before
    // using it.
    ++CurrentLevel;
    CheckLevelStart();
}

void LevelSelectionPage::PrevLevel() {
    --CurrentLevel;
    CheckLevelStart();
}

void LevelSelectionPage::CheckLevelStart() {
    const int levels = MenuScript::LevelsOfTheme();
    // The buttons keep the level in range; a value set from outside is pulled back into it.
    CurrentLevel = std::clamp(CurrentLevel, 1, levels);
    const int n = CurrentLevel;
    const bool forest = MenuScript::SavedTheme() == 2;
    const int u = engine::Store::current().getInt(forest ? MyGameprefs::UnLckLevels2 : MyGameprefs::UnLckLevels1, 1);
    if (MissionNum_txt) MissionNum_txt->setText("Mission " + std::to_string(n));
    const Leveldata* data = MenuScript::ThemeLevelData(n);
    // Four is the number of lines a Leveldata holds, so extra text slots in the scene are left
    // untouched.
    for (std::size_t slot = 0; slot < Missions_level.size() && slot < 4; ++slot) {
        engine::Text* line = Missions_level[slot].get();
        if (!line) continue;
        const std::string text = data ? data->MissionData[slot] : std::string();
        line->setText(text);
        // The row is hidden for an empty line and also for a locked level, though the text itself
        // is set in both cases.
        if (engine::GameObject* row = line->gameObject().parent()) row->setActive(!text.empty() && u >= n);
    }
    setInteractable(ClickButtons, 0, n != 1);
    setInteractable(ClickButtons, 1, n != levels);
    const bool locked = u < n;
    // The locked-level button is shown or hidden as an object, while play stays visible and only
    // stops reacting. With 3 levels unlocked, level 4 shows the lock and disables play.
    if (engine::GameObject* lockedButton = buttonObject(ClickButtons, 2)) lockedButton->setActive(locked);
    setInteractable(ClickButtons, 3, !locked);
    if (MenuScript* menu = MenuScript::myScript) {
        if (menu->Level_imge && data) menu->Level_imge->setSprite(data->lvlimage);
        if (menu->Levelreward_txt) menu->Levelreward_txt->setText(RewardLine(n));
    }
}

void LevelSelectionPage::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    entry.reflect(v);
    v.field("MissionNum_txt", MissionNum_txt);
    v.field("Missions_level", Missions_level);
    v.field("ClickButtons", ClickButtons);
    v.field("CoinsTxt", CoinsTxt);
    v.operation("NextLevel", [this] { NextLevel(); });
    v.operation("PrevLevel", [this] { PrevLevel(); });
    v.operation("CheckLevelStart", [this] { CheckLevelStart(); });
}

void LevelSelectionPage::reflectStatics(engine::FieldVisitor& v) { v.field("CurrentLevel", CurrentLevel); }
