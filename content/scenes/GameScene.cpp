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
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/store/Store.h"
#include "game/state/MyGameprefs.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ViewportAnchor.h"
#include "game/dino/DinoCollider.h"
#include "game/dino/DinoController.h"
#include "game/level/CityTaskScript.h"
#include "game/level/FadeInOut.h"
#include "game/level/GamePlayScript.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/LevelMissionpage.h"
#include "game/level/PlayArea.h"
#include "game/level/TextUPtween.h"
#include "game/level/Text_Up.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Ref;

constexpr float kDinoMass = 250.0f;  // the 3000 jump impulse lifts it about 7 units

// An object with an audio source playing `clip`.
GameObject* soundObject(GameObject& parent, const std::string& name, engine::AudioClipPtr clip, float volume = 1.0f,
                        bool loop = false) {
    GameObject* o = GameObject::create(name, &parent);
    auto* source = o->addComponent<engine::AudioSource>();
    source->setClip(std::move(clip));
    source->setVolume(volume);
    source->setLoop(loop);
    source->setPlayOnAwake(loop);
    return o;
}

// The level the saved settings ask for, as the dinosaur controller will clamp it.
int savedLevel() {
    return DinoController::ClampLevel(engine::Store::current().getInt(MyGameprefs::Current1Level), kCityLevels);
}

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
};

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
    GameObject* clock = ui::rect(*canvas, "TimerPanel", ui::kTop, {0.0f, -16.0f}, {220.0f, 64.0f});
    ui::panel(*clock, ui::kPanel);
    GameObject* timer = ui::fill(*clock, "TimerTxt");
    hud.timer = ui::text(*timer, "00 : 00", 40.0f, ui::kWhite, engine::HorizontalAlign::Center,
                         engine::VerticalAlign::Middle, true);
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
    auto* stick = stickArea->addComponent<engine::Joystick>();
    stick->setKnob(knob->getComponent<engine::UiRect>());
    stick->setSink([](float h, float v) {
        engine::Input::setVirtualAxis("Horizontal", h);
        engine::Input::setVirtualAxis("Vertical", v);
    });
    hud.normalControls.emplace_back(stickArea);

    GameObject* jump = ui::rect(*canvas, "Btn_Jump", ui::kBottomRight, {-40.0f, 40.0f}, {130.0f, 130.0f});
    ui::image(*jump, ui::kBlue, engine::Sprite::circle(128));
    GameObject* jumpLabel = ui::fill(*jump, "Btn_Jump_Label");
    ui::text(*jumpLabel, "JUMP", 28.0f, ui::kWhite, engine::HorizontalAlign::Center, engine::VerticalAlign::Middle, true);
    auto* jumpHold = jump->addComponent<engine::HoldButton>();
    jump->addComponent<JumpButtonDriver>()->button = jumpHold;
    hud.normalControls.emplace_back(jump);

    GameObject* run = ui::rect(*canvas, "Btn_RunFast", ui::kBottomRight, {-190.0f, 40.0f}, {120.0f, 120.0f});
    ui::image(*run, ui::kGreen, engine::Sprite::circle(128));
    GameObject* runLabel = ui::fill(*run, "Btn_RunFast_Label");
    ui::text(*runLabel, "RUN", 28.0f, ui::kWhite, engine::HorizontalAlign::Center, engine::VerticalAlign::Middle, true);
    run->addComponent<engine::HoldButton>()->setSink([](bool pressed) {
        if (DinoController::myScript) DinoController::myScript->RunForwardFast(pressed);
    });
    hud.normalControls.emplace_back(run);

    engine::Button* attack = ui::button(*canvas, "Btn_Attack", ui::kBottomRight, {-70.0f, 190.0f}, {150.0f, 80.0f},
                                        "BITE", ui::kRed, [](GameObject&) {
                                            if (DinoController::myScript) DinoController::myScript->Attack();
                                        });
    hud.normalControls.emplace_back(&attack->gameObject());

    // The joystick readout while turning, small, above the joystick.
    GameObject* help = ui::rect(*canvas, "MyHelpText", ui::kBottomLeft, {40.0f, 310.0f}, {400.0f, 24.0f});
    hud.help = ui::text(*help, "", 16.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.6f), engine::HorizontalAlign::Left,
                        engine::VerticalAlign::Middle);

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
    hud.hintContinue = &cont->gameObject();
    hint->setActive(false);
    hud.hint = hint;

    // Fail pop-up (its root is the parent of PopUpLevelFail).
    GameObject* failRoot = ui::fill(*canvas, "FailPopupRoot");
    ui::image(*failRoot, glm::vec4(0.0f, 0.0f, 0.0f, 0.55f));
    GameObject* failBox = ui::rect(*failRoot, "PopUpLevelFail", ui::kCenter, {0.0f, 0.0f}, {600.0f, 300.0f});
    ui::panel(*failBox, ui::kPanel);
    GameObject* failMsg = ui::rect(*failBox, "Failmsg_txt", ui::kTop, {0.0f, -30.0f}, {560.0f, 80.0f});
    hud.failMessage = ui::text(*failMsg, "", 32.0f, ui::kWhite, engine::HorizontalAlign::Center,
                               engine::VerticalAlign::Middle, true);
    ui::button(*failBox, "Btn_WatchVideo", ui::kBottomLeft, {40.0f, 30.0f}, {240.0f, 80.0f}, "Continue", ui::kGreen,
               [](GameObject&) {
                   if (PlayArea::mYScript) PlayArea::mYScript->ResumeGamePlay();
               });
    ui::button(*failBox, "Btn_GiveUp", ui::kBottomRight, {-40.0f, 30.0f}, {240.0f, 80.0f}, "Give up", ui::kRed,
               [](GameObject&) {
                   if (PlayArea::mYScript) PlayArea::mYScript->CloseTimePop();
               });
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
    return hud;
}

}  // namespace

void buildGameScene(engine::Scene&) {
    applyCityRenderSettings();  // the environment brings the sun
    // Small things fade out of view before buildings do: software GL draws every vertex.
    engine::RenderSettings& look = engine::Renderer::get().settings();
    look.layerCullDistances[layers::kProps] = 360.0f;
    look.layerCullDistances[layers::kPeople] = 220.0f;
    look.layerCullDistances[layers::kEnemies] = 500.0f;

    // The city environment with the battle arena; the controller switches it on.
    GameObject* environment = GameObject::create("_gEnvironment");
    const CityEnvironment city = buildCityEnvironment(*environment);
    environment->setActive(false);
    GameObject* places = GameObject::create("MyDinoPlaces");

    // The player's dinosaur: a controller with the rigid body, all fifteen models under it.
    GameObject* player = GameObject::create("PlayerDino");
    player->setTag("Player");
    player->setLayer(layers::kPlayer);
    auto* body = player->addComponent<engine::Rigidbody>();
    body->setMass(kDinoMass);
    body->setFreezeRotation(true, true, true);
    auto* dino = player->addComponent<DinoController>();
    for (int i = 0; i < kDinoCount; ++i) dino->MyDino.emplace_back(buildDinoModel(i, *player));
    for (GameObject* rival : enemyAnimalTemplates()) dino->mg_AllAnimals.emplace_back(rival);

    GameObject* camera = GameObject::create("Main Camera", player);
    camera->setTag("MainCamera");
    auto* cam = camera->addComponent<engine::Camera>();
    cam->setFieldOfView(60.0f);
    cam->setClipPlanes(0.5f, 1600.0f);
    cam->setBackgroundColor(glm::vec4(kCitySkyColor, 1.0f));
    cam->setCullingMask(~(1u << layers::kMapIcons));
    camera->transform().setLocalPosition({-40.0f, 28.0f, 0.0f});
    camera->transform().setLocalEulerAngles({18.0f, 90.0f, 0.0f});

    // Every level has its start pose and an entry for its content; only the level about to be
    // played has its content template built (each holds thousands of objects).
    GameObject* poses = GameObject::create("DinoPositions");
    const int played = savedLevel();
    for (int level = 1; level <= kCityLevels; ++level) {
        const CityLevelLayout& layout = cityLevelLayout(level);
        GameObject* pose = GameObject::create("DinoPos_" + std::to_string(level), poses);
        pose->transform().setPosition(layout.startPosition);
        pose->transform().setEulerAngles({0.0f, layout.startYaw, 0.0f});
        dino->mt_DinoPos.emplace_back(pose);
        dino->LevelsObj.emplace_back(level == played ? cityLevelTemplate(level) : nullptr);
    }
    dino->MyDinoPlaces = places;
    dino->_gEnvironment = environment;
    dino->mt_BattlePos = city.battlePos;
    dino->mg_TakeGunObj = city.takeGunHolder;
    dino->MyCameraa = camera;

    Hud hud = buildHud();
    dino->HealthObj_ui = hud.health;
    dino->MyHelpText = hud.help;
    for (const Ref<GameObject>& model : dino->MyDino) {
        for (DinoCollider* c : model->getComponentsInChildren<DinoCollider>(true)) {
            if (c->typeName() == DinoCollider::staticTypeName()) c->Text_ScoreInGame = hud.damage;
        }
    }

    // Sounds.
    GameObject* sounds = GameObject::create("Sounds");
    dino->Sound_FootStep = soundObject(*sounds, "Sound_FootStep", engine::AudioSynth::footstep(), 0.7f);
    soundObject(*sounds, "Music", engine::AudioSynth::gameMusic(), 0.35f, true);

    // The level flow.
    GameObject* manager = GameObject::create("GameManager");
    auto* flow = manager->addComponent<PlayArea>();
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
    flow->Sound_Blast1 = soundObject(*sounds, "Sound_Blast1", engine::AudioSynth::blast(), 0.8f)
                             ->getComponent<engine::AudioSource>();
    flow->Sound_Blast2 = soundObject(*sounds, "Sound_Blast2", engine::AudioSynth::blast(), 0.6f)
                             ->getComponent<engine::AudioSource>();
    flow->Sound_Human = soundObject(*sounds, "Sound_Human", engine::AudioSynth::roar(), 0.5f)
                            ->getComponent<engine::AudioSource>();
    flow->Sound_Button = soundObject(*sounds, "Sound_Button", engine::AudioSynth::click(), 0.8f)
                             ->getComponent<engine::AudioSource>();
    flow->Sound_LevelComp = soundObject(*sounds, "Sound_LevelComp", engine::AudioSynth::levelComplete());
    flow->Sound_LevelComp2 = soundObject(*sounds, "Sound_LevelComp2", engine::AudioSynth::coin());
    flow->Sound_LevelFail = soundObject(*sounds, "Sound_LevelFail", engine::AudioSynth::fail());
    flow->Sound_LevelFail2 = soundObject(*sounds, "Sound_LevelFail2", engine::AudioSynth::fail());
    flow->Sound_TimeUp = soundObject(*sounds, "Sound_TimeUp", engine::AudioSynth::fail());

    auto* timer = manager->addComponent<GameTimerHandler>();
    timer->Obj = manager;
    timer->TimerTxt = hud.timer;

    GameObject* taskObj = GameObject::create("TaskObj");
    taskObj->addComponent<CityTaskScript>();
    auto* play = manager->addComponent<GamePlayScript>();
    play->TaskObj = taskObj;
    play->MissionsObj_ui = hud.missionRows;
    GameObject* brief = GameObject::create("LevelMissionpage");
    brief->addComponent<LevelMissionpage>();
    // The battle controls go first so the pages draw over them.
    buildBattleHud({hud.canvas.get(), flow, dino, camera});
    buildLevelPages({hud.canvas.get(), flow, play, dino, brief});

    GameObject* texts = GameObject::create("TextUp");
    texts->addComponent<Text_Up>()->MainText2 = hud.textTemplate;

    GameObject::create("LevelNav")->addComponent<LevelNavBuilder>();
}

}  // namespace content
