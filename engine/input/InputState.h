#pragma once
// Everything the player presses, points at and touches, kept per engine as a service
// (Engine::get().service<InputState>(), usually reached through the static Input facade).
//
// When input becomes visible:
//   Events (SDL events from the app's pump, or the inject* calls used by the console and tests)
//   are queued as they arrive, which is between frames: the app pumps events, then calls
//   Engine::runFrame. The BeginFrame hook of the next runFrame first clears last frame's
//   down/up flags and ended touches, then applies the queue. So a key pressed before runFrame
//   reads getKeyDown() == true in every phase of that frame (start, fixedUpdate, update,
//   lateUpdate, UI) and false from the next frame on. Events injected during a frame wait for
//   the next one.
//   A change that would undo one applied in the same frame (a key pressed and released between
//   two frames, a touch that began and ended) is held back to the frame after, so the press is
//   always seen for one whole frame: down, then up a frame later.
//   Virtual axes (setVirtualAxis) are the exception: they are plain values and hold immediately.
//
// Coordinates are screen pixels with the origin at the TOP-LEFT of the window, +y down (as SDL
// reports them). mousePositionBottomLeft() gives the same point with +y up from the bottom-left.
#include "engine/core/Engine.h"
#include "engine/input/Key.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

// One step of text entry in the order it happened: committed text (UTF-8, from SDL_TEXTINPUT or
// injectText), or an editing key press (key set, text empty), auto-repeats included.
struct TextEvent {
    std::string text;
    Key key = Key::None;
};

// Lifecycle of one touch: Began in its first frame, Moved or Stationary while it lasts, Ended
// (finger lifted) or Canceled (the system took it) in its last frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger (or the left mouse button on desktop, as touch 0).
struct Touch {
    int id = 0;                     // stable while the finger is down; reused after it ends
    glm::vec2 position{0.0f};       // screen pixels, top-left origin
    glm::vec2 deltaPosition{0.0f};  // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
    float pressure = 1.0f;  // 0..1; 1 for the mouse
};

// Receives touch changes when they become visible (frame start). Return true from a Began to take
// the touch: it is then over the UI (Input::isTouchOverUi) and only the taker hears its later phases.
using PointerListener = std::function<bool(int id, TouchPhase phase, glm::vec2 positionPx)>;
using PointerListenerId = std::uint64_t;

// held/down/up of a set of buttons keyed by K; changes queue and apply once per frame.
template <class K>
class ButtonTable {
public:
    struct State {
        bool held = false;
        bool down = false;  // pressed this frame
        bool up = false;    // released this frame
    };
    // Queues a press or release (ignored if it changes nothing once applied).
    void queue(const K& key, bool down) { m_pending.push_back({key, down}); }
    // Start of frame: clears down/up, applies the queue (holding back undoing changes).
    void promote() {
        for (auto& [key, s] : m_states) s.down = s.up = false;
        std::vector<std::pair<K, bool>> later;
        std::set<K> changed;
        for (const auto& [key, down] : m_pending) {
            if (changed.count(key)) {
                later.push_back({key, down});
                continue;
            }
            State& s = m_states[key];
            if (down == s.held) continue;
            s.held = down;
            (down ? s.down : s.up) = true;
            changed.insert(key);
        }
        m_pending = std::move(later);
    }
    // Held as it will be once the queue applies (for the console and for releasing on focus loss).
    bool willBeHeld(const K& key) const {
        for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
            if (it->first == key) return it->second;
        }
        return held(key);
    }
    // Queues a release of everything held.
    void releaseAll() {
        for (const auto& [key, s] : m_states) {
            if (willBeHeld(key)) queue(key, false);
        }
        for (const auto& [key, down] : std::vector<std::pair<K, bool>>(m_pending)) {
            if (down && willBeHeld(key)) queue(key, false);
        }
    }
    bool held(const K& key) const { return get(key).held; }
    bool down(const K& key) const { return get(key).down; }
    bool up(const K& key) const { return get(key).up; }
    const std::map<K, State>& states() const { return m_states; }

private:
    const State& get(const K& key) const {
        static const State kNone{};
        auto it = m_states.find(key);
        return it == m_states.end() ? kNone : it->second;
    }
    std::map<K, State> m_states;
    std::vector<std::pair<K, bool>> m_pending;
};

class InputState {
public:
    // Mouse buttons as the game numbers them.
    static constexpr int kMouseLeft = 0;
    static constexpr int kMouseRight = 1;
    static constexpr int kMouseMiddle = 2;
    // "Mouse X"/"Mouse Y" are the frame's pointer movement in pixels times this.
    static constexpr float kMouseAxisScale = 0.1f;
    // "Mouse ScrollWheel" per wheel notch.
    static constexpr float kWheelAxisScale = 0.1f;
    // Keyboard axes move towards their target at this many units per second (and back to 0 at the same rate).
    static constexpr float kKeyAxisSensitivity = 3.0f;
    static constexpr float kKeyAxisGravity = 3.0f;
    // Gamepad stick: deflections below this (0..1 of full travel) read as 0; above it, rescaled to 0..1.
    static constexpr float kStickDeadZone = 0.2f;
    // The analogue triggers also act as buttons (for bindGamepadButton): pressed past kTriggerPress,
    // released under kTriggerRelease.
    static constexpr int kPadTriggerLeft = SDL_CONTROLLER_BUTTON_MAX;
    static constexpr int kPadTriggerRight = SDL_CONTROLLER_BUTTON_MAX + 1;
    static constexpr float kTriggerPress = 0.5f;
    static constexpr float kTriggerRelease = 0.3f;
    // Screen size until the app supplies its own (the headless screen).
    static constexpr glm::ivec2 kDefaultScreenSize{1280, 800};

    InputState();
    ~InputState();
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    // ---- Feeding input (between frames; visible from the next frame start) ----
    // Takes one SDL event from the app's pump; events that are not input are ignored.
    void handleEvent(const SDL_Event& event);
    void injectKey(Key key, bool down);
    // button: kMouseLeft/Right/Middle. The left button also drives touch 0 (see setMouseAsTouch).
    void injectMouseButton(int button, bool down);
    // Pointer moved to `px` (screen pixels, top-left origin).
    void injectMouseMove(glm::vec2 px);
    // Wheel turned by `notches` (positive: away from the user).
    void injectMouseWheel(float notches);
    // A touch change at `px`. Began for an id already down, or any other phase for an id that is
    // not down, is refused with a log line (returns false).
    bool injectTouch(int id, TouchPhase phase, glm::vec2 px, float pressure = 1.0f);
    // Gamepad button (SDL_GameControllerButton) and axis (SDL_GameControllerAxis, value -1..1).
    void injectGamepadButton(int button, bool down);
    void injectGamepadAxis(int axis, float value);
    // A named axis fed by on-screen controls or the console; clamped to -1..1, holds until changed.
    void setVirtualAxis(const std::string& name, float value);
    // A named button fed by on-screen controls or the console.
    void setVirtualButton(const std::string& name, bool down);
    // Committed text (UTF-8), as SDL_TEXTINPUT delivers it; visible next frame in textEvents().
    void injectText(const std::string& utf8);
    // Asks SDL for text input (SDL_StartTextInput / SDL_StopTextInput: on-screen keyboards, input
    // methods). A text field turns it on while it edits. SDL delivers typed text only while on.
    void setTextInputActive(bool on);
    bool textInputActive() const { return m_textInputActive; }
    // Releases every key, mouse button and gamepad button (window lost focus).
    void releaseAll();

    // ---- Reading (stable for the whole frame) ----
    bool getKey(Key key) const { return m_keys.held(key); }
    bool getKeyDown(Key key) const { return m_keys.down(key); }
    bool getKeyUp(Key key) const { return m_keys.up(key); }
    // This frame's text entry: typed text and key presses (auto-repeats included), in order.
    const std::vector<TextEvent>& textEvents() const { return m_textEvents; }
    // The input method's composition not yet committed (SDL_TEXTEDITING), "" when none.
    const std::string& composition() const { return m_composition; }
    // Whether a key is held once queued input applies (console use).
    bool keyWillBeHeld(Key key) const { return m_keys.willBeHeld(key); }
    bool getMouseButton(int button) const { return m_mouseButtons.held(button); }
    bool getMouseButtonDown(int button) const { return m_mouseButtons.down(button); }
    bool getMouseButtonUp(int button) const { return m_mouseButtons.up(button); }
    // Screen pixels, top-left origin.
    glm::vec2 mousePosition() const { return m_mousePosition; }
    // Screen pixels, bottom-left origin (+y up).
    glm::vec2 mousePositionBottomLeft() const;
    // Pixels the pointer moved since the previous frame (top-left axes: +y down).
    glm::vec2 mouseDelta() const { return m_mouseDelta; }
    // "Horizontal"/"Vertical": the largest-magnitude of the virtual axis, the keyboard (WASD and
    // arrows, smoothed) and the left stick; "Mouse X"/"Mouse Y": mouseDelta x 0.1 with +y up;
    // "Mouse ScrollWheel": notches x 0.1; any other name: its virtual value (0 if never set).
    // Always within -1..1 except the mouse axes.
    float getAxis(const std::string& name) const;
    // As getAxis, but the keyboard contributes -1/0/1 without smoothing.
    float getAxisRaw(const std::string& name) const;
    // Only the virtual (on-screen or console) value of an axis, without keys or gamepad.
    float getVirtualAxis(const std::string& name) const {
        auto it = m_virtualAxes.find(name);
        return it == m_virtualAxes.end() ? 0.0f : it->second;
    }
    // Named buttons: held if the virtual button or any key/gamepad button bound to the name is held.
    // Bound by default: "Jump" = Space / gamepad A, "Submit" = Return / Space / gamepad A,
    // "Cancel" = Escape / gamepad B, "UiUp"/"UiDown"/"UiLeft"/"UiRight" = arrow keys / D-pad.
    bool getButton(const std::string& name) const { return button(name).held; }
    bool getButtonDown(const std::string& name) const { return button(name).down; }
    bool getButtonUp(const std::string& name) const { return button(name).up; }
    // Adds a key or gamepad button (SDL_GameControllerButton, or kPadTriggerLeft/Right) to a named
    // button; binding the same one twice changes nothing.
    void bindButton(const std::string& name, Key key);
    void bindGamepadButton(const std::string& name, int button);
    // Feeds a named axis (any name but the built-in ones) from two keys (-1 / +1, unsmoothed) and
    // from a gamepad axis (SDL_GameControllerAxis; dead zone as the sticks; `invert` flips it, e.g.
    // so a stick pushed up reads +1). getAxis then gives the largest-magnitude of those and of the
    // virtual value.
    void bindAxisKeys(const std::string& name, Key negative, Key positive);
    void bindGamepadAxis(const std::string& name, int axis, bool invert = false);

    // Gamepads open now (plugged in and known to SDL's mapping database).
    int gamepadCount() const { return static_cast<int>(m_controllers.size()); }
    // How many open gamepads have been pulled out since start-up (game code compares it with the
    // count it saw last, e.g. to pause when the player's pad goes away).
    int gamepadsRemoved() const { return m_gamepadsRemoved; }
    // A gamepad axis (SDL_GameControllerAxis) as last reported, -1..1 (sticks: down is positive;
    // triggers 0..1); 0 for an unknown axis or with no pad.
    float gamepadAxis(int axis) const {
        return axis >= 0 && axis < SDL_CONTROLLER_AXIS_MAX ? m_padAxes[static_cast<std::size_t>(axis)] : 0.0f;
    }

    // Touches active this frame, in the order they began.
    const std::vector<Touch>& touches() const { return m_touches; }
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    // The touch with this id this frame, or null.
    const Touch* findTouch(int id) const;
    // Whether a touch with this id is down once queued input applies (console use).
    bool touchWillBeDown(int id) const { return m_logicalTouches.count(id) != 0; }
    // True while the touch is held by a pointer listener (the UI), through its Ended frame.
    bool isTouchOverUi(int id) const { return m_takenBy.count(id) != 0; }

    // ---- Set-up ----
    PointerListenerId addPointerListener(PointerListener listener);
    void removePointerListener(PointerListenerId id);
    // Window size in pixels; supplies finger conversion and the console's page-to-screen scale.
    void setScreenSizeProvider(std::function<glm::ivec2()> provider) { m_screenSize = std::move(provider); }
    glm::ivec2 screenSize() const;
    // Whether the left mouse button also acts as a touch (desktop default: on; Android: off).
    void setMouseAsTouch(bool on) { m_mouseAsTouch = on; }
    // Keyboard axes smoothed (default) or raw.
    void setKeyboardSmoothing(bool on) { m_smoothKeys = on; }

    // The frame-start step (run by the BeginFrame hook; public for tools that drive input alone).
    void beginFrame(float unscaledDeltaSeconds);

private:
    struct TouchEvent {
        int id;
        TouchPhase phase;
        glm::vec2 position;
        float pressure;
    };
    struct Binding {
        std::vector<Key> keys;
        std::vector<int> gamepadButtons;
    };
    struct AxisBinding {
        std::vector<std::pair<Key, Key>> keys;      // negative, positive
        std::vector<std::pair<int, bool>> padAxes;  // axis, inverted
    };
    struct Listener {
        PointerListenerId id;
        std::shared_ptr<PointerListener> fn;
    };
    using ButtonState = ButtonTable<int>::State;

    const ButtonState& button(const std::string& name) const;
    float keyboardTarget(int axisIndex) const;
    float stickValue(int axisIndex) const;
    float combinedMoveAxis(int axisIndex, bool raw) const;
    void promoteTouches();
    void applyTouch(const TouchEvent& event);
    void dispatch(const TouchEvent& event);
    int lowestFreeTouchId() const;
    void handleMouseButton(int button, bool down);

    ButtonTable<Key> m_keys;
    ButtonTable<int> m_mouseButtons;
    ButtonTable<int> m_gamepadButtons;
    ButtonTable<std::string> m_virtualButtons;
    std::map<std::string, Binding> m_bindings;
    std::map<std::string, AxisBinding> m_axisBindings;
    std::array<bool, 2> m_triggerHeld{false, false};
    std::map<std::string, ButtonState> m_buttons;  // combined, recomputed each frame start

    std::vector<TextEvent> m_pendingText;
    std::vector<TextEvent> m_textEvents;
    std::string m_pendingComposition;
    std::string m_composition;
    bool m_textInputActive = false;

    std::map<std::string, float> m_virtualAxes;
    std::array<float, 2> m_keyAxis{0.0f, 0.0f};  // smoothed Horizontal, Vertical
    std::array<float, SDL_CONTROLLER_AXIS_MAX> m_padAxes{};

    glm::vec2 m_mousePosition{0.0f};
    glm::vec2 m_pendingMousePosition{0.0f};
    glm::vec2 m_mouseDelta{0.0f};
    glm::vec2 m_pendingMouseDelta{0.0f};
    float m_wheel = 0.0f;
    float m_pendingWheel = 0.0f;
    bool m_mouseAsTouch = true;
    int m_mouseTouchId = -1;  // the touch the left button drives, -1 when up

    std::vector<Touch> m_touches;
    std::vector<TouchEvent> m_pendingTouches;
    std::set<int> m_logicalTouches;              // ids down once the queue applies
    std::map<std::int64_t, int> m_fingerIds;     // SDL finger -> touch id
    std::map<int, PointerListenerId> m_takenBy;  // touch id -> listener that took it
    std::vector<Listener> m_listeners;
    PointerListenerId m_nextListenerId = 1;

    std::vector<SDL_GameController*> m_controllers;
    int m_gamepadsRemoved = 0;
    std::function<glm::ivec2()> m_screenSize;
    bool m_smoothKeys = true;
    HookId m_hook = 0;
};

}  // namespace engine
