/*
 * Builds the start-up scene as two groups of objects: a camera and backdrop for this scene, and a
 * services object that later scenes keep. The ad manager comes first and receives its settings,
 * the other services join the same object, and the pop-ups are built after that so the manager can
 * be linked to one of them.
 */
#include "content/scenes/StartupScene.h"

#include "content/UiBuild.h"
#include "content/ads/AdShowcase.h"
#include "content/ads/StartupPopUps.h"
#include "content/scenes/ServicesSetup.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/ads/AdController.h"
#include "game/ads/AdManager.h"
#include "game/ads/CallbacksController.h"
#include "game/ads/PersistAcrossScenes.h"

namespace content {

void buildStartupScene(engine::Scene&) {
    engine::GameObject* camera = engine::GameObject::create("StartupCamera");
    camera->addComponent<engine::Camera>()->setBackgroundColor({0.07f, 0.10f, 0.16f, 1.0f});
    // The start-up scene's own backdrop (behind the welcome gift); it goes with the scene.
    engine::GameObject* back = ui::fill(*ui::canvas("StartupCanvas", 0), "StartupBack");
    ui::image(*back, ui::kWhite,
              engine::Sprite::verticalGradient({0.16f, 0.30f, 0.22f, 1.0f}, {0.05f, 0.08f, 0.12f, 1.0f}));

    // The services live on one object that every later scene keeps.
    engine::GameObject* services = engine::GameObject::create("AdManager");
    // Kept in a pointer because the reward settings and the Loading pop-up are filled in after the
    // component exists.
    auto* manager = services->addComponent<AdManager>();
    services->addComponent<CallbacksController>();
    services->addComponent<AdController>();
    manager->Game_Category = GameCategory::Action;
    manager->WelcomeGiftReward = 500;
    manager->RewardToWatchAnotherVideo = 100;
    services->addComponent<PersistAcrossScenes>();

    addStartupServices(*services);

    StartupPopUps popUps = buildStartupPopUps();
    // The loading pop-up exists only once buildStartupPopUps() has returned, so this link can't
    // move up to the other manager settings.
    manager->Loading = popUps.loading;
    buildAdShowcase();
}

void registerStartupScene() { engine::Engine::get().scenes().registerScene("Startup", 0, buildStartupScene); }

}  // namespace content
