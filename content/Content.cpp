/*
 * Fills the current engine's registries with game statics, console commands, templates and scene
 * builders, so that scenes can later be opened by name or build index. The engine must already
 * exist, because the scene manager is fetched through Engine::get().
 */
#include "content/Content.h"

#include "content/city/CityPopulation.h"
#include "content/city/CityPrefabs.h"
#include "content/enemies/VehiclePrefabs.h"
#include "content/forest/ForestScene.h"
#include "content/scenes/AdsCheckScene.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/LoadingScene.h"
#include "content/scenes/MenuScene.h"
#include "content/scenes/SampleScene.h"
#include "content/scenes/StartupScene.h"
#include "engine/core/Engine.h"
#include "game/DevCommands.h"
#include "game/GameTypes.h"

namespace content {

void registerContent() {
    registerGameStatics();
    registerPopulationStatics();
    registerGameConsoleCommands();
    registerCityPrefabs();
    registerVehiclePrefabs();
    engine::SceneManager& scenes = engine::Engine::get().scenes();
    scenes.registerScene("Ingame_BK", 2, buildGameScene);
    registerStartupScene();   // "Startup", build index 0
    registerAdsCheckScene();  // "AdsCheck", the advertising diagnostic page
    registerLoadingScene();   // "Loading", build index 3
    registerMenuScene();      // "Menu", build index 1
    registerForestScene();    // "Forest_BK", build index 4
    scenes.registerScene("Sample", 100, buildSampleScene);
}

// Must stay equal to the name registerStartupScene uses, or the game would ask for a scene the
// manager does not know.
const char* firstScene() { return "Startup"; }

}  // namespace content
