#pragma once
// The start-up scene (build index 0): the long-lived advertising and reward services, the start-up
// pop-ups and the advertisement screens, all kept for the whole run.
#include "engine/core/Scene.h"

namespace content {

void buildStartupScene(engine::Scene& scene);
// Registers "Startup" at build index 0.
void registerStartupScene();

}  // namespace content
