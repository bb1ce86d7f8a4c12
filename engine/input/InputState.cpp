/*
 * Collects input from SDL events and inject calls, then publishes it once a frame as buttons,
 * axes, text and touches. handleEvent translates an SDL event and mostly hands it to the inject
 * methods, which check it and add it to pending state. beginFrame, run by an engine hook, moves
 * pending state into what the getters read, so keys, mouse and touches hold still during a frame.
 * Gamepad and virtual axis values are the exception and count at once. Touches pass through
 * promoteTouches, applyTouch and dispatch, which also offers them to pointer listeners.
 */
#include "engine/input/InputState.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// These two values index kAxisKeys and m_keyAxis, so they must stay 0 and 1.
constexpr int kHorizontal = 0;
constexpr int kVertical = 1;

// Two alternative keys per direction; holding both counts the same as holding one.
struct AxisKeys {
    Key positive[2];
    Key negative[2];
};
// Row order must match kHorizontal and kVertical.
constexpr AxisKeys kAxisKeys[2] = {
    {{Key::D, Key::RightArrow}, {Key::A, Key::LeftArrow}},
    {{Key::W, Key::UpArrow}, {Key::S, Key::DownArrow}},
};

// Returns -1 for a name that is not a movement axis; getAxis and the bind methods use that to tell
// the two kinds apart.
int axisIndex(const std::string& name) {
    if (name == "Horizontal") return kHorizontal;
    if (name == "Vertical") return kVertical;
    return -1;
}

float clampUnit(float v) { return std::clamp(v, -1.0f, 1.0f); }

// Value with the largest magnitude; ties keep the earlier one.
float largest(std::initializer_list<float> values) {
    // Starting from 0 means an empty list gives 0, and the strict comparison below lets {0.5,
    // -0.5} return 0.5.
    float best = 0.0f;
    for (float v : values) {
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

// Maps SDL's button numbers to the ones used here; -1 marks a button that handleEvent drops.
int mouseButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return InputState::kMouseLeft;
        case SDL_BUTTON_RIGHT:
            return InputState::kMouseRight;
        case SDL_BUTTON_MIDDLE:
            return InputState::kMouseMiddle;
        default:
            return -1;
    }
}

const char* phaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Canceled:
            return "canceled";
    }
    return "?";
}

}  // namespace

// Sets up the default bindings and hooks beginFrame into the engine. In each binding the first
// list holds keys and the second gamepad buttons. One key may serve several names: Space drives
// both Jump and Submit.
InputState::InputState() {
#ifdef __ANDROID__
    m_mouseAsTouch = false;
#endif
    m_bindings["Jump"] = {{Key::Space}, {SDL_CONTROLLER_BUTTON_A}};
    m_bindings["Submit"] = {{Key::Return, Key::Space}, {SDL_CONTROLLER_BUTTON_A}};
    m_bindings["Cancel"] = {{Key::Escape}, {SDL_CONTROLLER_BUTTON_B}};
    // A text field that is editing takes the keyboard whole; these let a pad confirm or leave it.
    m_bindings["TextConfirm"] = {{}, {SDL_CONTROLLER_BUTTON_A}};
    m_bindings["TextLeave"] = {{}, {SDL_CONTROLLER_BUTTON_B}};
    // Moving the focus between a page's buttons (engine/ui FocusNav).
    m_bindings["UiUp"] = {{Key::UpArrow}, {SDL_CONTROLLER_BUTTON_DPAD_UP}};
    m_bindings["UiDown"] = {{Key::DownArrow}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN}};
    m_bindings["UiLeft"] = {{Key::LeftArrow}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT}};
    m_bindings["UiRight"] = {{Key::RightArrow}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT}};
    // Lowest order: every other BeginFrame hook (and all of the frame) sees this frame's input.
    m_hook = Engine::get().addHook(
        FramePhase::BeginFrame, [this] { beginFrame(Engine::get().unscaledDeltaTime()); }, -1000, FrameSection::Input);
}

// The hook's lambda captures this, so it must be removed before the object goes; the check covers
// an engine that was destroyed first.
InputState::~InputState() {
    if (Engine::exists()) Engine::get().removeHook(m_hook);
    for (SDL_GameController* c : m_controllers) SDL_GameControllerClose(c);
}

// Runs between frames as events arrive. Apart from gamepad axis values, what it records becomes
// visible to the getters at the next beginFrame.
void InputState::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const Key key = keyFromSdl(event.key.keysym.sym);
            // A held key's auto-repeat only matters to text editing (holding Backspace).
            if (event.key.repeat != 0) {
                if (event.type == SDL_KEYDOWN && key != Key::None) m_pendingText.push_back({{}, key});
                return;
            }
            // Unmapped keys are dropped quietly here, since injectKey would log a warning for each
            // press and release.
            if (key != Key::None) injectKey(key, event.type == SDL_KEYDOWN);
            return;
        }
        case SDL_TEXTINPUT:
            injectText(event.text.text);
            return;
        case SDL_TEXTEDITING:
            // The input method's composition in progress (replaced whole on each event).
            m_pendingComposition = event.edit.text;
            return;
        case SDL_MOUSEMOTION:
            // Deltas add up, so several motion events before one frame are reported as their sum.
            m_pendingMouseDelta +=
                glm::vec2(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel));
            m_pendingMousePosition = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
            // SDL also reports fingers as mouse motion under SDL_TOUCH_MOUSEID; those must not
            // move the touch that the real mouse holds.
            if (event.motion.which != SDL_TOUCH_MOUSEID && m_mouseTouchId >= 0) {
                injectTouch(m_mouseTouchId, TouchPhase::Moved, m_pendingMousePosition);
            }
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = mouseButtonFromSdl(event.button.button);
            if (button < 0) return;
            const glm::vec2 at{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            // A button event carries its own position, so any jump since the last motion counts as
            // movement: last at (100, 50), pressed at (103, 50), adds (3, 0).
            m_pendingMouseDelta += at - m_pendingMousePosition;
            m_pendingMousePosition = at;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (event.button.which == SDL_TOUCH_MOUSEID) {
                m_mouseButtons.queue(button, down);  // fingers already arrive as touches
            } else {
                handleMouseButton(button, down);
            }
            return;
        }
        case SDL_MOUSEWHEEL: {
            // With flipped scrolling SDL reports the opposite sign, and multiplying by -1 turns it
            // back.
            const float dir = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            injectMouseWheel(static_cast<float>(event.wheel.y) * dir);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const glm::ivec2 size = screenSize();
            // SDL gives finger positions as fractions of the window: x 0.5 on a screen 1280 wide
            // becomes 640 pixels.
            const glm::vec2 px{event.tfinger.x * static_cast<float>(size.x),
                               event.tfinger.y * static_cast<float>(size.y)};
            const std::int64_t finger = static_cast<std::int64_t>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                // A second down for a finger already tracked is ignored, so it keeps its touch id.
                if (m_fingerIds.count(finger)) return;
                // SDL's finger ids can be any 64-bit value; the game sees small ids, reused once
                // they are free.
                const int id = lowestFreeTouchId();
                m_fingerIds[finger] = id;
                injectTouch(id, TouchPhase::Began, px, event.tfinger.pressure);
                return;
            }
            auto it = m_fingerIds.find(finger);
            if (it == m_fingerIds.end()) return;
            // Copied out because erasing the map entry below invalidates the iterator.
            const int id = it->second;
            if (event.type == SDL_FINGERUP) {
                m_fingerIds.erase(it);
                injectTouch(id, TouchPhase::Ended, px, event.tfinger.pressure);
            } else {
                injectTouch(id, TouchPhase::Moved, px, event.tfinger.pressure);
            }
            return;
        }
        case SDL_JOYDEVICEADDED:
            // Pads SDL knows also arrive as SDL_CONTROLLERDEVICEADDED; say why any other stays silent.
            if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0 && !SDL_IsGameController(event.jdevice.which)) {
                const char* name = SDL_JoystickNameForIndex(event.jdevice.which);
                logInfo("input",
                        "joystick \"{}\" has no gamepad mapping; add its line to gamecontrollerdb.txt in the data "
                        "folder",
                        name ? name : "?");
            }
            return;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
                // For an added device, which is a device index; for a removed one, it is an
                // instance id. The two must not be mixed up.
                if (SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which)) {
                    // The handle stays open so that SDL keeps sending this pad's events; it is
                    // closed on removal or in the destructor.
                    m_controllers.push_back(c);
                    logInfo("input", "gamepad connected: {}",
                            SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
                }
            }
            return;
        case SDL_CONTROLLERDEVICEREMOVED: {
            // The pad is found by asking each open controller for its joystick's instance id, the
            // only id the removal event carries.
            for (auto it = m_controllers.begin(); it != m_controllers.end(); ++it) {
                SDL_Joystick* joy = SDL_GameControllerGetJoystick(*it);
                if (joy && SDL_JoystickInstanceID(joy) == event.cdevice.which) {
                    logInfo("input", "gamepad disconnected: {}",
                            SDL_GameControllerName(*it) ? SDL_GameControllerName(*it) : "?");
                    SDL_GameControllerClose(*it);
                    m_controllers.erase(it);
                    ++m_gamepadsRemoved;
                    break;
                }
            }
            // Axes and buttons are pooled over all pads, with no record of which pad set them, so
            // a removal resets the lot. Otherwise a stick pushed while its pad was unplugged would
            // stay pushed.
            m_padAxes.fill(0.0f);
            // Reset together with the button queue below, which also holds the trigger presses, so
            // that both agree that the triggers are up.
            m_triggerHeld = {false, false};
            m_gamepadButtons.releaseAll();
            return;
        }
        case SDL_CONTROLLERAXISMOTION:
            // SDL's range is -32768 to 32767, so the lowest value comes out just below -1 and
            // injectGamepadAxis clamps it.
            injectGamepadAxis(event.caxis.axis, static_cast<float>(event.caxis.value) / 32767.0f);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            injectGamepadButton(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        case SDL_WINDOWEVENT:
            // Releases that happen while another window has the focus may not reach this one,
            // which would leave keys stuck down.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
            return;
        default:
            return;
    }
}

// Queues the change for the next beginFrame. A press also goes into the text events, so an editor
// sees keys such as Backspace in order with the typed characters.
void InputState::injectKey(Key key, bool down) {
    if (key == Key::None || key == Key::Count) {
        logWarn("input", "ignoring key event for an unknown key");
        return;
    }
    m_keys.queue(key, down);
    if (down) m_pendingText.push_back({{}, key});
}

void InputState::injectText(const std::string& utf8) {
    if (utf8.empty()) return;
    // A text event carries either text or a key: here the key is None, while key events leave the
    // text empty.
    m_pendingText.push_back({utf8, Key::None});
    m_pendingComposition.clear();  // committed text ends the composition
}

// Does nothing when the state is unchanged, so SDL is told only about real switches.
void InputState::setTextInputActive(bool on) {
    if (on == m_textInputActive) return;
    m_textInputActive = on;
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
        // A half-finished composition has no field left to go to, so it is dropped rather than
        // shown in the next one.
        m_pendingComposition.clear();
    }
}

void InputState::injectMouseButton(int button, bool down) {
    if (button < kMouseLeft || button > kMouseMiddle) {
        logWarn("input", "ignoring mouse button {} (0 left, 1 right, 2 middle)", button);
        return;
    }
    handleMouseButton(button, down);
}

// Records the button and, if m_mouseAsTouch is set, lets the left button act as a finger.
// m_mouseTouchId is that finger's touch id, or -1 while there is none; a repeated press or release
// therefore starts or ends nothing twice.
void InputState::handleMouseButton(int button, bool down) {
    m_mouseButtons.queue(button, down);
    if (button != kMouseLeft || !m_mouseAsTouch) return;
    if (down && m_mouseTouchId < 0) {
        // Taking a free id keeps the mouse apart from real fingers that are down at the same time.
        m_mouseTouchId = lowestFreeTouchId();
        injectTouch(m_mouseTouchId, TouchPhase::Began, m_pendingMousePosition);
    } else if (!down && m_mouseTouchId >= 0) {
        injectTouch(m_mouseTouchId, TouchPhase::Ended, m_pendingMousePosition);
        m_mouseTouchId = -1;
    }
}

// Works out the delta from the previous pending position, unlike SDL motion events, which bring
// their own.
void InputState::injectMouseMove(glm::vec2 px) {
    m_pendingMouseDelta += px - m_pendingMousePosition;
    m_pendingMousePosition = px;
    if (m_mouseTouchId >= 0) injectTouch(m_mouseTouchId, TouchPhase::Moved, px);
}

void InputState::injectMouseWheel(float notches) { m_pendingWheel += notches; }

// Accepts an event only if it fits the touch's current state, and returns whether it was queued.
// Began needs an id that is up; Moved, Ended and Canceled need one that is down.
bool InputState::injectTouch(int id, TouchPhase phase, glm::vec2 px, float pressure) {
    if (id < 0) {
        logWarn("input", "ignoring touch with negative id {}", id);
        return false;
    }
    if (phase == TouchPhase::Stationary) {
        logWarn("input", "ignoring touch {} event 'stationary' (a touch without events is stationary)", id);
        return false;
    }
    // m_logicalTouches reflects every queued event, whereas m_touches shows only what the frame
    // has received. Checking the former lets a Began and its Ended both pass before a single
    // frame.
    const bool down = m_logicalTouches.count(id) != 0;
    if (phase == TouchPhase::Began && down) {
        logWarn("input", "ignoring touch {} began: it is already down", id);
        return false;
    }
    if (phase != TouchPhase::Began && !down) {
        logWarn("input", "ignoring touch {} {}: it is not down", id, phaseName(phase));
        return false;
    }
    if (phase == TouchPhase::Began) m_logicalTouches.insert(id);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) m_logicalTouches.erase(id);
    m_pendingTouches.push_back({id, phase, px, std::clamp(pressure, 0.0f, 1.0f)});
    return true;
}

void InputState::injectGamepadButton(int button, bool down) {
    if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) {
        logWarn("input", "ignoring gamepad button {}", button);
        return;
    }
    m_gamepadButtons.queue(button, down);
}

// Stores the clamped value at once, without waiting for beginFrame. Triggers additionally act as
// buttons, queued as kPadTriggerLeft and kPadTriggerRight.
void InputState::injectGamepadAxis(int axis, float value) {
    if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) {
        logWarn("input", "ignoring gamepad axis {}", axis);
        return;
    }
    // clamp would let a NaN through, and it would then spread into the axis results.
    if (!std::isfinite(value)) {
        logWarn("input", "gamepad axis {}: ignoring value {} (not a number)", axis, value);
        return;
    }
    m_padAxes[static_cast<std::size_t>(axis)] = clampUnit(value);
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        const bool left = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
        bool& held = m_triggerHeld[left ? 0 : 1];
        // Press and release use separate thresholds, so a trigger resting near one of them does
        // not flicker between down and up.
        const bool now = held ? value >= kTriggerRelease : value >= kTriggerPress;
        if (now != held) {
            held = now;
            m_gamepadButtons.queue(left ? kPadTriggerLeft : kPadTriggerRight, now);
        }
    }
}

void InputState::setVirtualAxis(const std::string& name, float value) {
    if (!std::isfinite(value)) {
        logWarn("input", "axis {}: ignoring value {} (not a number), keeping {}", name, value, m_virtualAxes[name]);
        return;
    }
    m_virtualAxes[name] = clampUnit(value);
}

void InputState::setVirtualButton(const std::string& name, bool down) { m_virtualButtons.queue(name, down); }

// Lets go of keys, mouse buttons and gamepad buttons. Virtual buttons, axis values and finger
// touches keep their state.
void InputState::releaseAll() {
    m_keys.releaseAll();
    m_mouseButtons.releaseAll();
    m_gamepadButtons.releaseAll();
    if (m_mouseTouchId >= 0) {
        // Canceled rather than Ended, so a listener can tell this from a real release.
        injectTouch(m_mouseTouchId, TouchPhase::Canceled, m_pendingMousePosition);
        m_mouseTouchId = -1;
    }
}

glm::vec2 InputState::mousePositionBottomLeft() const {
    // Flips y, which is measured from the top elsewhere: on a screen 800 high, y 100 becomes 700.
    return {m_mousePosition.x, static_cast<float>(screenSize().y) - m_mousePosition.y};
}

// Returns -1, 0 or 1; opposite keys held together cancel out to 0.
float InputState::keyboardTarget(int axis) const {
    const AxisKeys& keys = kAxisKeys[axis];
    const bool pos = getKey(keys.positive[0]) || getKey(keys.positive[1]);
    const bool neg = getKey(keys.negative[0]) || getKey(keys.negative[1]);
    return (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
}

// The dead zone is applied to the stick's length, not to each axis, so direction is preserved near
// the centre. Returning early there also avoids dividing by zero for a centred stick.
float InputState::stickValue(int axis) const {
    const float x = m_padAxes[SDL_CONTROLLER_AXIS_LEFTX];
    const float y = -m_padAxes[SDL_CONTROLLER_AXIS_LEFTY];  // SDL: down is positive; the game: up is
    const float magnitude = std::sqrt(x * x + y * y);
    if (magnitude < kStickDeadZone) return 0.0f;
    // Rescales so that output starts from 0 at the edge of the dead zone instead of jumping. A
    // corner push of x 1, y 1 has length 1.41, is capped at 1, and gives about 0.71 per axis.
    const float scaled = std::min(1.0f, (magnitude - kStickDeadZone) / (1.0f - kStickDeadZone));
    return clampUnit((axis == kHorizontal ? x : y) / magnitude * scaled);
}

// The strongest source wins and sources are not added: keyboard 1 with stick -0.4 gives 1. Only
// the keyboard part differs when raw, as it then skips the ramp that beginFrame applies.
float InputState::combinedMoveAxis(int axis, bool raw) const {
    auto it = m_virtualAxes.find(axis == kHorizontal ? "Horizontal" : "Vertical");
    const float onScreen = it == m_virtualAxes.end() ? 0.0f : it->second;
    const float keyboard = raw || !m_smoothKeys ? keyboardTarget(axis) : m_keyAxis[static_cast<std::size_t>(axis)];
    return clampUnit(largest({onScreen, keyboard, stickValue(axis)}));
}

// Movement and mouse names are answered first, so bindings matter only for other names. For those,
// the strongest of the virtual axis, key pairs and gamepad axes wins; an unknown name gives 0.
float InputState::getAxis(const std::string& name) const {
    const int axis = axisIndex(name);
    if (axis >= 0) return combinedMoveAxis(axis, false);
    if (name == "Mouse X") return m_mouseDelta.x * kMouseAxisScale;
    // Screen y grows downwards, so the sign is turned to make moving the mouse up positive.
    if (name == "Mouse Y") return -m_mouseDelta.y * kMouseAxisScale;
    if (name == "Mouse ScrollWheel") return m_wheel * kWheelAxisScale;
    auto it = m_virtualAxes.find(name);
    const float onScreen = it == m_virtualAxes.end() ? 0.0f : it->second;
    auto bound = m_axisBindings.find(name);
    if (bound == m_axisBindings.end()) return onScreen;
    float best = onScreen;
    for (const auto& [negative, positive] : bound->second.keys) {
        best = largest({best, (getKey(positive) ? 1.0f : 0.0f) - (getKey(negative) ? 1.0f : 0.0f)});
    }
    for (const auto& [axis, invert] : bound->second.padAxes) {
        const float raw = m_padAxes[static_cast<std::size_t>(axis)];
        const float magnitude = std::fabs(raw);
        // Here the dead zone applies to the single axis, as a bound axis has no partner. The
        // rescaling matches stickValue, and the sign is put back afterwards.
        if (magnitude < kStickDeadZone) continue;
        const float scaled = std::min(1.0f, (magnitude - kStickDeadZone) / (1.0f - kStickDeadZone));
        best = largest({best, (raw < 0.0f ? -scaled : scaled) * (invert ? -1.0f : 1.0f)});
    }
    return clampUnit(best);
}

// Differs from getAxis just for the two movement axes, since bound keys have no ramp.
float InputState::getAxisRaw(const std::string& name) const {
    const int axis = axisIndex(name);
    if (axis >= 0) return combinedMoveAxis(axis, true);
    return getAxis(name);
}

const InputState::ButtonState& InputState::button(const std::string& name) const {
    // Static so that the returned reference stays valid. A name that beginFrame has not yet
    // processed reads as fully released.
    static const ButtonState kNone{};
    auto it = m_buttons.find(name);
    return it == m_buttons.end() ? kNone : it->second;
}

void InputState::bindButton(const std::string& name, Key key) {
    if (key == Key::None || key == Key::Count) {
        logWarn("input", "button {}: ignoring binding to an unknown key", name);
        return;
    }
    std::vector<Key>& keys = m_bindings[name].keys;
    // A duplicate is skipped, and new keys add to the existing ones rather than replacing them.
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

void InputState::bindGamepadButton(const std::string& name, int button) {
    // The limit is kPadTriggerRight, not SDL's button count, because the triggers are queued as
    // buttons too.
    if (button < 0 || button > kPadTriggerRight) {
        logWarn("input", "button {}: ignoring binding to gamepad button {}", name, button);
        return;
    }
    std::vector<int>& buttons = m_bindings[name].gamepadButtons;
    if (std::find(buttons.begin(), buttons.end(), button) == buttons.end()) buttons.push_back(button);
}

void InputState::bindAxisKeys(const std::string& name, Key negative, Key positive) {
    // rfind with position 0 is a prefix test, so every name starting with "Mouse " is refused,
    // along with the two movement axes.
    if (axisIndex(name) >= 0 || name.rfind("Mouse ", 0) == 0) {
        logWarn("input", "axis {}: built in, ignoring a key binding", name);
        return;
    }
    if (negative == Key::None || negative == Key::Count || positive == Key::None || positive == Key::Count) {
        logWarn("input", "axis {}: ignoring binding to an unknown key", name);
        return;
    }
    auto& keys = m_axisBindings[name].keys;
    const std::pair<Key, Key> pair{negative, positive};
    if (std::find(keys.begin(), keys.end(), pair) == keys.end()) keys.push_back(pair);
}

// The stored value follows SDL's sign, where a stick pushed down is positive; invert makes up
// positive.
void InputState::bindGamepadAxis(const std::string& name, int axis, bool invert) {
    if (axisIndex(name) >= 0 || name.rfind("Mouse ", 0) == 0) {
        logWarn("input", "axis {}: built in, ignoring a gamepad binding", name);
        return;
    }
    if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) {
        logWarn("input", "axis {}: ignoring binding to gamepad axis {}", name, axis);
        return;
    }
    auto& axes = m_axisBindings[name].padAxes;
    const std::pair<int, bool> entry{axis, invert};
    if (std::find(axes.begin(), axes.end(), entry) == axes.end()) axes.push_back(entry);
}

// The pointer leads into m_touches, so do not keep it past the frame: promoteTouches adds and
// erases entries. Null means no such touch.
const Touch* InputState::findTouch(int id) const {
    for (const Touch& t : m_touches) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

// Listeners are asked in the order they were added. The shared pointer lets dispatch keep a
// callback alive while that callback removes itself.
PointerListenerId InputState::addPointerListener(PointerListener listener) {
    const PointerListenerId id = m_nextListenerId++;
    m_listeners.push_back({id, std::make_shared<PointerListener>(std::move(listener))});
    return id;
}

// An unknown id does nothing. Touches the listener had taken are not passed on to another one;
// dispatch finds no owner and their remaining events go nowhere.
void InputState::removePointerListener(PointerListenerId id) {
    m_listeners.erase(
        std::remove_if(m_listeners.begin(), m_listeners.end(), [id](const Listener& l) { return l.id == id; }),
        m_listeners.end());
}

// Falls back to the default when no size source is set or it reports a zero or negative side, so
// finger positions still get a usable scale.
glm::ivec2 InputState::screenSize() const {
    if (!m_screenSize) return kDefaultScreenSize;
    const glm::ivec2 size = m_screenSize();
    if (size.x <= 0 || size.y <= 0) return kDefaultScreenSize;
    return size;
}

// With touches 0 and 2 down, the next one gets 1.
int InputState::lowestFreeTouchId() const {
    int id = 0;
    while (m_logicalTouches.count(id) != 0) ++id;
    return id;
}

// Order matters: keys and buttons are promoted first, because named buttons and keyboard axes are
// computed from them, and touches come last, so listeners already see this frame's other input.
void InputState::beginFrame(float unscaledDeltaSeconds) {
    m_keys.promote();
    m_mouseButtons.promote();
    m_gamepadButtons.promote();
    m_virtualButtons.promote();

    m_textEvents = std::move(m_pendingText);
    // A moved-from vector is not guaranteed to be empty, so it is cleared explicitly.
    m_pendingText.clear();
    // Copied, not moved: a composition lasts over many frames until an event changes it.
    m_composition = m_pendingComposition;

    m_mouseDelta = m_pendingMouseDelta;
    m_mousePosition = m_pendingMousePosition;
    m_pendingMouseDelta = glm::vec2(0.0f);
    m_wheel = m_pendingWheel;
    m_pendingWheel = 0.0f;

    // Named buttons: any source held means held; down/up are edges of that combined state.
    std::set<std::string> names;
    for (const auto& [name, b] : m_bindings) names.insert(name);
    for (const auto& [name, s] : m_virtualButtons.states()) names.insert(name);
    for (const std::string& name : names) {
        bool held = m_virtualButtons.held(name);
        auto it = m_bindings.find(name);
        if (it != m_bindings.end()) {
            for (Key k : it->second.keys) held = held || m_keys.held(k);
            for (int b : it->second.gamepadButtons) held = held || m_gamepadButtons.held(b);
        }
        ButtonState& s = m_buttons[name];
        // The edges compare with last frame's held, so held must be overwritten last. With Space
        // and the pad's A on Jump, pressing A while Space is down gives no second down, and up
        // comes after both are released.
        s.down = held && !s.held;
        s.up = !held && s.held;
        s.held = held;
    }

    // Keyboard axes: towards the target at the sensitivity rate, snapping through 0 when reversed.
    const float dt = std::clamp(unscaledDeltaSeconds, 0.0f, 0.25f);
    for (int axis = 0; axis < 2; ++axis) {
        float& v = m_keyAxis[static_cast<std::size_t>(axis)];
        const float target = keyboardTarget(axis);
        if (target != 0.0f) {
            // Opposite signs give a negative product: at -0.6 with target 1, the value restarts
            // from 0 instead of climbing back through the negative side.
            if (v * target < 0.0f) v = 0.0f;
            v = target > 0.0f ? std::min(target, v + kKeyAxisSensitivity * dt)
                              : std::max(target, v - kKeyAxisSensitivity * dt);
        } else {
            // With no key held the value falls back to 0 at the gravity rate; min and max stop it
            // from overshooting.
            v = v > 0.0f ? std::max(0.0f, v - kKeyAxisGravity * dt) : std::min(0.0f, v + kKeyAxisGravity * dt);
        }
    }

    promoteTouches();
}

// Builds this frame's touch list in three steps: drop touches that finished last frame, mark the
// rest stationary, then apply queued events. A finished touch thus stays visible for exactly one
// frame.
void InputState::promoteTouches() {
    m_touches.erase(std::remove_if(m_touches.begin(), m_touches.end(),
                                   [this](const Touch& t) {
                                       const bool gone =
                                           t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                       // Forgetting the owner here frees the id, so the next touch
                                       // to use it is offered to all listeners afresh.
                                       if (gone) m_takenBy.erase(t.id);
                                       return gone;
                                   }),
                    m_touches.end());
    for (Touch& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
    // Events that would hide a change from code that polls once a frame wait here. A whole tap
    // between two frames shows Began now and Ended in the next; Ended, Began, Ended for one id
    // spreads over three frames.
    std::vector<TouchEvent> later;
    std::set<int> heldBack;
    std::set<int> began;
    std::set<int> ended;
    // Taken into a local list because listeners called below may inject touches, which append to
    // m_pendingTouches.
    const std::vector<TouchEvent> events = std::move(m_pendingTouches);
    m_pendingTouches.clear();
    for (const TouchEvent& e : events) {
        const bool finishes = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
        const bool undoes = (finishes && began.count(e.id)) || (e.phase == TouchPhase::Began && ended.count(e.id));
        // Once one event of a touch is held back, its later ones must wait too, or they would
        // overtake it.
        if (heldBack.count(e.id) || undoes) {
            heldBack.insert(e.id);
            later.push_back(e);
            continue;
        }
        if (e.phase == TouchPhase::Began) began.insert(e.id);
        if (finishes) ended.insert(e.id);
        applyTouch(e);
    }
    // Events injected by listeners during dispatch queue after the held-back ones.
    later.insert(later.end(), m_pendingTouches.begin(), m_pendingTouches.end());
    m_pendingTouches = std::move(later);
}

void InputState::applyTouch(const TouchEvent& e) {
    if (e.phase == TouchPhase::Began) {
        m_touches.push_back({e.id, e.position, glm::vec2(0.0f), TouchPhase::Began, e.pressure});
        dispatch(e);
        return;
    }
    auto it = std::find_if(m_touches.begin(), m_touches.end(), [&e](const Touch& t) { return t.id == e.id; });
    if (it == m_touches.end()) return;  // refused at injection; cannot happen
    // A touch that began this frame keeps that phase and a zero delta, so polling code cannot miss
    // the start: Began at (10, 10) then Moved to (14, 10) shows Began at (14, 10). Otherwise moves
    // add up, 3 then 4 pixels giving 7.
    if (it->phase != TouchPhase::Began) {
        it->deltaPosition += e.position - it->position;
        it->phase = e.phase;
    }
    it->position = e.position;
    it->pressure = e.pressure;
    // Called after the update, so a listener that looks the touch up finds the new position.
    // Listeners get each applied event, even those the list merges.
    dispatch(e);
}

// The first listener to return true for Began owns the touch and alone gets the rest of its
// events. If none does, the later events reach no listener.
void InputState::dispatch(const TouchEvent& e) {
    if (e.phase == TouchPhase::Began) {
        const std::vector<Listener> listeners = m_listeners;  // a listener may add or remove listeners
        for (const Listener& l : listeners) {
            if ((*l.fn)(e.id, e.phase, e.position)) {
                m_takenBy[e.id] = l.id;
                return;
            }
        }
        return;
    }
    auto taken = m_takenBy.find(e.id);
    if (taken == m_takenBy.end()) return;
    for (const Listener& l : m_listeners) {
        if (l.id == taken->second) {
            // Holding a copy keeps the callback alive if it removes itself; returning right after
            // the call also avoids going on with a changed list.
            const std::shared_ptr<PointerListener> fn = l.fn;
            (*fn)(e.id, e.phase, e.position);
            return;
        }
    }
}

}  // namespace engine
