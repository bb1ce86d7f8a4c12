/*
 * Builds the playable forest level entirely in code: render settings, scenery, the player dinosaur
 * with its camera, the level flow, the HUD and the sounds, wired together by plain pointers and
 * component references. The level number is resolved once and then drives the layout, the mission
 * and the start of play. ForestLevelBegin goes on last and sets the goals or the arcade countdown
 * on its first frame. From then on ForestCounterPanel compares the mission's required counts with
 * the dinosaur's scored counts each late update, finding both through the kKinds table, whose
 * order the HUD rows and the present counts share.
 */
#include "content/forest/ForestScene.h"

#include "content/Layers.h"
#include "content/UiBuild.h"
#include "content/dinos/DinoModels.h"
#include "content/forest/ForestLevels.h"
#include "content/forest/ForestPrefabs.h"
#include "content/scenes/HudControls.h"
#include "content/scenes/LevelPages.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/store/Store.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Joystick.h"
#include "game/forest/DinoCollider_F.h"
#include "game/forest/DinoCtrl_F.h"
#include "game/forest/ForestTaskScript.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/HudActions.h"
#include "game/level/PlayArea.h"
#include "game/state/MyGameprefs.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace content {
namespace {

using engine::GameObject;

constexpr float kDinoMass = 250.0f;  // the 3000 jump impulse lifts it a few units

// The ten kinds in the mission's order: HUD caption, tag placed, and the two counters.
struct KindRow {
    const char* caption;
    const char* kind;  // as a layout places it ("Tree" also stands for "Pine")
    // These are pointers to members, so the table holds no counts itself; they are applied to the
    // live mission and collider, as in task->*required.
    int ForestTaskScript::*required;
    int DinoCollider_F::*done;
};
// The index here is the key between this table, the panel's Rows, its Present counts and its
// cached texts. A reordered entry moves in all of them together, because the HUD and the scene
// builder both loop over this array; a new one also needs the array size raised.
constexpr std::array<KindRow, 10> kKinds = {{
    {"Stags", "Stag", &ForestTaskScript::Count_Stag, &DinoCollider_F::Count_Stag},
    {"Zebras", "Zebra", &ForestTaskScript::Count_Zebra, &DinoCollider_F::Count_Zebra},
    {"Trees", "Tree", &ForestTaskScript::Count_Tree, &DinoCollider_F::Count_Tree},
    {"Sheep", "Sheep", &ForestTaskScript::Count_Sheep, &DinoCollider_F::Count_Sheep},
    {"Parasaurolophus", "DinoChild2", &ForestTaskScript::Count_Prasaaurolophs, &DinoCollider_F::Count_Prasaaurolophs},
    {"Ankylosaurus", "DinoChild5", &ForestTaskScript::Count_Ankylosaurus, &DinoCollider_F::Count_Ankylosaurus},
    {"Stegosaurus", "DinoChild3", &ForestTaskScript::Count_Stegosaurus, &DinoCollider_F::Count_Stegosaurus},
    {"Apatosaurus", "DinoChild1", &ForestTaskScript::Count_Apatosaurus, &DinoCollider_F::Count_Apatosaurus},
    {"Bears", "Bear", &ForestTaskScript::Count_Bear, &DinoCollider_F::Count_Bear},
    {"Cows", "Cow", &ForestTaskScript::Count_Cow, &DinoCollider_F::Count_Cow},
}};

// Gives each sound its own child object, so a caller can keep either the source itself or the
// object that carries it.
engine::AudioSource* sound(GameObject& parent, const std::string& name, const char* clip, float volume) {
    GameObject* o = GameObject::create(name, &parent);
    auto* source = o->addComponent<engine::AudioSource>();
    source->setVolume(volume);
    source->setClip(engine::AudioSynth::byName(clip));
    return source;
}

// Carries the HUD parts that buildForestScene still has to hand to the timer, the collider and the
// flow. The pointers own nothing; the objects belong to the scene.
struct ForestHud {
    GameObject* canvas = nullptr;
    engine::Text* timer = nullptr;
    engine::Text* score = nullptr;
    GameObject* failRoot = nullptr;
    GameObject* failBox = nullptr;
    engine::Text* failMessage = nullptr;
    std::vector<engine::Ref<GameObject>> controls;
};

// Needs `flow` to exist already, since the buttons call it and its PausePage is set here; the
// remaining links are made by the caller from the returned parts. `present` must follow the order
// of kKinds.
ForestHud buildHud(PlayArea& flow, const std::vector<int>& present) {
    ForestHud hud;
    GameObject* canvas = ui::canvas("HUD", 0);
    hud.canvas = canvas;

    // The score, top left.
    GameObject* scorePanel = ui::rect(*canvas, "ScorePanel", ui::kTopLeft, {24.0f, -16.0f}, {300.0f, 64.0f});
    ui::panel(*scorePanel, ui::kPanel);
    GameObject* score = ui::fill(*scorePanel, "Text_ScoreInGame", {16.0f, 4.0f, 8.0f, 4.0f});
    hud.score = ui::text(*score, "Score   0", 30.0f, ui::kYellow, engine::HorizontalAlign::Left,
                         engine::VerticalAlign::Middle, true);

    // The countdown, top centre.
    hud.timer = ui::countdownPanel(*canvas);

    // The counter panel, top right: the rows the level needs are shown on its first frame.
    GameObject* panel = ui::rect(*canvas, "CounterPanel", ui::kTopRight, {-24.0f, -16.0f}, {380.0f, 230.0f});
    ui::panel(*panel, glm::vec4(0.06f, 0.16f, 0.10f, 0.65f));
    auto* counters = panel->addComponent<ForestCounterPanel>();
    counters->Present = present;
    // All ten rows are made at a pitch of 36 units, so row 3 starts at -10 - 108 = -118. The last
    // would end 368 units down, well past the 230-unit panel; the panel's first update hides the
    // rows not needed, closes the gaps and sets the real height.
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        GameObject* row = ui::rect(*panel, std::string("Counter_") + kKinds[i].kind, ui::kTopLeft,
                                   {14.0f, -10.0f - 36.0f * static_cast<float>(i)}, {356.0f, 34.0f});
        engine::Text* line =
            ui::text(*row, "", 24.0f, ui::kWhite, engine::HorizontalAlign::Left, engine::VerticalAlign::Middle, true);
        // A long caption with its counts must stay on its own 34-unit row instead of wrapping into
        // the next.
        line->setWordWrap(false);
        counters->Rows.emplace_back(line);
    }

    // Movement: the joystick bottom left, the jump button bottom right.
    GameObject* stickArea = ui::rect(*canvas, "Joystick", ui::kBottomLeft, {40.0f, 40.0f}, {260.0f, 260.0f});
    ui::image(*stickArea, glm::vec4(1.0f, 1.0f, 1.0f, 0.18f), engine::Sprite::circle(128));
    GameObject* knob = ui::rect(*stickArea, "Knob", ui::kCenter, {0.0f, 0.0f}, {110.0f, 110.0f});
    ui::image(*knob, glm::vec4(1.0f, 1.0f, 1.0f, 0.65f), engine::Sprite::circle(96));
    auto* stick = stickArea->addComponent<engine::Joystick>();
    stick->setKnob(knob->getComponent<engine::UiRect>());
    // The stick writes to the named input axes and not to the dinosaur, so the HUD needs no link
    // to the player, which the scene wires separately.
    stick->setSink([](float h, float v) {
        engine::Input::setVirtualAxis("Horizontal", h);
        engine::Input::setVirtualAxis("Vertical", v);
    });
    hud.controls.emplace_back(stickArea);
    GameObject* jump = ui::rect(*canvas, "Btn_Jump", ui::kBottomRight, {-40.0f, 40.0f}, {130.0f, 130.0f});
    ui::image(*jump, ui::kBlue, engine::Sprite::circle(128));
    GameObject* jumpLabel = ui::fill(*jump, "Btn_Jump_Label");
    ui::text(*jumpLabel, "JUMP", 28.0f, ui::kWhite, engine::HorizontalAlign::Center, engine::VerticalAlign::Middle,
             true);
    // The right-hand side of an assignment is evaluated first, so the hold button is on the object
    // before the driver that receives it is added.
    jump->addComponent<JumpButtonDriver>()->button = jump->addComponent<engine::HoldButton>();
    hud.controls.emplace_back(jump);

    // Pause (the named button Escape, P and gamepad Start also press), and its page. The forest
    // dinosaur has no bite, run-fast, shield, zoom or camera switch: their actions stay off.
    PlayArea* screens = &flow;
    engine::Button* pause = ui::button(*canvas, "PauseBtn", ui::kTop, {-170.0f, -16.0f}, {72.0f, 64.0f}, "II",
                                       ui::kBlue, [](GameObject&) { HudActions::tap("Pause"); });
    auto* actions = canvas->addComponent<HudActions>();
    actions->PauseControl = &pause->gameObject();
    // One inactive object fills all five control fields, so each points at a real object that is
    // switched off.
    GameObject* none = GameObject::create("NoSuchControl", canvas);
    none->setActive(false);
    actions->BiteControl = none;
    actions->RunControl = none;
    actions->ShieldControl = none;
    actions->CameraControl = none;
    actions->ZoomControl = none;
    GameObject* page = ui::fill(*canvas, "PausePage");
    ui::image(*page, glm::vec4(0.0f, 0.0f, 0.0f, 0.55f));
    GameObject* box = ui::rect(*page, "PausePanel", ui::kCenter, {0.0f, 0.0f}, {560.0f, 460.0f});
    ui::panel(*box, ui::kPanel, 24);
    GameObject* title = ui::rect(*box, "PauseTitle", ui::kTop, {0.0f, -26.0f}, {500.0f, 70.0f});
    ui::text(*title, "PAUSED", 54.0f, ui::kYellow, engine::HorizontalAlign::Center, engine::VerticalAlign::Middle,
             true);
    // The page's buttons copy the pointer `screens`, because they are clicked long after this
    // function has returned. The PlayArea must therefore live as long as the canvas.
    engine::Button* resume = ui::button(*page, "ResumeBtn", ui::kCenter, {0.0f, 60.0f}, {380.0f, 84.0f}, "RESUME",
                                        ui::kGreen, [screens](GameObject&) { screens->PauseOut(); });
    ui::button(*page, "RestartBtn", ui::kCenter, {0.0f, -40.0f}, {380.0f, 84.0f}, "RESTART", ui::kBlue,
               [screens](GameObject&) { screens->RetryLevel(); });
    ui::button(*page, "Home_btn", ui::kCenter, {0.0f, -140.0f}, {380.0f, 84.0f}, "MENU", ui::kRed,
               [screens](GameObject&) { screens->HomePage(); });
    auto* pauseFocus = page->addComponent<engine::FocusScope>();
    // Resume is both the default and the back button, so confirming at once and backing out both
    // lead back to play.
    pauseFocus->setDefaultButton(resume);
    pauseFocus->setBackButton(resume);
    page->setActive(false);
    flow.PausePage = page;

    // The fail pop-up (its root is the parent of PopUpLevelFail).
    GameObject* failRoot = ui::fill(*canvas, "FailPopupRoot");
    ui::image(*failRoot, glm::vec4(0.0f, 0.0f, 0.0f, 0.55f));
    GameObject* failBox = ui::rect(*failRoot, "PopUpLevelFail", ui::kCenter, {0.0f, 0.0f}, {600.0f, 300.0f});
    ui::panel(*failBox, ui::kPanel);
    GameObject* failMsg = ui::rect(*failBox, "Failmsg_txt", ui::kTop, {0.0f, -30.0f}, {560.0f, 80.0f});
    hud.failMessage =
        ui::text(*failMsg, "", 32.0f, ui::kWhite, engine::HorizontalAlign::Center, engine::VerticalAlign::Middle, true);
    engine::Button* watch = ui::button(*failBox, "Btn_WatchVideo", ui::kBottomLeft, {40.0f, 30.0f}, {240.0f, 80.0f},
                                       "Continue", ui::kGreen, [screens](GameObject&) { screens->ResumeGamePlay(); });
    engine::Button* giveUp = ui::button(*failBox, "Btn_GiveUp", ui::kBottomRight, {-40.0f, 30.0f}, {240.0f, 80.0f},
                                        "Give up", ui::kRed, [screens](GameObject&) { screens->CloseTimePop(); });
    // The offer is focused; Escape / gamepad B declines it.
    auto* failFocus = failRoot->addComponent<engine::FocusScope>();
    failFocus->setDefaultButton(watch);
    failFocus->setBackButton(giveUp);
    failRoot->setActive(false);
    hud.failRoot = failRoot;
    hud.failBox = failBox;
    return hud;
}

}  // namespace

int resolveForestLevel() {
    engine::Store& store = engine::Store::current();
    const int saved = store.getInt(MyGameprefs::Current2Level);
    const int played = std::clamp(saved, 1, ForestTaskScript::kLevels);
    // A missing key is tested before the range, so a first run stores its level without a warning.
    // A saved 14 with ten levels is logged, played as 10 and written back as 10; a saved 4 is
    // returned and nothing is written.
    if (!store.hasKey(MyGameprefs::Current2Level)) {
        store.setInt(MyGameprefs::Current2Level, played);
    } else if (played != saved) {
        engine::logWarn("forest", "saved forest level {} is not 1 to {}; playing level {}", saved,
                        ForestTaskScript::kLevels, played);
        store.setInt(MyGameprefs::Current2Level, played);
    }
    return played;
}

// Runs once, before play is switched on. The order matters: the level number goes into the mission
// before AssignTask is called, and Is_GameStarted is set last, so play never starts ahead of its
// goals or its countdown.
void ForestLevelBegin::start() {
    ForestTaskScript* task = Task.get();
    if (task) task->CurrentLevel = Level;
    // Only the value 1 means arcade; a missing or different value leads to the mission.
    const bool arcade = engine::Store::current().getInt(MyGameprefs::GameMode) == 1;
    if (arcade) {
        // Arcade: no mission, the long countdown; the level ends when the time is up.
        engine::logInfo("forest", "Forest level {} in arcade mode", Level);
        // AssignTask is skipped on this path, so the mission sets no goals and the counter panel
        // falls back to plain counts of what the level holds.
        if (GameTimerHandler::myScript) GameTimerHandler::myScript->mf_LevelCompleteTimer = kArcadeSeconds;
    } else if (task) {
        task->AssignTask();
    }
    if (PlayArea::mYScript) PlayArea::mYScript->Is_GameStarted = true;
}

void ForestLevelBegin::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Task", Task);
    v.field("Level", Level);
}

// The first pass that finds a mission fixes which rows are visible and where they sit; later
// passes change only text and colour. The goals must therefore be assigned before that pass. With
// 3 stags and 2 trees required, table rows 0 and 2 show at -10 and -46, and the panel becomes 20 +
// 72 = 92 units high.
void ForestCounterPanel::lateUpdate() {
    const ForestTaskScript* task = ForestTaskScript::myScript;
    const DinoCollider_F* done = DinoCollider_F::myScript;
    // Without a mission nothing is laid out or marked as done, so the next frame tries again.
    if (!task) return;
    const bool anyRequired = task->RequiredSum() > 0;
    // The cache starts with a text no row can produce, so each visible row is written on its first
    // pass.
    if (m_shown.size() != Rows.size()) m_shown.assign(Rows.size(), std::string(1, '\0'));
    int line = 0;
    for (std::size_t i = 0; i < Rows.size() && i < kKinds.size(); ++i) {
        engine::Text* row = Rows[i].get();
        if (!row) continue;
        const int required = task->*kKinds[i].required;
        // Until a collider has registered itself, the scored count reads as 0.
        const int have = done ? done->*kKinds[i].done : 0;
        const int present = i < Present.size() ? Present[i] : 0;
        // With goals set, a kind that stands in the level but is not required stays hidden;
        // without goals, presence in the level decides.
        const bool shown = anyRequired ? required > 0 : present > 0;
        if (!m_laidOut) {
            row->gameObject().setActive(shown);
            if (shown) {
                if (auto* rect = row->gameObject().getComponent<engine::UiRect>())
                    rect->setAnchoredPosition({14.0f, -10.0f - 36.0f * static_cast<float>(line)});
            }
        }
        if (!shown) continue;
        // Counts visible rows only, which gives the next one its slot and, after the loop, the
        // panel its height.
        ++line;
        // The count is capped at the goal, so 5 stags hit out of 3 required still read 3 / 3.
        const std::string text =
            anyRequired ? fmt::format("{}   {} / {}", kKinds[i].caption, std::min(have, required), required)
                        : fmt::format("{}   {}", kKinds[i].caption, have);
        // Skipping here leaves the colour alone too. That is sound because the capped count
        // reaches the goal exactly when the row turns green, so the same text means the same
        // colour.
        if (text == m_shown[i]) continue;
        m_shown[i] = text;
        row->setText(text);
        row->setColor(anyRequired && have >= required ? glm::vec4(0.4f, 1.0f, 0.4f, 1.0f) : ui::kWhite);
    }
    if (!m_laidOut) {
        // At least one row's height is kept, so an empty list still gives a panel of 56 units.
        if (auto* rect = gameObject().getComponent<engine::UiRect>())
            rect->setSizeDelta({380.0f, 20.0f + 36.0f * static_cast<float>(std::max(line, 1))});
        m_laidOut = true;
    }
}

void ForestCounterPanel::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Rows", Rows);
}

// The order follows the links: the flow comes before the HUD that calls it, the HUD before the
// fields that point into it, and the starter component last.
void buildForestScene(engine::Scene&) {
    // Forest light: a clear sky, fog in the far woods.
    engine::RenderSettings& look = engine::Renderer::get().settings();
    look.ambientColor = {0.50f, 0.55f, 0.55f};
    look.fog = true;
    // The fog takes the same colour as the camera background, so distant things fade into the sky
    // instead of standing out against it.
    look.fogColor = forestSkyColor();
    look.fogStart = 180.0f;
    look.fogEnd = 700.0f;
    look.layerCullDistances[layers::kProps] = 420.0f;
    look.layerCullDistances[layers::kPeople] = 260.0f;

    const int level = resolveForestLevel();
    const ForestLevelLayout& layout = forestLevelLayout(level);

    GameObject* environment = GameObject::create("ForestEnvironment");
    buildForestSurroundings(*environment);
    GameObject* content = GameObject::create("ForestLevel_" + std::to_string(level));
    buildForestLevelContent(*content, layout);

    // The player: the controller with the rigid body, the first model, its body collider scoring.
    GameObject* player = GameObject::create("PlayerDino");
    player->setTag("Player");
    player->setLayer(layers::kPlayer);
    // Starts slightly above the layout's point, so the body settles on the floor and does not
    // begin inside it.
    player->transform().setPosition(layout.startPosition + glm::vec3(0.0f, 0.1f, 0.0f));
    player->transform().setEulerAngles({0.0f, layout.startYaw, 0.0f});
    auto* body = player->addComponent<engine::Rigidbody>();
    body->setMass(kDinoMass);
    // Collisions may push or lift the dinosaur but cannot tip or spin it.
    body->setFreezeRotation(true, true, true);
    auto* dino = player->addComponent<DinoCtrl_F>();
    GameObject* model = buildPlainDinoModel(0, *player);
    dino->MyDino.emplace_back(model);
    // Index 0 must match the model built above, as the collider takes its size from these
    // measurements.
    const DinoModelInfo size = dinoModelInfo(0);
    GameObject* main = GameObject::create("Dino", player);
    main->setLayer(layers::kPlayer);
    main->setTag("Dinos");
    // The box is 0.8 of the height tall and centred at 0.4, so its underside lies level with the
    // player's origin. Along the body it is shifted towards +X, the way the models face: for a
    // length of 20 it runs from -4 to 8.
    main->transform().setLocalPosition({size.length * 0.1f, size.height * 0.4f, 0.0f});
    // The width has a floor of 5 units, so a slim model still gets a body broad enough to hit
    // things.
    main->addComponent<engine::BoxCollider>(
        glm::vec3(size.length * 0.6f, size.height * 0.8f, std::max(size.width, 5.0f)));
    auto* collider = main->addComponent<DinoCollider_F>();

    // As a child of the player the camera follows and turns with it, with no script of its own.
    GameObject* camera = GameObject::create("Main Camera", player);
    camera->setTag("MainCamera");
    auto* cam = camera->addComponent<engine::Camera>();
    cam->setFieldOfView(60.0f);
    cam->setClipPlanes(0.5f, 1200.0f);
    cam->setBackgroundColor(glm::vec4(forestSkyColor(), 1.0f));
    // Clears a single bit, so every layer is drawn except the map icons.
    cam->setCullingMask(~(1u << layers::kMapIcons));
    // Sits 40 units behind and 28 above, looking along +X and 18 degrees down. Its centre line
    // meets level ground about 86 units ahead, some 46 in front of the dinosaur.
    camera->transform().setLocalPosition({-40.0f, 28.0f, 0.0f});
    camera->transform().setLocalEulerAngles({18.0f, 90.0f, 0.0f});

    // The level flow: screens, countdown, mission and the start of the level.
    GameObject* manager = GameObject::create("GameManager");
    auto* flow = manager->addComponent<PlayArea>();
    auto* timer = manager->addComponent<GameTimerHandler>();
    timer->Obj = manager;
    GameObject* taskObj = GameObject::create("TaskObj");
    auto* task = taskObj->addComponent<ForestTaskScript>();

    std::vector<int> present;
    // Follows kKinds so that each count lands at its row's index. Pines have no row of their own:
    // 4 broadleaf trees and 3 pines give 7 under Trees.
    for (const KindRow& k : kKinds) {
        int n = countKind(layout, k.kind);
        if (std::string(k.kind) == "Tree") n += countKind(layout, "Pine");
        present.push_back(n);
    }
    ForestHud hud = buildHud(*flow, present);
    timer->TimerTxt = hud.timer;
    collider->Text_ScoreInGame = hud.score;
    flow->Failmsg_txt = hud.failMessage;
    flow->PopUpLevelFail = hud.failBox;
    flow->mg_NormalControls = hud.controls;
    buildLevelEndPages(*hud.canvas, *flow, "The herds got away this time. Try again!");

    GameObject* sounds = GameObject::create("Sounds");
    // The click field takes the audio source itself, while the fields below take the object
    // holding it.
    flow->Sound_Button = sound(*sounds, "Sound_Button", "click", 0.8f);
    flow->Sound_LevelComp = &sound(*sounds, "Sound_LevelComp", "levelComplete", 1.0f)->gameObject();
    flow->Sound_LevelComp2 = &sound(*sounds, "Sound_LevelComp2", "coin", 1.0f)->gameObject();
    flow->Sound_LevelFail = &sound(*sounds, "Sound_LevelFail", "fail", 1.0f)->gameObject();
    flow->Sound_LevelFail2 = &sound(*sounds, "Sound_LevelFail2", "fail", 1.0f)->gameObject();
    flow->Sound_TimeUp = &sound(*sounds, "Sound_TimeUp", "fail", 1.0f)->gameObject();

    // Task and Level are filled in right after the component is added, before the first frame on
    // which its start reads them.
    auto* begin = manager->addComponent<ForestLevelBegin>();
    begin->Task = task;
    begin->Level = level;
}

// Hands over the function only; the forest is built when the scene manager calls it.
void registerForestScene() { engine::Engine::get().scenes().registerScene(kForestSceneName, 4, buildForestScene); }

}  // namespace content
