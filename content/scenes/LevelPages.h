#pragma once
// The pages and pop-ups of the level flow, laid out on the game scene's HUD canvas: mission brief,
// help panel, pause page, mission-complete pop-up, level-complete and level-fail pages, shield
// button and count, map views.
#include "engine/core/GameObject.h"

#include <string>

class PlayArea;
class GamePlayScript;
class DinoController;
class HudActions;

namespace content {

struct LevelPagesContext {
    engine::GameObject* canvas = nullptr;  // the HUD canvas
    PlayArea* flow = nullptr;
    GamePlayScript* play = nullptr;
    DinoController* dino = nullptr;
    engine::GameObject* briefObject = nullptr;  // carries LevelMissionpage
    int level = 1;                              // the level played (the brief's title)
    HudActions* actions = nullptr;              // learns the shield, zoom and pause buttons
};

void buildLevelPages(const LevelPagesContext& context);

// Only the end of a level: the fail pop-up's banner (the pop-up itself, PopUpLevelFail, must be
// set on `flow`), the level-complete page and the level-fail page with its line `failNote`.
void buildLevelEndPages(engine::GameObject& canvas, PlayArea& flow, const std::string& failNote);

}  // namespace content
