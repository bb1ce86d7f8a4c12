#pragma once
// The menu scene: the street behind the main menu, the dinosaur stand with its camera, the menu
// controller, its pages (main menu, settings, dinosaur page, level page, coins-short pop-up), the
// two music loops and the shutter.
#include "engine/core/Scene.h"

namespace content {

void buildMenuScene(engine::Scene& scene);
// Registers "Menu" (build index 1).
void registerMenuScene();

}  // namespace content
