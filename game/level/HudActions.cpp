/*
 * Turns named input buttons and axes into calls on the dinosaur, the weapons, the camera and the
 * level flow. bindInputs ties keys and gamepad inputs to the names, and update reads them by those
 * names each frame. Pausing is handled first and can end the frame early; then come the held
 * actions, which are tracked by change of state, then the single presses, and last the aiming.
 * Held actions must be released explicitly, which update does when play is interrupted and
 * onDisable does when the component is switched off.
 */
#include "game/level/HudActions.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/FocusNav.h"
#include "game/camera/CamScript.h"
#include "game/camera/FirstPersonCamera.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/enemies/projectiles/BulletType.h"
#include "game/level/GamePlayScript.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/PlayArea.h"

#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>

namespace {

using engine::Input;
using engine::Key;

// A missing object counts as not active, the opposite of shown(). Fire, flame, map and aim use
// this test, so they stay off without a wired control.
bool isActive(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace

void HudActions::bindInputs() {
    engine::InputState& in = Input::state();
    struct Row {
        const char* name;
        Key keys[2];
        int pad[2];
    };
    constexpr int kNone = -1;
    // Each row has room for two keys and two pad inputs; Key::None and kNone mark the empty
    // places, which the loops below skip.
    const Row rows[] = {
        {"Bite", {Key::E, Key::None}, {SDL_CONTROLLER_BUTTON_X, kNone}},
        {"RunFast", {Key::M, Key::Shift}, {SDL_CONTROLLER_BUTTON_B, kNone}},
        {"Shield", {Key::Q, Key::None}, {SDL_CONTROLLER_BUTTON_Y, kNone}},
        {"Camera", {Key::C, Key::None}, {SDL_CONTROLLER_BUTTON_BACK, kNone}},
        {"Pause", {Key::Escape, Key::P}, {SDL_CONTROLLER_BUTTON_START, kNone}},
        {"Zoom", {Key::Z, Key::None}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kNone}},
        {"Map", {Key::Tab, Key::None}, {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kNone}},
        {"Fire", {Key::F, Key::None}, {engine::InputState::kPadTriggerRight, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}},
        {"Flame", {Key::G, Key::None}, {engine::InputState::kPadTriggerLeft, kNone}},
    };
    for (const Row& r : rows) {
        for (Key k : r.keys) {
            if (k != Key::None) in.bindButton(r.name, k);
        }
        for (int b : r.pad) {
            if (b != kNone) in.bindGamepadButton(r.name, b);
        }
    }
    in.bindAxisKeys("AimX", Key::J, Key::L);
    in.bindAxisKeys("AimY", Key::K, Key::I);
    in.bindGamepadAxis("AimX", SDL_CONTROLLER_AXIS_RIGHTX);
    in.bindGamepadAxis("AimY", SDL_CONTROLLER_AXIS_RIGHTY, true);  // SDL: down is positive
}

void HudActions::tap(const char* name) {
    // The release is held back a frame, so the press is seen for exactly one frame.
    Input::setVirtualButton(name, true);
    Input::setVirtualButton(name, false);
}

void HudActions::awake() {
    bindInputs();
    // Starting from the current count keeps a gamepad removed before this point from pausing the
    // level.
    m_padsRemovedSeen = Input::state().gamepadsRemoved();
}

bool HudActions::shown(const engine::Ref<engine::GameObject>& control) const {
    // A control that was never wired (or is gone) does not hold its action back.
    return !control || control->activeInHierarchy();
}

void HudActions::update() {
    engine::FocusNav& nav = engine::Engine::get().service<engine::FocusNav>();
    PlayArea* flow = PlayArea::mYScript;
    const bool pageOpen = nav.activeScope() != nullptr;
    // The active scope alone does not tell whether a page already used this frame's press, so that
    // is asked separately before Pause is acted on.
    const bool tookByPage = nav.tookInputThisFrame();

    GameTimerHandler* timer = GameTimerHandler::myScript;
    const bool canPause =
        flow && !pageOpen && engine::Time::timeScale() > 0.0f && !(timer && timer->Is_LevelFail) && shown(PauseControl);
    const int padsRemoved = Input::state().gamepadsRemoved();
    if (padsRemoved != m_padsRemovedSeen) {
        // The count is taken over even when pausing is not possible, so a gamepad removed under an
        // open page does not pause the game later.
        m_padsRemovedSeen = padsRemoved;
        if (canPause) {
            flow->PauseClick();
            return;
        }
    }

    // Pause: from play it opens the pause page; on the pause page the same button resumes (Escape
    // there is the page's own back action, already taken above by the focus).
    if (Input::getButtonDown("Pause") && !tookByPage && flow) {
        if (isActive(flow->PausePage)) {
            flow->PauseOut();
        } else if (canPause) {
            flow->PauseClick();
        }
        return;
    }

    DinoController* dino = DinoController::myScript;
    const bool playing = !pageOpen && !(timer && timer->Is_LevelFail);

    // Run, fire and flame are held actions whose calls go out only when the combined state
    // changes. An opened page or a hidden control makes that state false and so acts as a release,
    // even with the button still down.
    const bool run = playing && Input::getButton("RunFast") && shown(RunControl);
    if (run != m_running) {
        m_running = run;
        if (dino) dino->RunForwardFast(run);
    }
    const bool fire = playing && Input::getButton("Fire") && isActive(FireControl);
    if (fire != m_firing) {
        m_firing = fire;
        if (BulletType::mee) fire ? BulletType::mee->StartShooting() : BulletType::mee->StopShooting();
    }
    const bool flame = playing && Input::getButton("Flame") && isActive(FlameControl);
    if (flame != m_flaming) {
        m_flaming = flame;
        if (BulletType::mee) flame ? BulletType::mee->StartShootFlame() : BulletType::mee->StopShootFlame();
    }
    // Has to stay below the held actions: if a page opens while fire is held, m_firing is true and
    // fire is false, so StopShooting still goes out before this return.
    if (!playing) return;

    if (Input::getButtonDown("Bite") && shown(BiteControl) && dino) dino->Attack();
    if (Input::getButtonDown("Shield") && shown(ShieldControl) && flow) flow->EnableShieldPower();
    if (Input::getButtonDown("Zoom") && shown(ZoomControl) && GamePlayScript::mee) GamePlayScript::mee->ZoomInOut();
    // The full-screen map is a page of its own (CLOSE, the zoom buttons; Escape closes it). The MAP
    // button's own handler opens it, as a tap on it does.
    if (Input::getButtonDown("Map") && isActive(MapControl) && GamePlayScript::mee)
        GamePlayScript::mee->ButtonClicks(*MapControl);
    // An unwired CameraControl passes shown(), which lets the press reach the CamScript fallback
    // below.
    if (Input::getButtonDown("Camera") && shown(CameraControl)) {
        // Through the play controller's button row, as the scene's camera button is bound.
        if (GamePlayScript::mee && CameraControl) {
            GamePlayScript::mee->ButtonClicks(*CameraControl);
        } else if (auto* cams = dynamic_cast<CamScript*>(CameraSwitcher.get())) {
            cams->BtnClick();
        }
    }
    if (isActive(AimControl)) aim(engine::Time::deltaTime());
}

void HudActions::aim(float dt) {
    DinoController* dino = DinoController::myScript;
    const float x = Input::getAxis("AimX");
    if (dino && x != 0.0f) {
        const float k = GamePlayScript::IsZoomed ? 0.5f : 1.0f;  // finer while zoomed, as the touch aim
        // At full deflection a frame of 0.02 s turns the dinosaur 90 * 0.02 = 1.8 degrees, or 0.9
        // while zoomed.
        dino->transform().rotate(glm::vec3(0.0f, x * kAimYawSpeed * k * dt, 0.0f), engine::Transform::Space::World);
    }
    const float y = Input::getAxis("AimY");
    Dino_Obj* model = dino ? dino->MainDino_player.get() : nullptr;
    if (!model || y == 0.0f) return;
    // Rest rotations are captured once per model, because later frames would read cannons that are
    // already pitched. A null cannon gets the identity rotation, which keeps both lists on the
    // same indexes.
    if (m_restModel != model) {
        m_cannonRest.clear();
        for (const auto& cannon : model->MyCannon) {
            m_cannonRest.push_back(cannon ? cannon->transform().localRotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        m_restModel = model;
    }
    auto* touch = dynamic_cast<FirstPersonCamera*>(TouchAiming.get());
    // Held by reference, so the new pitch is written straight into the touch aiming's rotationY
    // when there is one.
    float& pitch = touch ? touch->rotationY : m_pitch;
    // Pushed up raises the barrels: a lower pitch, as a drag upwards gives.
    pitch = std::clamp(pitch - y * kAimPitchSpeed * dt, FirstPersonCamera::kPitchMin, FirstPersonCamera::kPitchMax);
    // The sign flips here: from pitch 0, y = 1 held for 0.5 s gives -10, if the limits allow it,
    // and so a turn of +10 degrees about the cannon's local z axis.
    const glm::quat raise = glm::angleAxis(glm::radians(-pitch), glm::vec3(0.0f, 0.0f, 1.0f));
    // Each cannon is set from its rest rotation instead of being turned further, so the pitch does
    // not add up over frames. The second bound covers a cannon list that has grown since the
    // capture.
    for (std::size_t i = 0; i < model->MyCannon.size() && i < m_cannonRest.size(); ++i) {
        if (model->MyCannon[i]) model->MyCannon[i]->transform().setLocalRotation(m_cannonRest[i] * raise);
    }
}

// A disabled component gets no more updates, so a held action would stay on without these calls.
// Clearing the flags makes a button still held at the next enable count as a new press.
void HudActions::onDisable() {
    if (m_firing && BulletType::mee) BulletType::mee->StopShooting();
    if (m_flaming && BulletType::mee) BulletType::mee->StopShootFlame();
    if (m_running && DinoController::myScript) DinoController::myScript->RunForwardFast(false);
    m_firing = m_flaming = m_running = false;
}

void HudActions::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("BiteControl", BiteControl);
    v.field("RunControl", RunControl);
    v.field("ShieldControl", ShieldControl);
    v.field("CameraControl", CameraControl);
    v.field("PauseControl", PauseControl);
    v.field("ZoomControl", ZoomControl);
    v.field("MapControl", MapControl);
    v.field("FireControl", FireControl);
    v.field("FlameControl", FlameControl);
    v.field("AimControl", AimControl);
    v.field("CameraSwitcher", CameraSwitcher);
    v.field("TouchAiming", TouchAiming);
}
