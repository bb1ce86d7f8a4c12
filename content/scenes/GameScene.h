#pragma once
#include "engine/core/Scene.h"

namespace content {

// The game scene "Ingame_BK": the city and its battle arena, the player's dinosaur with all
// fifteen models, the level flow's controllers and the HUD.
void buildGameScene(engine::Scene& scene);

}  // namespace content
