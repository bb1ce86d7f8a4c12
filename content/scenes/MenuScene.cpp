#include "content/scenes/MenuScene.h"

#include "content/UiBuild.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/FocusScope.h"
#include "game/frontend/MenuScript.h"
#include "game/frontend/MenuStartPage.h"
#include "game/level/LevelDetails.h"
#include "game/ui/FullScreenController.h"

namespace content {

void buildMenuScene(engine::Scene&) {
    engine::GameObject* camera = engine::GameObject::create("MenuCamera");
    camera->addComponent<engine::Camera>()->setBackgroundColor({0.07f, 0.10f, 0.16f, 1.0f});
    engine::GameObject::create("MenuScript")->addComponent<MenuScript>();
    // Full screen on the first start (F11 switches back).
    engine::GameObject::create("FullScreenController")->addComponent<FullScreenController>();

    engine::GameObject* canvas = ui::canvas("MenuCanvas", 0);
    engine::GameObject* back = ui::fill(*canvas, "MenuBack");
    ui::image(*back, ui::kWhite,
              engine::Sprite::verticalGradient({0.20f, 0.42f, 0.70f, 1.0f}, {0.08f, 0.12f, 0.20f, 1.0f}));
    engine::GameObject* title = ui::rect(*canvas, "MenuTitle", ui::kTop, {0.0f, -50.0f}, {1000.0f, 120.0f});
    ui::text(*title, "DINO STOMP", 100.0f, ui::kYellow, engine::HorizontalAlign::Center, engine::VerticalAlign::Middle,
             true)
        ->setEffect(engine::TextEffect::Outline, {0.0f, 0.0f, 0.0f, 0.8f}, {3.0f, -3.0f});

    auto* page = canvas->addComponent<MenuStartPage>();
    const int level = MenuStartPage::PlayableLevel();

    engine::GameObject* box = ui::rect(*canvas, "LevelPanel", ui::kCenter, {0.0f, -10.0f}, {700.0f, 360.0f});
    ui::panel(*box, ui::kPanel, 24);
    engine::GameObject* levelLine = ui::rect(*box, "LevelTxt", ui::kTop, {0.0f, -20.0f}, {400.0f, 60.0f});
    page->LevelTxt = ui::text(*levelLine, "Level 1", 44.0f, ui::kWhite, engine::HorizontalAlign::Center,
                              engine::VerticalAlign::Middle, true);
    ui::button(*box, "prevLevel", ui::kTop, {-260.0f, -20.0f}, {70.0f, 60.0f}, "<", ui::kBlue,
               [page](engine::GameObject&) { page->StepLevel(-1); });
    ui::button(*box, "NextLevel", ui::kTop, {260.0f, -20.0f}, {70.0f, 60.0f}, ">", ui::kBlue,
               [page](engine::GameObject&) { page->StepLevel(1); });
    // The highest unlocked level's mission lines.
    auto* details = box->addComponent<LevelDetails>();
    details->mi_CurrentLevel = level;
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* row = ui::rect(*box, "MissionLine" + std::to_string(i), ui::kTop,
                                           {0.0f, -100.0f - 56.0f * static_cast<float>(i)}, {600.0f, 48.0f});
        ui::panel(*row, glm::vec4(1.0f, 1.0f, 1.0f, 0.08f), 12);
        engine::GameObject* text = ui::fill(*row, "MissionLineText" + std::to_string(i), {20.0f, 0.0f, 20.0f, 0.0f});
        details->Text_Targets.emplace_back(ui::text(*text, "", 26.0f, ui::kWhite, engine::HorizontalAlign::Left));
    }

    engine::GameObject* coins = ui::rect(*canvas, "CoinsTxt", ui::kTopRight, {-30.0f, -24.0f}, {260.0f, 50.0f});
    page->CoinsTxt =
        ui::text(*coins, "0", 34.0f, ui::kYellow, engine::HorizontalAlign::Right, engine::VerticalAlign::Middle, true);
    engine::Button* play = ui::button(*canvas, "LevelPlay", ui::kBottom, {0.0f, 60.0f}, {360.0f, 100.0f}, "PLAY",
                                      ui::kOrange, [page](engine::GameObject&) { page->Play(); });
    // Keyboard and gamepad: PLAY has the focus; the arrows reach the level steppers.
    canvas->addComponent<engine::FocusScope>()->setDefaultButton(play);
}

void registerMenuScene() { engine::Engine::get().scenes().registerScene("Menu", 1, buildMenuScene); }

}  // namespace content
