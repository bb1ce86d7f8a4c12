#pragma once
// The menu scene's controller. The cross-scene statics live here because the game scene reads the
// mission lines of the level it was started for and tells the menu which page to open on return.
#include "engine/core/Component.h"
#include "game/frontend/Leveldata.h"

#include <array>
#include <string>

class MenuScript : public engine::Component {
    ENGINE_COMPONENT(MenuScript)
public:
    static inline MenuScript* myScript = nullptr;
    // Name of the city game scene; compared with the loaded scene to tell city from forest.
    static inline const std::string MainGameScene = "Ingame_BK";
    // Set before the game returns to the menu: the menu then opens on the dinosaur page.
    static inline bool ComingForLevels = false;
    // Mission lines of the level about to start; an empty string marks an empty slot.
    static inline std::array<std::string, 4> TaskTextt{};
    // Number of non-empty entries of TaskTextt.
    static inline int TotalTasksInlevels = 0;
    // The mission table of the city levels (index = level - 1). Static, so the game scene reads
    // it after the menu scene is gone.
    static inline std::array<Leveldata, 15> MissionsInLevel = cityMissionTable();

    // The table entry of a 1-based level; null (logged) outside 1..15.
    static const Leveldata* LevelData(int level);

    void awake() override { myScript = this; }
    void onDestroy() override {
        if (myScript == this) myScript = nullptr;
    }
    static void reflectStatics(engine::FieldVisitor& v);
};
