/*
 * Fills the rows of the mission brief and starts play when the player continues. Choosing a level
 * copies its lines into the shared MenuScript::TaskTextt and then fills the rows from that array,
 * so the array must already hold the right level when CheckMissionStart is run by itself. Row,
 * text line and picture are matched by the same index.
 */
#include "game/level/LevelMissionpage.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/frontend/MenuScript.h"
#include "game/level/PlayArea.h"

const PageEntrySchedule& LevelMissionpage::EntrySchedule() {
    static const PageEntrySchedule schedule = [] {
        PageEntrySchedule s;
        s.above = {0.1f, 0.1f};
        s.grow = {0.1f, 0.1f};
        s.left = {0.8f, 0.1f};
        s.below = {0.5f, 0.1f};
        s.right = {1.0f, 0.2f};
        s.rightOffset = 1000.0f;
        return s;
    }();
    return schedule;
}

const engine::Sprite& LevelMissionpage::PictureOf(MissionKind kind) const {
    switch (kind) {
        case MissionKind::Trees:
            return Tree_image;
        case MissionKind::Containers:
            return Container_image;
        case MissionKind::OilTankers:
            return OilTanker_image;
        case MissionKind::WoodenBoxes:
            return WoodenBox_image;
        case MissionKind::Houses:
            return House_image;
        case MissionKind::Robots:
            return Robot_image;
        // These kinds leave the switch for the final return, which also gives the animal picture
        // to a value that matches no case.
        case MissionKind::Animals:
        case MissionKind::Count:
            break;
    }
    return Animal_image;
}

void LevelMissionpage::onEnable() {
    mee = this;
    entry.play(EntrySchedule(), "LevelMissionpage");
}

void LevelMissionpage::start() {
    mee = this;
    // The flag is static and outlives the page, so a true left by an earlier brief has to be
    // cleared here.
    gameStarted = false;
}

void LevelMissionpage::TasksinLevel(int level) {
    mi_ShownLevel = level;
    TotalTasksInlevels = 0;
    const Leveldata* data = MenuScript::LevelData(level);
    for (std::size_t slot = 0; slot < MenuScript::TaskTextt.size(); ++slot) {
        // Every slot is rewritten, with an empty line when the level has no data, so no text of an
        // earlier level survives. In that case CheckMissionStart destroys every row that has a
        // slot.
        const std::string line = data ? data->MissionData[slot] : std::string();
        MenuScript::TaskTextt[slot] = line;
        if (!line.empty()) ++TotalTasksInlevels;
    }
    CheckMissionStart();
}

void LevelMissionpage::CheckMissionStart() {
    for (std::size_t row = 0; row < MissionsObj_ui.size() && row < MenuScript::TaskTextt.size(); ++row) {
        engine::GameObject* rowObj = MissionsObj_ui[row].get();
        if (!rowObj) continue;
        engine::GameObject* label = rowObj->child(0);
        engine::logInfo("brief", "{} name", label ? label->name() : std::string("<none>"));
        const std::string& line = MenuScript::TaskTextt[row];
        if (auto* text = label ? label->getComponent<engine::Text>() : nullptr) text->setText(line);
        engine::logInfo("brief", "Textt  {}", line);
        if (line.empty()) {
            engine::GameObject::destroy(rowObj);
            continue;
        }
        engine::logInfo("brief", "display image {}", row);
        // Pictures go by row index, not by the number of lines shown: if row 1 was empty and
        // destroyed, row 2 still takes picture 2.
        if (row >= MyLevelMissionSprite.size()) {
            engine::logWarn("brief", "mission line {} has no picture; the row keeps its image", row);
            continue;
        }
        if (auto* image = rowObj->getComponent<engine::Image>()) image->setSprite(MyLevelMissionSprite[row]);
    }
}

void LevelMissionpage::ButtonClicks(engine::GameObject& obj) {
    const std::string& name = obj.name();
    if (name == "MissionContinue") {
        gameStarted = true;
        // The button's parent is taken to be the page, so a button moved deeper into the layout
        // would hide only its direct container.
        if (engine::GameObject* page = obj.parent()) page->setActive(false);
        if (PlayArea::mYScript) PlayArea::mYScript->Is_GameStarted = true;
        engine::logInfo("brief", "---- Start Gameplay");
    } else if (name == "closehelp") {
        if (engine::GameObject* page = obj.parent()) page->setActive(false);
    }
}

void LevelMissionpage::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    entry.reflect(v);
    v.field("MyLevelMissionSprite", MyLevelMissionSprite);
    v.field("MissionTime_txt", MissionTime_txt);
    v.field("MissionsObj_ui", MissionsObj_ui);
    v.field("TotalTasksInlevels", TotalTasksInlevels);
    v.field("mi_ShownLevel", mi_ShownLevel);
    v.operation("TasksinLevel", [this](double level) { TasksinLevel(static_cast<int>(level)); });
    v.operation("CheckMissionStart", [this] { CheckMissionStart(); });
    v.operation("ButtonClicks", [this](const std::string& name) { clickByName(*this, name); });
}
