/*
 * Puts a small HUD over the engine's render sample to show text, a part-filled bar and a working
 * button. The timer and bar hold fixed values; only the button's label changes, through a counter
 * kept by its click handler.
 */
#include "content/scenes/SampleScene.h"

#include "content/UiBuild.h"
#include "engine/render/RenderSample.h"

#include <memory>

namespace content {

void buildSampleScene(engine::Scene& scene) {
    engine::buildRenderSample(scene);
    engine::GameObject* hud = ui::canvas("HUD");

    engine::GameObject* timerPanel = ui::rect(*hud, "TimerPanel", ui::kTop, {0.0f, -24.0f}, {260.0f, 70.0f});
    ui::panel(*timerPanel, ui::kPanel);
    engine::GameObject* timer = ui::fill(*timerPanel, "Timer");
    ui::text(*timer, "<color=#FF0000FF>00 : 05</color>", 44.0f, ui::kWhite, engine::HorizontalAlign::Center,
             engine::VerticalAlign::Middle, true);

    engine::GameObject* barFrame = ui::rect(*hud, "HealthFrame", ui::kTopLeft, {30.0f, -30.0f}, {400.0f, 36.0f});
    ui::image(*barFrame, ui::kInk);
    // The inset of 4 units on each side lets the dark frame show as a border around the bar.
    engine::GameObject* bar = ui::fill(*barFrame, "HealthBar", {4.0f, 4.0f, 4.0f, 4.0f});
    engine::Image* fill = ui::image(*bar, ui::kGreen);
    fill->setType(engine::ImageType::Filled);
    fill->setFillMethod(engine::FillMethod::Horizontal);
    fill->setFillOrigin(engine::FillOrigin::Left);
    fill->setFillAmount(0.6f);

    // The count must outlive this function, so the handler holds a shared pointer to it. A new
    // build of the scene starts again from 0.
    auto clicks = std::make_shared<int>(0);
    ui::button(*hud, "SampleButton", ui::kBottomRight, {-40.0f, 40.0f}, {240.0f, 90.0f}, "Stomp!", ui::kOrange,
               [clicks](engine::GameObject& self) {
                   ++*clicks;
                   // The label is taken to be the button's first child. If the child or its Text
                   // is absent, the click is still counted but nothing is written.
                   engine::GameObject* label = self.child(0);
                   if (auto* t = label ? label->getComponent<engine::Text>() : nullptr) {
                       t->setText("Stomped " + std::to_string(*clicks));
                   }
               });
}

}  // namespace content
