/*
 * Fills up to four mission texts from the menu's level data when the component starts, and decides
 * for each text whether its parent object is shown.
 */
#include "game/level/LevelDetails.h"

#include "engine/core/GameObject.h"
#include "engine/store/Store.h"
#include "game/frontend/MenuScript.h"
#include "game/state/MyGameprefs.h"

void LevelDetails::start() {
    const Leveldata* data = MenuScript::LevelData(mi_CurrentLevel);
    const bool highestUnlocked = mi_CurrentLevel == engine::Store::current().getInt(MyGameprefs::UnLckLevels1);
    for (std::size_t i = 0; i < Text_Targets.size() && i < 4; ++i) {
        engine::Text* text = Text_Targets[i].get();
        if (!text) continue;
        // A level without data yields empty lines, which blank the texts and hide their parents.
        const std::string line = data ? data->MissionData[i] : std::string();
        text->setText(line);
        if (engine::GameObject* parent = text->gameObject().parent())
            parent->setActive(highestUnlocked && !line.empty());
    }
}

void LevelDetails::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Text_Targets", Text_Targets);
    v.field("mi_CurrentLevel", mi_CurrentLevel);
}
