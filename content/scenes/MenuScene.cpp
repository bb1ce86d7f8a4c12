/*
 * Builds the menu scene as a tree of objects and hands the parts that must be driven later to one
 * MenuScript through its fields. The street and the dinosaur stand share the world but sit on
 * different layers, and each of the two cameras draws by layer mask, so neither shows the other's
 * set. The saved dinosaur choice is read from the store once, while the street is built. The
 * controller is created before the stand, sounds, pages and shutter, because those steps take it
 * by reference or store their results in it.
 */
#include "content/scenes/MenuScene.h"

#include "content/Layers.h"
#include "content/UiBuild.h"
#include "content/city/Spinner.h"
#include "content/dinos/DinoModels.h"
#include "content/scenes/MenuPages.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/store/Store.h"
#include "game/frontend/MenuScript.h"
#include "game/state/MyGameprefs.h"
#include "game/ui/FullScreenController.h"

#include <algorithm>
#include <vector>

namespace content {
namespace {

using engine::GameObject;

// The stand's resting height (world y) and where it stands, away from the menu's street.
constexpr float kStandY = -40.5f;
const glm::vec3 kStandAt{0.0f, kStandY, 400.0f};
// Height (units) every dinosaur is shown at on the stand, whatever its size in the game.
constexpr float kShowHeight = 14.0f;

// A display model of dinosaur `index` on `layer`, named "ShowDino_<index>", hidden.
GameObject* showModel(int index, GameObject& parent, int layer) {
    // The layer is set object by object down the whole tree, using a vector as a stack. The two
    // cameras choose what to draw by layer, so a body part left on another layer would be missing
    // from one picture and could turn up in the other.
    GameObject* model = buildPlainDinoModel(index, parent);
    model->setName("ShowDino_" + std::to_string(index));
    std::vector<GameObject*> open{model};
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        o->setLayer(layer);
        for (std::size_t i = 0; i < o->childCount(); ++i) open.push_back(o->child(i));
    }
    // The model is handed back hidden, so a caller that wants it seen at once has to activate it,
    // as buildMenuStreet does.
    model->setActive(false);
    return model;
}

// Makes one coloured shape as a child of the parent. Position and scale are local, so under a
// scaled parent they are fractions of that parent's size, which the window strips below rely on.
GameObject* solid(GameObject& parent, const std::string& name, std::shared_ptr<const engine::Mesh> mesh,
                  const glm::vec3& pos, const glm::vec3& scale, const glm::vec3& color, int layer) {
    GameObject* o = GameObject::create(name, &parent);
    o->setLayer(layer);
    o->transform().setLocalPosition(pos);
    o->transform().setLocalScale(scale);
    engine::Material m;
    m.color = glm::vec4(color, 1.0f);
    o->addComponent<engine::MeshRenderer>(std::move(mesh), m);
    return o;
}

// The street the main menu looks down: road, pavements, a row of blocks each side, palms, and the
// chosen dinosaur standing in the middle of it.
void buildMenuStreet(GameObject& root) {
    const int layer = layers::kDefault;
    solid(root, "Ground", engine::Mesh::plane(), {0.0f, 0.0f, 60.0f}, {30.0f, 1.0f, 30.0f}, {0.36f, 0.56f, 0.30f},
          layer);
    solid(root, "Road", engine::Mesh::box(), {0.0f, 0.05f, 60.0f}, {22.0f, 0.1f, 300.0f}, {0.26f, 0.27f, 0.30f}, layer);
    // Fourteen dashes, 16 units apart from z = -20 to z = 188. Each is 7 long, which leaves gaps
    // of 9.
    for (int i = 0; i < 14; ++i) {
        solid(root, "RoadLine" + std::to_string(i), engine::Mesh::box(),
              {0.0f, 0.12f, -20.0f + 16.0f * static_cast<float>(i)}, {0.5f, 0.05f, 7.0f}, {0.95f, 0.85f, 0.30f}, layer);
    }
    const glm::vec3 walls[] = {{0.70f, 0.62f, 0.52f},
                               {0.55f, 0.60f, 0.70f},
                               {0.80f, 0.75f, 0.62f},
                               {0.62f, 0.48f, 0.44f},
                               {0.50f, 0.55f, 0.58f}};
    // Side is -1, then 1. It mirrors the x positions and also feeds the height and colour
    // formulas, so the two rows do not match each other.
    for (int side = -1; side <= 1; side += 2) {
        solid(root, "Pavement" + std::to_string(side), engine::Mesh::box(),
              {static_cast<float>(side) * 14.0f, 0.2f, 60.0f}, {6.0f, 0.4f, 300.0f}, {0.62f, 0.62f, 0.60f}, layer);
        for (int i = 0; i < 9; ++i) {
            // A fixed pattern instead of random numbers, so the street looks the same on each
            // build. The remainder runs from 0 to 12, giving heights from 14 to 44 in steps of
            // 2.5. For i = 3 the side at -1 gets 21 % 13 = 8 and height 34, while the side at 1
            // gets 31 % 13 = 5 and height 26.5.
            const float h = 14.0f + static_cast<float>((i * 7 + (side + 1) * 5) % 13) * 2.5f;
            const float z = -10.0f + 22.0f * static_cast<float>(i);
            // The side at 1 starts two colours further on, so blocks facing each other across the
            // road differ.
            const glm::vec3 wall = walls[static_cast<std::size_t>((i + (side + 1)) % 5)];
            GameObject* block =
                solid(root, "Block" + std::to_string(side) + "_" + std::to_string(i), engine::Mesh::box(),
                      {static_cast<float>(side) * 28.0f, h * 0.5f, z}, {18.0f, h, 18.0f}, wall, layer);
            // One strip for every 5 units of height, stopping at least 2 units below the roof. A
            // block 14 high gets strips at 5 and 10, since 15 is not below 12. The strips are
            // children of the scaled block, so sizes are divided by h: the first sits at (5 - 7) /
            // 14 from the centre, which is 5 units above the ground, and 1.6 / h comes out as 1.6
            // units tall. The x of 0.51 puts them on the face towards the road.
            for (int f = 1; f * 5.0f < h - 2.0f; ++f) {
                solid(*block, "Windows" + std::to_string(f), engine::Mesh::box(),
                      {-static_cast<float>(side) * 0.51f, (f * 5.0f - h * 0.5f) / h, 0.0f}, {0.02f, 1.6f / h, 0.8f},
                      {0.55f, 0.75f, 0.92f}, layer);
            }
        }
        for (int i = 0; i < 6; ++i) {
            const glm::vec3 at{static_cast<float>(side) * 15.5f, 0.0f, 4.0f + 30.0f * static_cast<float>(i)};
            solid(root, "PalmTrunk", engine::Mesh::cylinder(), at + glm::vec3(0.0f, 4.0f, 0.0f), {0.7f, 4.0f, 0.7f},
                  {0.50f, 0.36f, 0.22f}, layer);
            solid(root, "PalmTop", engine::Mesh::sphere(), at + glm::vec3(0.0f, 8.5f, 0.0f), {5.0f, 2.4f, 5.0f},
                  {0.20f, 0.56f, 0.24f}, layer);
        }
    }
    // The stored number is clamped because it is used as a model index; a missing entry gives
    // dinosaur 0.
    const int chosen = std::clamp(engine::Store::current().getInt(MyGameprefs::SelectedDino, 0), 0, kDinoCount - 1);
    GameObject* holder = GameObject::create("MenuDino", &root);
    holder->transform().setLocalPosition({-8.0f, 0.1f, 34.0f});
    holder->transform().setLocalEulerAngles({0.0f, 240.0f, 0.0f});
    GameObject* model = showModel(chosen, *holder, layer);
    // The holder is scaled so that any dinosaur stands 18 units tall here: a model 9 high is
    // doubled. Heights below 1 count as 1, which keeps the division away from zero and limits the
    // scale to 18.
    const float h = std::max(1.0f, dinoModelInfo(chosen).height);
    holder->transform().setLocalScale(glm::vec3(18.0f / h));
    model->setActive(true);
}

// The stand of the dinosaur page: a turntable carrying the fifteen models, lit and seen only by
// the page's own camera.
void buildStand(GameObject& root, MenuScript& menu) {
    // Everything on the stand, holders and turntable included, goes on the showcase layer, which
    // the menu camera masks out.
    const int layer = layers::kShowcase;
    GameObject* stand = GameObject::create("DinoStand", &root);
    stand->setLayer(layer);
    stand->transform().setPosition(kStandAt);
    solid(*stand, "Plinth", engine::Mesh::cylinder(), {0.0f, -1.2f, 0.0f}, {22.0f, 1.2f, 22.0f}, {0.20f, 0.24f, 0.32f},
          layer);
    solid(*stand, "PlinthRim", engine::Mesh::cylinder(), {0.0f, -0.05f, 0.0f}, {23.0f, 0.1f, 23.0f},
          {0.98f, 0.56f, 0.12f}, layer);
    GameObject* turntable = GameObject::create("Turntable", stand);
    turntable->setLayer(layer);
    // The models hang under the turntable, so a single Spinner turns whichever one is visible,
    // while the plinth stays still as a child of the stand.
    turntable->addComponent<Spinner>(glm::vec3(0.0f, 1.0f, 0.0f), 30.0f);
    for (int i = 0; i < kDinoCount; ++i) {
        GameObject* holder = GameObject::create("DinoHolder_" + std::to_string(i), turntable);
        holder->setLayer(layer);
        const DinoModelInfo info = dinoModelInfo(i);
        // Long, low dinosaurs are shown a little smaller so the whole body stays in the picture.
        const float fit = std::min(kShowHeight / std::max(1.0f, info.height), 30.0f / std::max(1.0f, info.length));
        // The smaller of the height fit and the length fit wins. A dinosaur 7 high and 20 long
        // could grow by 14 / 7 = 2, but 30 / 20 = 1.5 is smaller, so it is shown 10.5 high and 30
        // long.
        holder->transform().setLocalScale(glm::vec3(fit));
        // A holder's own scale does not affect its position, so the shift multiplies by fit to
        // stay a tenth of the shown length: 20 * 1.5 * 0.1 = 3 units.
        holder->transform().setLocalPosition({info.length * fit * 0.1f, 0.0f, 0.0f});
        // Models are added in index order, so position i in the list is dinosaur i. All of them
        // start hidden.
        menu.Dinosaurs.emplace_back(showModel(i, *holder, layer));
    }
    menu.mg_DinoObj = stand;

    GameObject* camera = GameObject::create("Cam_Upgrade", &root);
    camera->setLayer(layer);
    // The camera stands 40 units in front of the stand and 13 above it, looking at a point 6 units
    // up, a little under half of the 14-unit show height.
    camera->transform().setPosition(kStandAt + glm::vec3(0.0f, 13.0f, -40.0f));
    camera->transform().lookAt(kStandAt + glm::vec3(0.0f, 6.0f, 0.0f));
    auto* cam = camera->addComponent<engine::Camera>();
    // The mask holds just the showcase bit, so the street never appears behind the models.
    cam->setCullingMask(1u << static_cast<unsigned>(layer));
    cam->setDepth(1.0f);
    cam->setBackgroundColor({0.10f, 0.16f, 0.26f, 1.0f});
    cam->setClipPlanes(0.5f, 300.0f);
    // The camera starts switched off. The field keeps the component, so switching it on again
    // means activating its object.
    camera->setActive(false);
    menu.Cam_Upgrade = cam;
}

// Prepares a looping source that stays silent until something plays it. Two such loops exist in
// the scene, and neither may start by itself or they would sound together.
GameObject* music(GameObject& parent, const std::string& name, const char* clip, float volume) {
    GameObject* o = GameObject::create(name, &parent);
    auto* source = o->addComponent<engine::AudioSource>();
    source->setClip(engine::AudioSynth::byName(clip));
    source->setVolume(volume);
    source->setLoop(true);
    source->setPlayOnAwake(false);
    return o;
}

}  // namespace

void buildMenuScene(engine::Scene&) {
    // Full screen on the first start (F11 switches back).
    GameObject::create("FullScreenController")->addComponent<FullScreenController>();
    GameObject* world = GameObject::create("MenuWorld");
    GameObject* controller = GameObject::create("MenuScript");
    auto* menu = controller->addComponent<MenuScript>();

    GameObject* camera = GameObject::create("MenuCamera");
    camera->setTag("MainCamera");
    auto* cam = camera->addComponent<engine::Camera>();
    cam->setBackgroundColor({0.55f, 0.74f, 0.95f, 1.0f});
    // Every layer except the showcase one, the exact complement of the stand camera's mask.
    cam->setCullingMask(~(1u << static_cast<unsigned>(layers::kShowcase)));
    cam->setClipPlanes(0.5f, 400.0f);
    // The marker keeps the resting view of the main menu. The camera starts with the same position
    // and rotation, and the menu gets both objects, so the view can be restored after the camera
    // has moved.
    GameObject* marker = GameObject::create("Pos_AtMenu");
    marker->transform().setPosition({0.0f, 11.0f, -16.0f});
    marker->transform().lookAt({0.0f, 8.0f, 40.0f});
    camera->transform().setPosition(marker->transform().position());
    camera->transform().setRotation(marker->transform().rotation());
    menu->MyGameCam = camera;
    menu->Pos_AtMenu = marker;

    GameObject* sun = GameObject::create("Sun");
    sun->transform().setEulerAngles({50.0f, 30.0f, 0.0f});
    sun->addComponent<engine::Light>()->setIntensity(1.1f);
    // Without a renderer the fog is skipped and the rest of the scene is still built. The fog has
    // the same colour as the camera's background, so the far end of the street fades into the sky.
    if (engine::Renderer* r = engine::Renderer::find()) {
        r->settings().fog = true;
        r->settings().fogColor = {0.55f, 0.74f, 0.95f};
        r->settings().fogStart = 120.0f;
        r->settings().fogEnd = 300.0f;
    }

    buildMenuStreet(*world);
    buildStand(*world, *menu);

    GameObject* sounds = GameObject::create("MenuSounds");
    menu->Sound_Menu = music(*sounds, "Sound_Menu", "menuMusic", 0.6f)->getComponent<engine::AudioSource>();
    menu->Sound_Upgrade = music(*sounds, "Sound_Upgrade", "gameMusic", 0.45f)->getComponent<engine::AudioSource>();
    GameObject* click = GameObject::create("MbtnSound", sounds);
    auto* clickSource = click->addComponent<engine::AudioSource>();
    clickSource->setClip(engine::AudioSynth::click());
    clickSource->setPlayOnAwake(false);
    menu->MbtnSound = clickSource;
    GameObject* buy = GameObject::create("Sound_Button", sounds);
    auto* buySource = buy->addComponent<engine::AudioSource>();
    buySource->setClip(engine::AudioSynth::coin());
    buySource->setPlayOnAwake(false);
    // This field takes the object, while MbtnSound above takes the audio source itself.
    menu->Sound_Button = buy;

    // The pictures of the level page.
    for (int i = 0; i < MenuScript::kCityLevels; ++i) {
        // Levels are numbered from 1 but stored from 0, so entry 0 gets the picture of level 1.
        // The arrays belong to the class, not to this menu object, and are filled again on each
        // build.
        MenuScript::MissionsInLevel[static_cast<std::size_t>(i)].lvlimage = menu::levelPicture(i + 1, false);
    }
    for (int i = 0; i < MenuScript::kForestLevels; ++i) {
        MenuScript::ForestMissionsInLevel[static_cast<std::size_t>(i)].lvlimage = menu::levelPicture(i + 1, true);
    }

    GameObject* canvas = ui::canvas("MenuCanvas", 0);
    menu->Menu_Ui = menu::buildMainPage(*canvas, *menu);
    menu->Settings_Ui = menu::buildSettingsPage(*canvas, *menu);
    menu->Upgrade_Ui = menu::buildDinoPage(*canvas, *menu);
    menu->LevelSelection_Ui = menu::buildLevelPage(*canvas, *menu);
    menu->Nocash_Ui = menu::buildNoCashPopup(*canvas, *menu);
    // The main menu is shown by MenuIn on the first frame (or the dinosaur page on return).
    menu->Menu_Ui->setActive(false);

    // The shutter between pages, over everything; it never takes a press.
    GameObject* top = ui::canvas("ShutterCanvas", 50);
    // The shade starts at fill 1, covering the whole screen. It is anchored at the top, so a lower
    // amount uncovers the screen from the bottom up: 0.25 would leave only the top quarter dark.
    GameObject* shutter = ui::fill(*top, "Shuuter");
    engine::Image* shade = ui::image(*shutter, glm::vec4(0.05f, 0.07f, 0.11f, 1.0f));
    shade->setType(engine::ImageType::Filled);
    shade->setFillMethod(engine::FillMethod::Vertical);
    shade->setFillOrigin(engine::FillOrigin::Top);
    shade->setFillAmount(1.0f);
    shade->setRaycastTarget(false);
    menu->Shuuter = shade;
}

void registerMenuScene() { engine::Engine::get().scenes().registerScene("Menu", 1, buildMenuScene); }

}  // namespace content
