/*
 * Keeps a chosen city level inside the unlocked range and hands it to the game through the store
 * and MenuScript's statics. Absent keys are filled in awake, before start reads the unlocked
 * count; StepLevel then moves the choice and refresh redraws it. Play clamps once more, saves the
 * level and theme, copies the mission lines and sets the scene name, all before it loads
 * "Loading".
 */
#include "game/frontend/MenuStartPage.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/dino/DinoCollider.h"
#include "game/frontend/Loading_RS.h"
#include "game/frontend/MenuScript.h"
#include "game/state/MyGameprefs.h"

#include <algorithm>

int MenuStartPage::PlayableLevel() {
    return std::clamp(engine::Store::current().getInt(MyGameprefs::UnLckLevels1, 1), 1, kLevels);
}

void MenuStartPage::awake() {
    engine::Store& store = engine::Store::current();
    if (!store.hasKey(MyGameprefs::GameMode)) store.setInt(MyGameprefs::GameMode, 0);
    if (!store.hasKey(MyGameprefs::GameTheme)) store.setInt(MyGameprefs::GameTheme, 1);
    if (!store.hasKey(MyGameprefs::UnLckLevels1)) store.setInt(MyGameprefs::UnLckLevels1, 1);
}

void MenuStartPage::start() {
    DinoCollider::Is_LeveComplete = false;
    MenuScript::ComingForLevels = false;
    mi_Level = PlayableLevel();
    refresh();
}

void MenuStartPage::StepLevel(int delta) {
    // Both ends stop instead of wrapping: with 3 levels unlocked, a step of +1 from level 3 stays
    // at 3.
    mi_Level = std::clamp(mi_Level + delta, 1, PlayableLevel());
    refresh();
}

void MenuStartPage::refresh() {
    if (LevelTxt) LevelTxt->setText("Level " + std::to_string(mi_Level));
    if (CoinsTxt) CoinsTxt->setText(std::to_string(MyGameprefs::coinBalance()));
}

void MenuStartPage::Play() {
    const int level = std::clamp(mi_Level, 1, PlayableLevel());
    engine::Store& store = engine::Store::current();
    store.setInt(MyGameprefs::Current1Level, level);
    store.setInt(MyGameprefs::GameTheme, 1);
    // The counter is static and outlives the scene, so without this reset each start would add to
    // the previous count.
    MenuScript::TotalTasksInlevels = 0;
    const Leveldata* data = MenuScript::LevelData(level);
    for (std::size_t slot = 0; slot < MenuScript::TaskTextt.size(); ++slot) {
        // With no table entry every slot is blanked, so no line of an earlier level stays behind.
        MenuScript::TaskTextt[slot] = data ? data->MissionData[slot] : std::string();
        if (!MenuScript::TaskTextt[slot].empty()) ++MenuScript::TotalTasksInlevels;
    }
    engine::logInfo("menu", "{} This is level Button Down {}", level, mi_Level);
    Loading_RS::levelName = MenuScript::MainGameScene;
    engine::Engine::get().scenes().loadScene("Loading");
}

void MenuStartPage::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("LevelTxt", LevelTxt);
    v.field("CoinsTxt", CoinsTxt);
    v.field("mi_Level", mi_Level);
    v.operation("Play", [this] { Play(); });
    v.operation("StepLevel", [this](double d) { StepLevel(static_cast<int>(d)); });
}
