#pragma once
// The mission brief shown before play: the level's time line, the pictures of the kinds to
// destroy and the mission lines. Continuing starts the level.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/level/CityTaskScript.h"
#include "game/level/PageEntryAnimation.h"

#include <vector>

class LevelMissionpage : public engine::Component {
    ENGINE_COMPONENT(LevelMissionpage)
public:
    static inline LevelMissionpage* mee = nullptr;
    // False while the brief is up, true once the player has pressed continue.
    static inline bool gameStarted = false;

    PageEntryAnimation entry;  // val, movefrom_obj, fromLeft_obj, scalefrom_obj, fromDown_obj, fromRight_obj

    std::vector<engine::Sprite> MyLevelMissionSprite;  // the level's kind pictures, in order
    engine::Ref<engine::Text> MissionTime_txt;
    engine::Sprite Soldier_image;
    engine::Sprite Tanker_image;
    engine::Sprite Drone_image;
    engine::Sprite Launcher_image;
    engine::Sprite AttackDino_image;
    engine::Sprite Robot_image;
    engine::Sprite Tree_image;
    engine::Sprite Animal_image;
    engine::Sprite Container_image;
    engine::Sprite OilTanker_image;
    engine::Sprite WoodenBox_image;
    engine::Sprite House_image;
    // The brief's rows: each carries an image for the picture; its child 0 carries the text.
    std::vector<engine::Ref<engine::GameObject>> MissionsObj_ui;
    int TotalTasksInlevels = 0;  // non-empty mission lines of the level
    int mi_ShownLevel = 0;       // the level whose mission lines the brief shows

    // The brief's timetable of the entry animation.
    static const PageEntrySchedule& EntrySchedule();

    // The brief's picture of a kind.
    const engine::Sprite& PictureOf(MissionKind kind) const;
    // Copies the level's mission lines (1-based level) into MenuScript::TaskTextt, then fills the rows.
    void TasksinLevel(int level);
    // Fills the rows from MenuScript::TaskTextt; rows of empty lines are destroyed.
    void CheckMissionStart();
    // The brief's buttons, by name: "MissionContinue" starts play, "closehelp" closes the help.
    void ButtonClicks(engine::GameObject& obj);

    void awake() override { mee = this; }
    void onEnable() override;
    void start() override;
    void onDestroy() override {
        if (mee == this) mee = nullptr;
    }
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v) { v.field("gameStarted", gameStarted); }
};

// Runs a page's ButtonClicks for the console: the named object of the loaded scene (inactive ones too).
template <class Page>
void clickByName(Page& page, const std::string& name) {
    if (engine::GameObject* obj = engine::GameObject::findAny(name)) {
        page.ButtonClicks(*obj);
    } else {
        engine::logWarn("page", "no object named '{}' to press", name);
    }
}
