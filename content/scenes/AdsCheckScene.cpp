/*
 * Builds a page with its own camera, a grid of load and show buttons for three networks, a check
 * button, a back button and a status line. Every button shares one handler, which passes the
 * pressed object's name to AdsCheckSamplePage::ButtonClick, so the object names act as the
 * commands. The page component is therefore created before the buttons.
 */
#include "content/scenes/AdsCheckScene.h"

#include "content/UiBuild.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/FocusScope.h"
#include "game/ads/AdsCheckSamplePage.h"
#include "game/ads/AdsDisplayCheck.h"

namespace content {

void buildAdsCheckScene(engine::Scene&) {
    engine::GameObject::create("AdsCheckCamera")
        ->addComponent<engine::Camera>()
        ->setBackgroundColor({0.07f, 0.10f, 0.16f, 1.0f});
    engine::GameObject* root = engine::GameObject::create("AdsDisplayCheck");
    root->addComponent<AdsDisplayCheck>();

    engine::GameObject* canvas = ui::canvas("AdsCheckCanvas", 0);
    auto* page = canvas->addComponent<AdsCheckSamplePage>();
    // The handler goes to all the buttons, so it holds a Ref and tests it on each press instead of
    // keeping a bare pointer to the page.
    engine::Ref<AdsCheckSamplePage> ref(page);
    auto click = [ref](engine::GameObject& o) {
        if (ref) ref->ButtonClick(o.name());
    };
    engine::GameObject* title = ui::rect(*canvas, "AdsCheckTitle", ui::kTop, {0.0f, -30.0f}, {900.0f, 70.0f});
    ui::text(*title, "ADVERTISING CHECK", 48.0f, ui::kYellow, engine::HorizontalAlign::Center,
             engine::VerticalAlign::Middle, true);
    // Runs parallel to kLabels, and %d takes the network number: row 2 starts with
    // Load2Interstitial. Changing an entry changes the string ButtonClick receives.
    static const char* kColumns[] = {"Load%dInterstitial", "Show%dInterstitial", "Load%dVideo", "Show%dVideo"};
    static const char* kLabels[] = {"LOAD INTER.", "SHOW INTER.", "LOAD VIDEO", "SHOW VIDEO"};
    for (int n = 1; n <= 3; ++n) {
        const float y = 180.0f - 120.0f * static_cast<float>(n - 1);
        engine::GameObject* label =
            ui::rect(*canvas, "AdsCheckNet" + std::to_string(n), ui::kCenter, {-520.0f, y}, {180.0f, 80.0f});
        ui::text(*label, "NETWORK " + std::to_string(n), 28.0f, ui::kWhite);
        for (int c = 0; c < 4; ++c) {
            char name[32];
            std::snprintf(name, sizeof name, kColumns[c], n);
            // Columns step by 230 for a width of 210, giving x of -300, -70, 160 and 390; odd
            // columns are the show buttons, in green.
            ui::button(*canvas, name, ui::kCenter, {-300.0f + 230.0f * static_cast<float>(c), y}, {210.0f, 84.0f},
                       kLabels[c], c % 2 ? ui::kGreen : ui::kBlue, click);
        }
    }
    ui::button(*canvas, "Validate1", ui::kCenter, {-120.0f, -200.0f}, {320.0f, 84.0f}, "CHECK NETWORK 1", ui::kOrange,
               click);
    engine::Button* back =
        ui::button(*canvas, "Back", ui::kCenter, {220.0f, -200.0f}, {220.0f, 84.0f}, "BACK", ui::kRed, click);
    engine::GameObject* status = ui::rect(*canvas, "AdsCheckStatus", ui::kBottom, {0.0f, 40.0f}, {1100.0f, 60.0f});
    page->Status = ui::text(*status, "", 28.0f, ui::kYellow);
    canvas->addComponent<engine::FocusScope>()->setBackButton(back);
}

void registerAdsCheckScene() { engine::Engine::get().scenes().registerScene("AdsCheck", 50, buildAdsCheckScene); }

}  // namespace content
