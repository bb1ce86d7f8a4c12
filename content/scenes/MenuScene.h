#pragma once
// The menu scene: a title, the chosen level with its mission lines, and Play.
#include "engine/core/Scene.h"

namespace content {

void buildMenuScene(engine::Scene& scene);
// Registers "Menu" (build index 1).
void registerMenuScene();

}  // namespace content
