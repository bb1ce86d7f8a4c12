/*
 * Builds the screen shown between scenes entirely in code: a camera that supplies the background
 * colour, and one canvas holding the backdrop, title, tip, progress bar and label. The bar's image
 * is created empty and handed to a Loading_RS component on a separate object, so nothing in the
 * builder itself moves the bar.
 */
#include "content/scenes/LoadingScene.h"

#include "content/UiBuild.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/frontend/Loading_RS.h"

namespace content {

// The scene argument is unused, because the root objects are made through GameObject::create and
// the canvas through ui::canvas.
void buildLoadingScene(engine::Scene&) {
    engine::GameObject* camera = engine::GameObject::create("LoadingCamera");
    camera->addComponent<engine::Camera>()->setBackgroundColor({0.07f, 0.10f, 0.16f, 1.0f});

    engine::GameObject* canvas = ui::canvas("LoadingCanvas", 0);
    engine::GameObject* back = ui::fill(*canvas, "LoadingBack");
    ui::image(*back, ui::kWhite,
              engine::Sprite::verticalGradient({0.16f, 0.30f, 0.22f, 1.0f}, {0.05f, 0.08f, 0.12f, 1.0f}));
    engine::GameObject* title = ui::rect(*canvas, "LoadingTitle", ui::kCenter, {0.0f, 110.0f}, {900.0f, 110.0f});
    ui::text(*title, "DINO STOMP", 90.0f, ui::kYellow, engine::HorizontalAlign::Center, engine::VerticalAlign::Middle,
             true)
        ->setEffect(engine::TextEffect::Outline, {0.0f, 0.0f, 0.0f, 0.8f}, {3.0f, -3.0f});
    engine::GameObject* tip = ui::rect(*canvas, "LoadingTip", ui::kCenter, {0.0f, 20.0f}, {900.0f, 50.0f});
    ui::text(*tip, "Smash everything before the clock runs out!", 28.0f, ui::kWhite);

    engine::GameObject* frame = ui::rect(*canvas, "ProgressFrame", ui::kBottom, {0.0f, 150.0f}, {700.0f, 40.0f});
    ui::panel(*frame, ui::kInk, 14);
    // The inset of 5 on each side leaves a 690 by 30 bar inside the 700 by 40 frame, so a dark
    // border stays visible even when full.
    engine::GameObject* bar = ui::fill(*frame, "ProgressBar", {5.0f, 5.0f, 5.0f, 5.0f});
    engine::Image* fill = ui::image(*bar, ui::kOrange);
    fill->setType(engine::ImageType::Filled);
    fill->setFillMethod(engine::FillMethod::Horizontal);
    fill->setFillOrigin(engine::FillOrigin::Left);
    fill->setFillAmount(0.0f);
    engine::GameObject* label = ui::rect(*canvas, "LoadingText", ui::kBottom, {0.0f, 96.0f}, {700.0f, 44.0f});
    ui::text(*label, "Loading...", 30.0f, ui::kWhite);

    engine::GameObject* controller = engine::GameObject::create("Loading_RS");
    controller->addComponent<Loading_RS>()->ProgressBar = fill;
}

void registerLoadingScene() { engine::Engine::get().scenes().registerScene("Loading", 3, buildLoadingScene); }

}  // namespace content
