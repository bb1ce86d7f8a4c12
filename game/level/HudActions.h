#pragma once
// The in-level actions of the HUD read from named input buttons, whatever fed them: the on-screen
// buttons press the same virtual buttons that keys and gamepad buttons are bound to here, so the
// game rules below see one input per action.
//
//   action   | named button | keys       | gamepad                   | on-screen
//   bite     | "Bite"       | E          | X                         | BITE
//   run fast | "RunFast"    | M, Shift   | B (held)                  | RUN (held)
//   shield   | "Shield"     | Q          | Y                         | SHIELD
//   camera   | "Camera"     | C          | Back                      | CAM
//   pause    | "Pause"      | Escape, P  | Start                     | II
//   zoom     | "Zoom"       | Z          | left shoulder             | +/-
//   map      | "Map"        | Tab        | right stick click         | MAP
//   fire     | "Fire"       | F (held)   | right trigger / shoulder  | FIRE (held)
//   flame    | "Flame"      | G (held)   | left trigger (held)       | FLAME (held)
//   aim      | "AimX"/"AimY"| J L / I K  | right stick               | AIM stick, drag
//
// An action works only while its on-screen control is shown (fire once the guns are on, flame when
// the flamer is owned) and never while a page holds the focus (help, brief, pause, pop-ups): those
// pages take the keys. Pause also resumes from the pause page (Start, P) — Escape there is the
// page's own back action. A gamepad pulled out during play pauses the game, so the player does
// not lose the level while reaching for it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <glm/gtc/quaternion.hpp>

#include <vector>

class HudActions : public engine::Component {
    ENGINE_COMPONENT(HudActions)
public:
    // Degrees per second the dinosaur turns, and its cannons pitch, at full aim deflection.
    static constexpr float kAimYawSpeed = 90.0f;
    static constexpr float kAimPitchSpeed = 20.0f;

    // The on-screen controls whose visibility gates each action (null: always available).
    engine::Ref<engine::GameObject> BiteControl;
    engine::Ref<engine::GameObject> RunControl;
    engine::Ref<engine::GameObject> ShieldControl;
    engine::Ref<engine::GameObject> CameraControl;
    engine::Ref<engine::GameObject> PauseControl;
    engine::Ref<engine::GameObject> ZoomControl;
    engine::Ref<engine::GameObject> MapControl;  // the MAP button (its name selects the map row)
    engine::Ref<engine::GameObject> FireControl;
    engine::Ref<engine::GameObject> FlameControl;
    engine::Ref<engine::GameObject> AimControl;
    // The camera switcher the camera action steps.
    engine::Ref<engine::Component> CameraSwitcher;
    // The touch aiming, whose cannon pitch the aim axes share (so a drag and the stick agree).
    engine::Ref<engine::Component> TouchAiming;

    // Binds the keys and gamepad buttons of every action (once per engine; repeat calls change nothing).
    static void bindInputs();
    // Presses a named button for one frame, as an on-screen button does on a click.
    static void tap(const char* name);

    // Binds the inputs.
    void awake() override;
    // Reads this frame's actions and runs them.
    void update() override;
    // Lets go of fire, flame and run fast (the level is being left).
    void onDisable() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    bool shown(const engine::Ref<engine::GameObject>& control) const;
    void aim(float dt);
    std::vector<glm::quat> m_cannonRest;  // the cannons' rotations before any pitch
    const void* m_restModel = nullptr;
    float m_pitch = 0.0f;  // degrees, used when there is no touch aiming to share with
    int m_padsRemovedSeen = 0;
    bool m_firing = false;
    bool m_flaming = false;
    bool m_running = false;
};
