#include "content/scenes/GameScene.h"

#include "content/Layers.h"
#include "content/UiBuild.h"
#include "content/city/CityEnvironment.h"
#include "content/city/CityLevels.h"
#include "content/city/LevelNavBuilder.h"
#include "content/dinos/DinoModels.h"
#include "content/enemies/EnemyPrefabs.h"
#include "content/scenes/BattleHud.h"
#include "content/scenes/HudControls.h"
#include "content/scenes/LevelPages.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/store/Store.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ViewportAnchor.h"
#include "game/camera/MovementStick.h"
#include "game/dino/CommonOnScreenControl.h"
#include "game/dino/DinoCollider.h"
#include "game/dino/DinoController.h"
#include "game/dino/JumpButton.h"
#include "game/dino/TouchTest.h"
#include "game/dino/TouchTestArj.h"
#include "game/level/CityTaskScript.h"
#include "game/level/FadeInOut.h"
#include "game/level/GamePlayScript.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/HudActions.h"
#include "game/level/LevelMissionpage.h"
#include "game/level/PlayArea.h"
#include "game/level/TextUPtween.h"
#include "game/level/Text_Up.h"
#include "game/state/MyGameprefs.h"
#include "game/ui/FPSDisplay.h"
#include "game/ui/GUIFixerArray.h"
#include "game/ui/TextSizer.h"

#include <fmt/format.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <utility>
#include <vector>

namespace content {
namespace {

using engine::GameObject;
using engine::Ref;

constexpr float kDinoMass = 250.0f;  // the 3000 jump impulse lifts it about 7 units

struct Hud {
    Ref<GameObject> canvas;
    Ref<engine::Image> health;
    Ref<engine::Text> target;
    Ref<engine::Text> damage;
    Ref<engine::Text> timer;
    Ref<engine::Text> help;
    Ref<GameObject> textTemplate;
    std::vector<Ref<GameObject>> missionRows;
    std::vector<Ref<GameObject>> normalControls;
    Ref<GameObject> fade;
    Ref<GameObject> blood;
    Ref<GameObject> gunPopup;
    Ref<engine::Text> gunTimer;
    Ref<GameObject> hint;
    Ref<GameObject> hintContinue;
    Ref<GameObject> failRoot;
    Ref<GameObject> failPopup;
    Ref<engine::Text> failMessage;
    Ref<GameObject> run;
    Ref<GameObject> bite;
};

// The synthesised clips the scene plays (AudioSynth::byName names).
constexpr const char* kSceneClips[] = {"footstep", "gameMusic",     "blast", "roar",
                                       "click",    "levelComplete", "coin",  "fail"};

// What the build steps hand on to each other.
struct GameBuild {
    std::future<void> clips;  // the clips being synthesised on a worker thread
    std::vector<std::pair<engine::AudioSource*, const char*>> clipsFor;  // sources still without their clip
    std::shared_ptr<engine::NavBuildJob> nav;                            // the level's mesh being made
    GameObject* environment = nullptr;
    GameObject* places = nullptr;
    GameObject* player = nullptr;
    GameObject* camera = nullptr;
    GameObject* manager = nullptr;
    GameObject* sounds = nullptr;
    GameObject* level = nullptr;  // the played level's content, built straight into the scene
    GameObject* poses = nullptr;
    DinoController* dino = nullptr;
    PlayArea* flow = nullptr;
    GamePlayScript* play = nullptr;
    HudActions* actions = nullptr;
    GameObject* brief = nullptr;
    LevelNavBuilder* navBuilder = nullptr;
    CityEnvironment city;
    Hud hud;
    int played = 0;
};

// An object with an audio source that will play the synthesised clip `clip` (set once the
// worker has made it, before the scene activates).
GameObject* soundObject(GameBuild& b, GameObject& parent, const std::string& name, const char* clip,
                        float volume = 1.0f, bool loop = false) {
    GameObject* o = GameObject::create(name, &parent);
    auto* source = o->addComponent<engine::AudioSource>();
    source->setVolume(volume);
    source->setLoop(loop);
    source->setPlayOnAwake(loop);
    b.clipsFor.emplace_back(source, clip);
    return o;
}

// The level played: the saved one, clamped to the levels there are. Computed once per load and
// written back, so everything that reads the saved level (missions, pages, flow) sees this one.
int resolvePlayedLevel() {
    engine::Store& store = engine::Store::current();
    const int saved = store.getInt(MyGameprefs::Current1Level);
    const int played = DinoController::ClampLevel(saved, kCityLevels);
    if (!store.hasKey(MyGameprefs::Current1Level)) {
        store.setInt(MyGameprefs::Current1Level, played);
    } else if (played != saved) {
        engine::logWarn("level", "saved level {} is not 1 to {}; playing level {}", saved, kCityLevels, played);
        store.setInt(MyGameprefs::Current1Level, played);
    }
    return played;
}

GameObject* missionRow(GameObject& panel, int index) {
    GameObject* row = ui::rect(panel, "MissionRow" + std::to_string(index), ui::kTopLeft,
                               {12.0f, -12.0f - 40.0f * static_cast<float>(index)}, {356.0f, 36.0f});
    GameObject* tick = ui::rect(*row, "Tick", ui::kLeft, {0.0f, 0.0f}, {26.0f, 26.0f});
    ui::image(*tick, ui::kYellow, engine::Sprite::circle(32));
    GameObject* label = ui::rect(*row, "Label", ui::kLeft, {36.0f, 0.0f}, {320.0f, 36.0f});
    ui::text(*label, "", 20.0f, ui::kWhite, engine::HorizontalAlign::Left, engine::VerticalAlign::Middle, true)
        ->setWordWrap(false);
    return row;
}

Hud buildHud() {
    Hud hud;
    GameObject* canvas = ui::canvas("HUD", 0);
    hud.canvas = canvas;

    // Health bar, top left, with the damage score under it.
    GameObject* frame = ui::rect(*canvas, "HealthFrame", ui::kTopLeft, {24.0f, -20.0f}, {380.0f, 34.0f});
    ui::panel(*frame, ui::kInk, 10);
    GameObject* bar = ui::fill(*frame, "HealthBar", {4.0f, 4.0f, 4.0f, 4.0f});
    engine::Image* fill = ui::image(*bar, ui::kGreen);
    fill->setType(engine::ImageType::Filled);
    fill->setFillMethod(engine::FillMethod::Horizontal);
    fill->setFillOrigin(engine::FillOrigin::Left);
    hud.health = fill;
    GameObject* damage = ui::rect(*canvas, "Text_ScoreInGame", ui::kTopLeft, {24.0f, -60.0f}, {380.0f, 40.0f});
    hud.damage = ui::text(*damage, "Damage   0", 28.0f, ui::kYellow, engine::HorizontalAlign::Left,
                          engine::VerticalAlign::Middle, true);

    // The clock, top centre; the target line, top right.
    hud.timer = ui::countdownPanel(*canvas);
    GameObject* targetPanel = ui::rect(*canvas, "TargetPanel", ui::kTopRight, {-24.0f, -16.0f}, {220.0f, 84.0f});
    ui::panel(*targetPanel, ui::kPanel);
    GameObject* target = ui::fill(*targetPanel, "Text_TargetCount", {8.0f, 4.0f, 8.0f, 4.0f});
    hud.target = ui::text(*target, "Target   \n0 / 0", 28.0f, ui::kWhite, engine::HorizontalAlign::Center,
                          engine::VerticalAlign::Middle, true);

    // The mission panel: four rows, each a tick icon (child 0) and a label (child 1).
    GameObject* panel = ui::rect(*canvas, "MissionPanel", ui::kTopRight, {-24.0f, -110.0f}, {380.0f, 180.0f});
    ui::panel(*panel, glm::vec4(0.06f, 0.10f, 0.16f, 0.6f));
    for (int i = 0; i < 4; ++i) hud.missionRows.emplace_back(missionRow(*panel, i));

    // Movement controls: the joystick bottom left, jump / run / attack bottom right.
    GameObject* stickArea = ui::rect(*canvas, "Joystick", ui::kBottomLeft, {40.0f, 40.0f}, {260.0f, 260.0f});
    ui::image(*stickArea, glm::vec4(1.0f, 1.0f, 1.0f, 0.18f), engine::Sprite::circle(128));
    GameObject* knob = ui::rect(*stickArea, "Knob", ui::kCenter, {0.0f, 0.0f}, {110.0f, 110.0f});
    ui::image(*knob, glm::vec4(1.0f, 1.0f, 1.0f, 0.65f), engine::Sprite::circle(96));
    auto* stick = stickArea->addComponent<MovementStick>();
    stickArea->addComponent<CommonOnScreenControl>();
    stick->setKnob(knob->getComponent<engine::UiRect>());
    stick->setSink([](float h, float v) {
        engine::Input::setVirtualAxis("Horizontal", h);
        engine::Input::setVirtualAxis("Vertical", v);
    });
    hud.normalControls.emplace_back(stickArea);

    GameObject* jump = ui::rect(*canvas, "Btn_Jump", ui::kBottomRight, {-40.0f, 40.0f}, {130.0f, 130.0f});
    ui::image(*jump, ui::kBlue, engine::Sprite::circle(128));
    GameObject* jumpLabel = ui::fill(*jump, "Btn_Jump_Label");
    ui::text(*jumpLabel, "JUMP", 28.0f, ui::kWhite, engine::HorizontalAlign::Center, engine::VerticalAlign::Middle,
             true);
    // The hold button takes the touch for the HUD; the jump itself comes from the touches inside
    // the image (JumpButton).
    jump->addComponent<engine::HoldButton>();
    jump->addComponent<JumpButton>();
    jump->addComponent<CommonOnScreenControl>();
    hud.normalControls.emplace_back(jump);

    GameObject* run = ui::rect(*canvas, "Btn_RunFast", ui::kBottomRight, {-190.0f, 40.0f}, {120.0f, 120.0f});
    ui::image(*run, ui::kGreen, engine::Sprite::circle(128));
    GameObject* runLabel = ui::fill(*run, "Btn_RunFast_Label");
    ui::text(*runLabel, "RUN", 28.0f, ui::kWhite, engine::HorizontalAlign::Center, engine::VerticalAlign::Middle, true);
    // RUN and BITE press the named buttons the keys and the gamepad are bound to (HudActions).
    run->addComponent<engine::HoldButton>()->setSink(
        [](bool pressed) { engine::Input::setVirtualButton("RunFast", pressed); });
    hud.normalControls.emplace_back(run);
    hud.run = run;

    engine::Button* attack = ui::button(*canvas, "Btn_Attack", ui::kBottomRight, {-70.0f, 190.0f}, {150.0f, 80.0f},
                                        "BITE", ui::kRed, [](GameObject&) { HudActions::tap("Bite"); });
    hud.normalControls.emplace_back(&attack->gameObject());
    hud.bite = &attack->gameObject();

    // The joystick readout while turning, small, above the joystick: a developer diagnostic, shown
    // only with the saved setting DeveloperOverlays = 1.
    GameObject* help = ui::rect(*canvas, "MyHelpText", ui::kBottomLeft, {40.0f, 310.0f}, {400.0f, 24.0f});
    hud.help = ui::text(*help, "", 16.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.6f), engine::HorizontalAlign::Left,
                        engine::VerticalAlign::Middle);
    help->setActive(MyGameprefs::developerOverlays());

    // Touch diagnostics (developer overlays only): the readout, and a marker moved to the touched
    // point that logs when it is pressed itself.
    GameObject* touchText = ui::rect(*canvas, "TouchTestText", ui::kBottomLeft, {40.0f, 340.0f}, {400.0f, 24.0f});
    auto* touchReadout = ui::text(*touchText, "", 16.0f, glm::vec4(1.0f, 1.0f, 0.6f, 0.8f),
                                  engine::HorizontalAlign::Left, engine::VerticalAlign::Middle);
    GameObject* marker = GameObject::create("TouchMarker");
    auto* markerMesh = marker->addComponent<engine::MeshRenderer>();
    markerMesh->setMesh(engine::Mesh::sphere());
    markerMesh->setColor({1.0f, 0.2f, 0.8f, 1.0f});
    marker->addComponent<engine::SphereCollider>(0.5f)->setIsTrigger(true);
    marker->addComponent<TouchTestArj>();
    auto* touchTest = GameObject::create("TouchDiagnostics")->addComponent<TouchTest>();
    touchTest->M2Txt = touchReadout;
    touchTest->aa = marker;

    // Template of the floating "+points" text (copies glide to the score).
    GameObject* floating = ui::rect(*canvas, "MainText2", ui::kBottomLeft, {0.0f, 0.0f}, {200.0f, 60.0f});
    floating->addComponent<engine::ViewportAnchor>();
    ui::text(*floating, "+0", 36.0f, ui::kYellow, engine::HorizontalAlign::Center, engine::VerticalAlign::Middle, true)
        ->setEffect(engine::TextEffect::Outline);
    floating->addComponent<TextUPtween>()->Is_Pos1 = true;
    floating->setActive(false);
    hud.textTemplate = floating;

    // Gun activation countdown.
    GameObject* gun = ui::rect(*canvas, "mg_GunActivatePopup", ui::kCenter, {0.0f, 120.0f}, {420.0f, 120.0f});
    ui::panel(*gun, ui::kPanel);
    GameObject* gunCaption = ui::rect(*gun, "GunCaption", ui::kTop, {0.0f, -8.0f}, {400.0f, 40.0f});
    ui::text(*gunCaption, "Guns activate in", 26.0f, ui::kWhite);
    GameObject* gunTimer = ui::rect(*gun, "Text_Timer", ui::kBottom, {0.0f, 10.0f}, {400.0f, 60.0f});
    hud.gunTimer = ui::text(*gunTimer, "3 sec", 44.0f, ui::kOrange, engine::HorizontalAlign::Center,
                            engine::VerticalAlign::Middle, true);
    gun->setActive(false);
    hud.gunPopup = gun;

    // Battle-area hint with its continue control.
    GameObject* hint = ui::rect(*canvas, "mg_HintObj", ui::kCenter, {0.0f, 0.0f}, {620.0f, 260.0f});
    ui::panel(*hint, ui::kPanel);
    GameObject* hintText = ui::rect(*hint, "HintText", ui::kTop, {0.0f, -20.0f}, {580.0f, 140.0f});
    ui::text(*hintText, "City targets done!\nPick up the guns in the arena and defeat the rival dinosaurs.", 28.0f,
             ui::kWhite);
    engine::Button* cont = ui::button(*hint, "HintContinue", ui::kBottom, {0.0f, 24.0f}, {240.0f, 70.0f}, "Continue",
                                      ui::kOrange, [](GameObject&) {
                                          if (PlayArea::mYScript) PlayArea::mYScript->HintClose();
                                      });
    cont->gameObject().transform().setLocalScale(glm::vec3(0.0f));
    // Continue takes the focus once it has grown in.
    auto* hintFocus = hint->addComponent<engine::FocusScope>();
    hintFocus->setDefaultButton(cont);
    hintFocus->setBackButton(cont);
    hud.hintContinue = &cont->gameObject();
    hint->setActive(false);
    hud.hint = hint;

    // Fail pop-up (its root is the parent of PopUpLevelFail).
    GameObject* failRoot = ui::fill(*canvas, "FailPopupRoot");
    ui::image(*failRoot, glm::vec4(0.0f, 0.0f, 0.0f, 0.55f));
    GameObject* failBox = ui::rect(*failRoot, "PopUpLevelFail", ui::kCenter, {0.0f, 0.0f}, {600.0f, 300.0f});
    ui::panel(*failBox, ui::kPanel);
    GameObject* failMsg = ui::rect(*failBox, "Failmsg_txt", ui::kTop, {0.0f, -30.0f}, {560.0f, 80.0f});
    hud.failMessage =
        ui::text(*failMsg, "", 32.0f, ui::kWhite, engine::HorizontalAlign::Center, engine::VerticalAlign::Middle, true);
    engine::Button* watch = ui::button(*failBox, "Btn_WatchVideo", ui::kBottomLeft, {40.0f, 30.0f}, {240.0f, 80.0f},
                                       "Continue", ui::kGreen, [](GameObject&) {
                                           if (PlayArea::mYScript) PlayArea::mYScript->ResumeGamePlay();
                                       });
    engine::Button* giveUp = ui::button(*failBox, "Btn_GiveUp", ui::kBottomRight, {-40.0f, 30.0f}, {240.0f, 80.0f},
                                        "Give up", ui::kRed, [](GameObject&) {
                                            if (PlayArea::mYScript) PlayArea::mYScript->CloseTimePop();
                                        });
    // The offer is focused; Escape / gamepad B declines it.
    auto* failFocus = failRoot->addComponent<engine::FocusScope>();
    failFocus->setDefaultButton(watch);
    failFocus->setBackButton(giveUp);
    failRoot->setActive(false);
    hud.failRoot = failRoot;
    hud.failPopup = failBox;

    // Full-screen fade and blood flash, above everything, never taking touches.
    GameObject* fade = ui::fill(*canvas, "mg_FadeObj");
    engine::Image* fadeImage = ui::image(*fade, glm::vec4(0.0f, 0.0f, 0.0f, 0.0f));
    fadeImage->setRaycastTarget(false);
    fade->addComponent<FadeInOut>()->FadeImage = fadeImage;
    hud.fade = fade;
    GameObject* blood = ui::fill(*canvas, "mg_BloodEffect");
    engine::Image* bloodImage = ui::image(*blood, glm::vec4(0.8f, 0.0f, 0.0f, 0.0f));
    bloodImage->setRaycastTarget(false);
    blood->addComponent<FadeInOut>()->FadeImage = bloodImage;
    hud.blood = blood;

    // Fitted to the window: the page follows the narrower side; the fade and the flash cover the
    // whole screen.
    canvas->addComponent<FitCanvasToScreen>();
    auto* fixer = canvas->addComponent<GUIFixerArray>();
    fixer->FullScreenTex = {fade, blood};
    // The frame-rate readout of the developer overlays, top centre under the clock.
    GameObject* fpsText = ui::rect(*canvas, "FPSDisplay", ui::kTop, {0.0f, -86.0f}, {300.0f, 24.0f});
    auto* fpsReadout = ui::text(*fpsText, "", 18.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.8f), engine::HorizontalAlign::Center,
                                engine::VerticalAlign::Middle, true);
    fpsReadout->setRaycastTarget(false);
    fpsText->addComponent<FPSDisplay>()->Fpstxtt = fpsReadout;
    auto* fpsSize = fpsText->addComponent<TextSizer>();
    fpsSize->Texts = {fpsReadout};
    fpsSize->Value = 70;
    if (engine::Store::current().getInt(TouchTest::kOverlayKey) != 1) fpsText->setActive(false);
    return hud;
}

}  // namespace

// The level's mesh is made on a worker thread while the rest is built: from the sources of the
// city environment and of the level's content (both become active when the scene does).
// LevelNavBuilder checks it against the live scene once it starts.
void prepareNavMesh(GameBuild& b) {
    engine::NavBuildInput input;
    engine::NavMesh::addSources(*b.environment, input);
    if (b.level) engine::NavMesh::addSources(*b.level, input);
    engine::NavMesh::canonicalize(input);
    b.nav = engine::NavMesh::startBuild(std::move(input), b.navBuilder->CacheName);
}

void buildGameScene(engine::Scene&) {
    // Run through the scene manager's build steps (a few milliseconds each, so the loading page
    // keeps drawing); the costs are milliseconds measured on one core.
    engine::SceneBuildSteps* queue = engine::Engine::get().scenes().buildSteps();
    auto step = [queue](float cost, std::function<void()> fn) {
        if (queue) {
            queue->add(std::move(fn), cost);
        } else {
            fn();
        }
    };
    auto wait = [queue](float cost, std::function<bool()> done, std::function<void()> finish,
                        std::function<float()> progress = {}) {
        if (queue) {
            queue->wait(std::move(done), std::move(finish), cost, std::move(progress));
        } else {
            finish();
        }
    };
    auto build = std::make_shared<GameBuild>();

    step(0.5f, [build] {
        GameBuild& b = *build;
        applyCityRenderSettings();  // the environment brings the sun
        // Small things fade out of view before buildings do: software GL draws every vertex.
        engine::RenderSettings& look = engine::Renderer::get().settings();
        look.layerCullDistances[layers::kProps] = 360.0f;
        look.layerCullDistances[layers::kPeople] = 220.0f;
        look.layerCullDistances[layers::kEnemies] = 500.0f;

        // The city environment with the battle arena; the controller switches it on.
        b.environment = GameObject::create("_gEnvironment");
        b.city = buildCityEnvironment(*b.environment);
        b.environment->setActive(false);
        b.places = GameObject::create("MyDinoPlaces");

        // The player's dinosaur: a controller with the rigid body, all fifteen models under it.
        b.player = GameObject::create("PlayerDino");
        b.player->setTag("Player");
        b.player->setLayer(layers::kPlayer);
        auto* body = b.player->addComponent<engine::Rigidbody>();
        body->setMass(kDinoMass);
        body->setFreezeRotation(true, true, true);
        b.dino = b.player->addComponent<DinoController>();
    });
    // Only the chosen dinosaur is built (nothing changes it during a level); the list keeps a slot
    // per model so the choice still indexes it.
    step(1.0f, [build] {
        const int played =
            DinoController::PlayedModel(engine::Store::current().getInt(MyGameprefs::SelectedDino), kDinoCount);
        for (int i = 0; i < kDinoCount; ++i) {
            build->dino->MyDino.emplace_back(i == played ? buildDinoModel(i, *build->player) : nullptr);
        }
    });
    step(1.5f, [build] {
        GameBuild& b = *build;
        for (GameObject* rival : enemyAnimalTemplates()) b.dino->mg_AllAnimals.emplace_back(rival);

        b.camera = GameObject::create("Main Camera", b.player);
        b.camera->setTag("MainCamera");
        auto* cam = b.camera->addComponent<engine::Camera>();
        cam->setFieldOfView(60.0f);
        cam->setClipPlanes(0.5f, 1600.0f);
        cam->setBackgroundColor(glm::vec4(kCitySkyColor, 1.0f));
        cam->setCullingMask(~(1u << layers::kMapIcons));
        b.camera->transform().setLocalPosition({-40.0f, 28.0f, 0.0f});
        b.camera->transform().setLocalEulerAngles({18.0f, 90.0f, 0.0f});
    });
    // The level played is known from here on: its layout is read now (on first use) and its
    // content is built further down, straight into the scene.
    const int played = resolvePlayedLevel();
    const CityLevelLayout& layout = cityLevelLayout(played);
    step(0.5f, [build, played] {
        build->played = played;
        // The music alone takes ~100 ms to synthesise: the clips are made on a worker meanwhile
        // (and kept for the next load), started only now so the dinosaur models above have both cores.
        build->clips = std::async(std::launch::async, [] {
            for (const char* name : kSceneClips) engine::AudioSynth::byName(name);
        });
    });
    // Every level has its start pose and an entry for its content (a layout is read on first use).
    step(0.1f, [build] { build->poses = GameObject::create("DinoPositions"); });
    for (int level = 1; level <= kCityLevels; ++level) {
        step(0.2f, [build, level] {
            GameBuild& b = *build;
            const CityLevelStart start = cityLevelStart(level);
            GameObject* pose = GameObject::create("DinoPos_" + std::to_string(level), b.poses);
            pose->transform().setPosition(start.position);
            pose->transform().setEulerAngles({0.0f, start.yaw, 0.0f});
            b.dino->mt_DinoPos.emplace_back(pose);
        });
    }
    step(0.1f, [build] {
        GameBuild& b = *build;
        b.dino->MyDinoPlaces = b.places;
        b.dino->_gEnvironment = b.environment;
        b.dino->mt_BattlePos = b.city.battlePos;
        b.dino->mg_TakeGunObj = b.city.takeGunHolder;
        b.dino->MyCameraa = b.camera;
    });
    // The level's content, thousands of objects, built where it is played (no template kept beside
    // it) over several loading frames; the controller switches it on when it wakes.
    step(0.1f, [build] {
        GameBuild& b = *build;
        b.level = GameObject::create(cityLevelRootName(b.played), b.places);
        b.dino->levelObj = b.level;
        for (int level = 1; level <= kCityLevels; ++level) {
            b.dino->LevelsObj.emplace_back(level == b.played ? b.level : nullptr);
        }
    });
    for (CityBuildPiece& piece : cityLevelPieces(layout)) {
        step(piece.cost, [build, fn = std::move(piece.build)] { fn(*build->level); });
    }
    step(6.0f, [build] {
        GameBuild& b = *build;
        b.hud = buildHud();
        b.dino->HealthObj_ui = b.hud.health;
        b.dino->MyHelpText = b.hud.help;
        for (const Ref<GameObject>& model : b.dino->MyDino) {
            if (!model) continue;
            for (DinoCollider* c : model->getComponentsInChildren<DinoCollider>(true)) {
                if (c->typeName() == DinoCollider::staticTypeName()) c->Text_ScoreInGame = b.hud.damage;
            }
        }
    });
    step(0.5f, [build] {
        GameBuild& b = *build;
        // Sounds.
        b.sounds = GameObject::create("Sounds");
        b.dino->Sound_FootStep = soundObject(b, *b.sounds, "Sound_FootStep", "footstep", 0.7f);
        soundObject(b, *b.sounds, "Music", "gameMusic", 0.35f, true);

        // The level flow.
        b.manager = GameObject::create("GameManager");
        auto* flow = b.manager->addComponent<PlayArea>();
        b.flow = flow;
        const Hud& hud = b.hud;
        flow->Text_TargetCount = hud.target;
        flow->Text_Timer = hud.gunTimer;
        flow->Failmsg_txt = hud.failMessage;
        flow->PopUpLevelFail = hud.failPopup;
        flow->mg_NormalControls = hud.normalControls;
        flow->mg_GunActivatePopup = hud.gunPopup;
        flow->mg_HintObj = hud.hint;
        flow->mg_ContinueHint = hud.hintContinue;
        flow->mg_FadeObj = hud.fade;
        flow->mg_BloodEffect = hud.blood;
        auto source = [&](const std::string& name, const char* clip, float volume = 1.0f) {
            return soundObject(b, *b.sounds, name, clip, volume)->getComponent<engine::AudioSource>();
        };
        flow->Sound_Blast1 = source("Sound_Blast1", "blast", 0.8f);
        flow->Sound_Blast2 = source("Sound_Blast2", "blast", 0.6f);
        flow->Sound_Human = source("Sound_Human", "roar", 0.5f);
        flow->Sound_Button = source("Sound_Button", "click", 0.8f);
        flow->Sound_LevelComp = soundObject(b, *b.sounds, "Sound_LevelComp", "levelComplete");
        flow->Sound_LevelComp2 = soundObject(b, *b.sounds, "Sound_LevelComp2", "coin");
        flow->Sound_LevelFail = soundObject(b, *b.sounds, "Sound_LevelFail", "fail");
        flow->Sound_LevelFail2 = soundObject(b, *b.sounds, "Sound_LevelFail2", "fail");
        flow->Sound_TimeUp = soundObject(b, *b.sounds, "Sound_TimeUp", "fail");

        auto* timer = b.manager->addComponent<GameTimerHandler>();
        timer->Obj = b.manager;
        timer->TimerTxt = hud.timer;

        GameObject* taskObj = GameObject::create("TaskObj");
        taskObj->addComponent<CityTaskScript>();
        b.play = b.manager->addComponent<GamePlayScript>();
        b.actions = b.manager->addComponent<HudActions>();
        b.actions->BiteControl = hud.bite;
        b.actions->RunControl = hud.run;
        b.play->TaskObj = taskObj;
        b.play->MissionsObj_ui = hud.missionRows;
        b.brief = GameObject::create("LevelMissionpage");
        b.brief->addComponent<LevelMissionpage>();
    });
    // The battle controls go first so the pages draw over them.
    step(10.0f, [build] {
        GameBuild& b = *build;
        buildBattleHud({b.hud.canvas.get(), b.flow, b.dino, b.camera, b.actions, b.play});
    });
    step(20.0f, [build] {
        GameBuild& b = *build;
        buildLevelPages({b.hud.canvas.get(), b.flow, b.play, b.dino, b.brief, b.played, b.actions});
        // The map keeps its picture of the city for a few frames (sooner when it moved far or
        // something under it changed): it is a second full view of the city.
        if (b.play->MinmapCam) {
            if (auto* map = b.play->MinmapCam->getComponent<engine::Camera>()) map->setRedrawInterval(4);
        }
    });
    step(12.0f, [build] {
        GameBuild& b = *build;
        GameObject* texts = GameObject::create("TextUp");
        texts->addComponent<Text_Up>()->MainText2 = b.hud.textTemplate;

        b.navBuilder = GameObject::create("LevelNav")->addComponent<LevelNavBuilder>();
        b.navBuilder->CacheName = fmt::format("city{:02}", b.played);
        prepareNavMesh(b);
    });

    wait(
        5.0f, [build] { return build->clips.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        [build] { build->clips.wait(); });
    step(0.5f, [build] {
        for (const auto& [source, clip] : build->clipsFor) source->setClip(engine::AudioSynth::byName(clip));
        build->clipsFor.clear();
    });
    // The scene activates once its mesh is in place: agents join it as they wake.
    wait(
        30.0f, [build] { return build->nav->isDone(); }, [build] { build->nav->wait(); },
        [build] { return build->nav->progress(); });
    step(1.0f, [build] {
        if (engine::Engine::get().service<engine::NavMesh>().adopt(*build->nav)) build->navBuilder->markPrepared();
        build->nav.reset();
    });
}

}  // namespace content
