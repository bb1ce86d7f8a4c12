#pragma once
// Internal to the menu scene: the builders of its pages. Each page is a child of the menu canvas,
// hidden at creation except the main menu, and wires its buttons to MenuScript::BUttonClick by
// their object names.
#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"

class MenuScript;

namespace content::menu {

// Prices of the fifteen dinosaurs in coins (dinosaur 0 is free).
inline constexpr int kDinoPrices[15] = {0,    1000,  1500,  2000,  3000,  4000,  5000, 6500,
                                        8000, 10000, 12000, 14000, 16000, 18000, 20000};
// Coins per shield on the level page.
inline constexpr int kShieldCost = 500;

// The picture of a level on the level page (city skyline or forest clearing), painted in code.
engine::Sprite levelPicture(int level, bool forest);

// The main menu page: title, PLAY, theme and mode choice, settings; returns its root.
engine::GameObject* buildMainPage(engine::GameObject& canvas, MenuScript& menu);
// The settings page with the sound toggle.
engine::GameObject* buildSettingsPage(engine::GameObject& canvas, MenuScript& menu);
// The dinosaur page over the stand camera's picture, with the roster list and the flamer offer.
engine::GameObject* buildDinoPage(engine::GameObject& canvas, MenuScript& menu);
// The level page with the level strip and the shield purchase.
engine::GameObject* buildLevelPage(engine::GameObject& canvas, MenuScript& menu);
// The coins-short pop-up.
engine::GameObject* buildNoCashPopup(engine::GameObject& canvas, MenuScript& menu);

}  // namespace content::menu
