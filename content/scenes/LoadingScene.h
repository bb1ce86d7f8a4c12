#pragma once
// The loading scene between every two scenes: a picture, a progress bar and two texts.
#include "engine/core/Scene.h"

namespace content {

void buildLoadingScene(engine::Scene& scene);
// Registers "Loading" (build index 3).
void registerLoadingScene();

}  // namespace content
