/*
 * Plays the fail page's entry animation and refreshes the coin balance whenever the page is
 * enabled, then answers its two buttons by leaving for the menu through the loading scene.
 */
#include "game/level/LevelFailPage.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/frontend/Loading_RS.h"
#include "game/frontend/MenuScript.h"
#include "game/level/LevelMissionpage.h"
#include "game/level/PlayArea.h"
#include "game/state/MyGameprefs.h"

const PageEntrySchedule& LevelFailPage::EntrySchedule() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const PageEntrySchedule schedule = [] {
        PageEntrySchedule s;
        s.above = {0.1f, 0.1f};
        s.grow = {0.0f, 0.1f, true, true, true};
        s.left = {0.8f, 0.1f};
        s.below = {1.0f, 0.1f};
        s.right = {1.0f, 0.2f};
        s.rightOffset = 1000.0f;
        return s;
    }();
    return schedule;
}

void LevelFailPage::onEnable() {
    engine::logInfo("page", "__OnEnable");
    entry.play(EntrySchedule(), "LevelFailPage");
    if (CoinsTxt) CoinsTxt->setText(std::to_string(MyGameprefs::coinBalance()));
}

void LevelFailPage::ButtonClicks(engine::GameObject& obj) {
    const std::string& name = obj.name();
    // Other names are ignored without even the click sound.
    if (name != "Retrylevel" && name != "Home") return;
    if (PlayArea::mYScript) playSound(PlayArea::mYScript->Sound_Button);
    // Both statics are set before the scene change is requested, so they are already in place
    // whenever the next scenes read them.
    MenuScript::ComingForLevels = true;
    Loading_RS::levelName = "Menu";
    engine::Engine::get().scenes().loadScene("Loading");
}

void LevelFailPage::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    entry.reflect(v);
    v.field("CoinsTxt", CoinsTxt);
    v.operation("ButtonClicks", [this](const std::string& name) { clickByName(*this, name); });
}
