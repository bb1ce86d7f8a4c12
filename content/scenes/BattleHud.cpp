/*
 * Adds the battle controls to an existing HUD canvas and wires them to the level flow, the camera
 * switcher and HudActions. Presses travel as named virtual buttons or taps, so nothing here calls
 * the weapons directly. It has to run after the canvas, the flow and the other objects in the
 * context have been made, since it only stores pointers to them; GameScene calls it before the
 * level pages so those draw on top.
 */
#include "content/scenes/BattleHud.h"

#include "game/level/GamePlayScript.h"

#include "content/UiBuild.h"
#include "content/weapons/DinoWeapons.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/input/Input.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/UiRect.h"
#include "game/camera/CamScript.h"
#include "game/camera/CameraStick.h"
#include "game/camera/FirstPersonCamera.h"
#include "game/dino/DinoController.h"
#include "game/enemies/projectiles/BulletType.h"
#include "game/level/HudActions.h"
#include "game/level/PlayArea.h"

namespace content {
namespace {

using engine::GameObject;

// A round hold button with a label.
GameObject* holdButton(GameObject& canvas, const std::string& name, const glm::vec2& at, float size,
                       const std::string& label, const glm::vec4& color, engine::HoldButton::Sink sink) {
    GameObject* o = ui::rect(canvas, name, ui::kBottomRight, at, {size, size});
    ui::image(*o, color, engine::Sprite::circle(128));
    // The caption is a child of the button, so hiding the returned object hides its label too.
    GameObject* caption = ui::fill(*o, name + "_Label");
    ui::text(*caption, label, 26.0f, ui::kWhite, engine::HorizontalAlign::Center, engine::VerticalAlign::Middle, true);
    o->addComponent<engine::HoldButton>()->setSink(std::move(sink));
    return o;
}

}  // namespace

void buildBattleHud(const BattleHudContext& context) {
    // Only the canvas and the flow are required. Without either, it returns before creating
    // anything, so no half-built set of controls is left behind.
    if (!context.canvas || !context.flow) {
        engine::logWarn("battle", "battle HUD needs the HUD canvas and the level flow; not built");
        return;
    }
    GameObject& canvas = *context.canvas;

    // One object carries the bullet pools, the camera switcher and the touch aiming, with the shot
    // sound as its child.
    GameObject* systems = GameObject::create("BattleSystems");
    BulletType* pools = weapons::buildBulletPools(*systems);
    GameObject* shot = GameObject::create("Sound_Bullet", systems);
    auto* sound = shot->addComponent<engine::AudioSource>();
    sound->setClip(engine::AudioSynth::gunshot());
    sound->setVolume(0.6f);
    // The shot must not sound by itself when the scene activates; the source is handed to the
    // pools below.
    sound->setPlayOnAwake(false);
    pools->Sound_Bullet = sound;

    // Shooting controls, shown once the guns are on. They hold the same named buttons as the keys
    // and the gamepad (HudActions runs them).
    GameObject* fire = holdButton(canvas, "Btn_Fire", {-40.0f, 330.0f}, 150.0f, "FIRE", ui::kRed,
                                  [](bool pressed) { engine::Input::setVirtualButton("Fire", pressed); });
    GameObject* flamer = holdButton(canvas, "Btn_Flammer", {-210.0f, 340.0f}, 120.0f, "FLAME", ui::kOrange,
                                    [](bool pressed) { engine::Input::setVirtualButton("Flame", pressed); });
    // The flamer starts hidden and is kept out of mg_ShootingControls. It goes to the flow in its
    // own field, so it can be shown separately from the fire button and the stick.
    flamer->setActive(false);

    GameObject* stickArea = ui::rect(canvas, "CameraStick", ui::kBottomRight, {-420.0f, 30.0f}, {200.0f, 200.0f});
    ui::image(*stickArea, glm::vec4(1.0f, 0.85f, 0.4f, 0.18f), engine::Sprite::circle(128));
    GameObject* knob = ui::rect(*stickArea, "Knob", ui::kCenter, {0.0f, 0.0f}, {84.0f, 84.0f});
    ui::image(*knob, glm::vec4(1.0f, 0.85f, 0.4f, 0.6f), engine::Sprite::circle(96));
    GameObject* aimLabel = ui::rect(*stickArea, "CameraStick_Label", ui::kTop, {0.0f, 26.0f}, {200.0f, 26.0f});
    ui::text(*aimLabel, "AIM", 20.0f, ui::kWhite, engine::HorizontalAlign::Center, engine::VerticalAlign::Middle, true);
    stickArea->addComponent<CameraStick>()->setKnob(knob->getComponent<engine::UiRect>());

    // Both start hidden and are appended to the flow's list, which keeps any entries already
    // there. A new control that should appear along with the guns belongs in this loop.
    for (GameObject* o : {fire, stickArea}) {
        o->setActive(false);
        context.flow->mg_ShootingControls.emplace_back(o);
    }
    context.flow->mg_BtnFlammer = flamer;

    // The camera button and the touch aiming.
    auto* cams = systems->addComponent<CamScript>();
    cams->Target = context.cameraRig;
    // The play script receives the object that holds CamScript, whereas HudActions below receives
    // the component itself.
    if (context.play) context.play->CamScriptObj = systems;
    engine::Button* camera = ui::button(canvas, "cameraBtn", ui::kTopLeft, {24.0f, -110.0f}, {120.0f, 56.0f}, "CAM",
                                        ui::kBlue, [](GameObject&) { HudActions::tap("Camera"); });
    auto* touchAiming = systems->addComponent<FirstPersonCamera>();
    // HudActions is optional: without it the buttons are still built, but it learns none of these
    // controls. It gets the same objects that the flow shows and hides.
    if (HudActions* actions = context.actions) {
        actions->FireControl = fire;
        actions->FlameControl = flamer;
        actions->AimControl = stickArea;
        actions->CameraControl = &camera->gameObject();
        actions->CameraSwitcher = cams;
        actions->TouchAiming = touchAiming;
    }
}

}  // namespace content
