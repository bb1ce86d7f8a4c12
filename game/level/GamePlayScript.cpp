#include "game/level/GamePlayScript.h"

#include "engine/store/Store.h"
#include "game/level/CityTaskScript.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/LevelMissionpage.h"
#include "game/level/PlayArea.h"
#include "game/state/MyGameprefs.h"

void GamePlayScript::start() {
    gameMode = static_cast<float>(engine::Store::current().getInt(MyGameprefs::GameMode));
    if (gameMode == 1.0f) {
        if (GameTimerHandler::myScript) GameTimerHandler::myScript->mf_LevelCompleteTimer = 600.0f;
    } else if (CityTaskScript* mission = TaskObj ? TaskObj->getComponent<CityTaskScript>() : nullptr) {
        mission->TaskIn();
    }
    LevelMissionpage::gameStarted = true;
    if (PlayArea::mYScript) PlayArea::mYScript->Is_GameStarted = true;
}
