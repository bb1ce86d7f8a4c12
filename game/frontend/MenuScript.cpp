#include "game/frontend/MenuScript.h"

#include "engine/core/Log.h"

const Leveldata* MenuScript::LevelData(int level) {
    if (level < 1 || level > static_cast<int>(MissionsInLevel.size())) {
        engine::logWarn("menu", "level {} is not in the mission table (1..{}); no mission lines", level,
                        MissionsInLevel.size());
        return nullptr;
    }
    return &MissionsInLevel[static_cast<std::size_t>(level - 1)];
}

void MenuScript::reflectStatics(engine::FieldVisitor& v) {
    std::string scene = MainGameScene;
    v.field("MainGameScene", scene);
    v.field("ComingForLevels", ComingForLevels);
    v.field("TaskTextt", TaskTextt);
    v.field("TotalTasksInlevels", TotalTasksInlevels);
    v.field("MissionsInLevel", MissionsInLevel);
    // Each mission line by itself, for reading from the console.
    static constexpr const char* kLineNames[] = {"TaskTextt0", "TaskTextt1", "TaskTextt2", "TaskTextt3"};
    for (std::size_t i = 0; i < TaskTextt.size(); ++i) v.field(kLineNames[i], TaskTextt[i]);
}
