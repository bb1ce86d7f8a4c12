#include "game/frontend/MenuScript.h"

void MenuScript::reflectStatics(engine::FieldVisitor& v) {
    std::string scene = MainGameScene;
    v.field("MainGameScene", scene);
    v.field("ComingForLevels", ComingForLevels);
    v.field("TaskTextt", TaskTextt);
    v.field("TotalTasksInlevels", TotalTasksInlevels);
}
