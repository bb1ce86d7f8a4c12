#pragma once
// The battle-phase parts of the game scene: the level's bullet pools, the shooting controls (fire
// button, flamer button, camera stick), the camera button, and the touch aiming.
#include "engine/core/GameObject.h"

class PlayArea;
class DinoController;
class HudActions;
class GamePlayScript;

namespace content {

struct BattleHudContext {
    engine::GameObject* canvas = nullptr;  // the HUD canvas
    PlayArea* flow = nullptr;              // gets mg_ShootingControls and mg_BtnFlammer
    DinoController* dino = nullptr;
    engine::GameObject* cameraRig = nullptr;  // the camera the camera button moves
    HudActions* actions = nullptr;            // learns the battle controls that gate its actions
    GamePlayScript* play = nullptr;           // its cameraBtn row reaches the camera switcher
};

void buildBattleHud(const BattleHudContext& context);

}  // namespace content
