/*
 * Runs named text commands that feed or query input. runInputCommand finds the name in the table
 * from inputCommands and passes the arguments to its handler, which answers with a value or a
 * failure text. The key, axis, vbutton and touch handlers act on the input service directly, while
 * pad buttons, pad axes and typed text are pushed as SDL events and take effect only once the
 * app's pump delivers them. The pad handlers share the instance ID of one virtual gamepad, kept
 * between commands.
 */
#include "engine/input/InputCommands.h"

#include "engine/input/Input.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// Accepts the text only if strtof consumes it whole and the result is finite: "1.5" passes, while
// "1.5x", "inf" and "nan" fail. On failure out keeps its old value.
bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    const float v = std::strtof(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The range is checked while the value is still a long, so the cast to int below cannot
    // overflow.
    if (errno != 0 || end != text.c_str() + text.size() || v < 0 || v > 1000) return false;
    out = static_cast<int>(v);
    return true;
}

CommandResult keyCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) return CommandResult::fail("usage: key down|up|tap KEY");
    // The key is resolved before the action is looked at, so with both wrong the message names the
    // key.
    const Key key = keyFromName(args[1]);
    if (key == Key::None) return CommandResult::fail(fmt::format("key: unknown key '{}'", args[1]));
    const std::string& action = args[0];
    InputState& in = Input::state();
    if (action == "down") {
        in.injectKey(key, true);
    } else if (action == "up") {
        in.injectKey(key, false);
    } else if (action == "tap") {
        // The release is held back one frame, so this reads as down for exactly one frame.
        in.injectKey(key, true);
        in.injectKey(key, false);
    } else {
        return CommandResult::fail(fmt::format("key: unknown action '{}' (down, up or tap)", action));
    }
    return CommandResult::value("");
}

CommandResult axisCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) return CommandResult::fail("usage: axis NAME VALUE");
    float v = 0.0f;
    if (!parseFloat(args[1], v)) return CommandResult::fail(fmt::format("axis: '{}' is not a number", args[1]));
    Input::setVirtualAxis(args[0], v);
    return CommandResult::value("");
}

CommandResult vbuttonCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) return CommandResult::fail("usage: vbutton down|up|tap NAME");
    const std::string& action = args[0];
    // A tap matches both tests, press first and then release. An unknown action matches neither,
    // so it reaches the failure below with no button changed.
    if (action == "down" || action == "tap") Input::setVirtualButton(args[1], true);
    if (action == "up" || action == "tap") Input::setVirtualButton(args[1], false);
    if (action != "down" && action != "up" && action != "tap") {
        return CommandResult::fail(fmt::format("vbutton: unknown action '{}' (down, up or tap)", action));
    }
    return CommandResult::value("");
}

CommandResult touchCommand(const std::vector<std::string>& args) {
    if (args.size() != 4) return CommandResult::fail("usage: touch down|move|up|tap ID X Y");
    int id = 0;
    if (!parseInt(args[1], id)) return CommandResult::fail(fmt::format("touch: bad id '{}' (0..1000)", args[1]));
    glm::vec2 page{0.0f};
    if (!parseFloat(args[2], page.x) || !parseFloat(args[3], page.y)) {
        return CommandResult::fail(fmt::format("touch: bad position '{} {}'", args[2], args[3]));
    }
    // Arguments are in reference page pixels, but injectTouch takes screen pixels.
    const glm::vec2 px = referencePageToScreen(page);
    InputState& in = Input::state();
    const std::string& action = args[0];
    bool ok = false;
    if (action == "down") {
        ok = in.injectTouch(id, TouchPhase::Began, px);
    } else if (action == "move") {
        ok = in.injectTouch(id, TouchPhase::Moved, px);
    } else if (action == "up") {
        ok = in.injectTouch(id, TouchPhase::Ended, px);
    } else if (action == "tap") {
        // The && stops at a refused press: tapping an id that is already down sends no release, so
        // the touch being held is not ended by the failed tap.
        ok = in.injectTouch(id, TouchPhase::Began, px) && in.injectTouch(id, TouchPhase::Ended, px);
    } else {
        return CommandResult::fail(fmt::format("touch: unknown action '{}' (down, move, up or tap)", action));
    }
    if (!ok) {
        // The reason is picked from the touch's state: a second down for id 3 gives "touch down:
        // touch 3 is already down", and a move of an id that was not pressed gives "not down".
        return CommandResult::fail(
            fmt::format("touch {}: touch {} is {}", action, id, in.touchWillBeDown(id) ? "already down" : "not down"));
    }
    return CommandResult::value("");
}

// The console's virtual gamepad (pad connect), or -1.
SDL_JoystickID g_consolePad = -1;

// Gamepad events go into SDL's queue, so the app's event pump hands them to the input module
// exactly as a real pad's events (the pump runs whenever SDL's event queue is up).
bool ensureSdlEvents() {
    // SDL counts subsystem inits, so checking first keeps repeated commands from adding a
    // reference each time.
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) return true;
    logWarn("input", "pad: SDL events unavailable ({})", SDL_GetError());
    return false;
}

// Attaches or detaches the single virtual gamepad. g_consolePad holds its instance ID while
// attached and -1 otherwise, and that decides whether a second connect or a stray disconnect is
// refused.
CommandResult padConnect(bool connect) {
    if (connect) {
        if (g_consolePad >= 0) return CommandResult::fail("pad connect: the console's gamepad is already connected");
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            return CommandResult::fail(fmt::format("pad connect: no gamepad support ({})", SDL_GetError()));
        }
        // Zeroing the struct leaves its optional callbacks null; the version tells SDL which
        // layout it is being given.
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Console gamepad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) return CommandResult::fail(fmt::format("pad connect: {}", SDL_GetError()));
        // Attaching returns a device index, which can shift as other pads come and go. The
        // instance ID stays with the device, so that is what is kept.
        g_consolePad = SDL_JoystickGetDeviceInstanceID(index);
        return CommandResult::value("");
    }
    if (g_consolePad < 0) return CommandResult::fail("pad disconnect: no console gamepad is connected");
    // Detaching takes a device index, so the current one is looked up from the stored instance ID.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == g_consolePad) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    // Reset whether or not the loop found the device, so a later connect is accepted again.
    g_consolePad = -1;
    return CommandResult::value("");
}

CommandResult padCommand(const std::vector<std::string>& args) {
    constexpr const char* kUsage = "usage: pad button NAME down|up|tap | pad axis NAME VALUE | pad connect|disconnect";
    // The one-word forms are handled before the check for three arguments, which would turn them
    // away.
    if (args.size() == 1 && (args[0] == "connect" || args[0] == "disconnect")) return padConnect(args[0] == "connect");
    if (args.size() != 3) return CommandResult::fail(kUsage);
    if (!ensureSdlEvents()) return CommandResult::fail("pad: SDL events unavailable");
    // With no console gamepad attached, the events carry instance ID 0 rather than the -1 marker.
    const SDL_JoystickID which = g_consolePad >= 0 ? g_consolePad : 0;
    if (args[0] == "button") {
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(args[1].c_str());
        if (button == SDL_CONTROLLER_BUTTON_INVALID) {
            return CommandResult::fail(fmt::format(
                "pad button: unknown button '{}' (a, b, x, y, back, start, leftshoulder, dpup, ...)", args[1]));
        }
        const std::string& action = args[2];
        // Checked before anything is pushed, so a mistyped action leaves the queue untouched.
        if (action != "down" && action != "up" && action != "tap") {
            return CommandResult::fail(fmt::format("pad button: unknown action '{}' (down, up or tap)", action));
        }
        const auto push = [&](bool down) {
            SDL_Event e{};
            e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            e.cbutton.which = which;
            e.cbutton.button = static_cast<Uint8>(button);
            e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
            // SDL copies the event into its queue, so the local one may go out of scope.
            SDL_PushEvent(&e);
        };
        // A tap's release is held back a frame by the input module, as a key's is.
        if (action == "down" || action == "tap") push(true);
        if (action == "up" || action == "tap") push(false);
        return CommandResult::value("");
    }
    if (args[0] == "axis") {
        const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(args[1].c_str());
        if (axis == SDL_CONTROLLER_AXIS_INVALID) {
            return CommandResult::fail(fmt::format(
                "pad axis: unknown axis '{}' (leftx, lefty, rightx, righty, lefttrigger, righttrigger)", args[1]));
        }
        float v = 0.0f;
        // The range check also protects the conversion below: beyond -1 to 1 the scaled value
        // would not fit a Sint16.
        if (!parseFloat(args[2], v) || v < -1.0f || v > 1.0f) {
            return CommandResult::fail(fmt::format("pad axis: '{}' is not a number from -1 to 1", args[2]));
        }
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = which;
        e.caxis.axis = static_cast<Uint8>(axis);
        // Scales to SDL's integer range, rounding halves away from zero: 1 gives 32767, 0.5 gives
        // 16384 (from 16383.5) and -1 gives -32767.
        e.caxis.value = static_cast<Sint16>(std::lround(v * 32767.0f));
        SDL_PushEvent(&e);
        return CommandResult::value("");
    }
    return CommandResult::fail(kUsage);
}

CommandResult getAxisCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) return CommandResult::fail("usage: getaxis NAME");
    // The default float format is the shortest text that reads back as the same value.
    return CommandResult::value(fmt::format("{}", Input::getAxis(args[0])));
}

CommandResult padsCommand(const std::vector<std::string>& args) {
    if (!args.empty()) return CommandResult::fail("usage: pads");
    return CommandResult::value(fmt::format("{}", Input::state().gamepadCount()));
}

// Types text the way a keyboard does: SDL_TEXTINPUT events in SDL's queue, delivered by the app's
// event pump next frame. Arguments are joined with single spaces. SDL's event holds at most
// SDL_TEXTINPUTEVENT_TEXT_SIZE - 1 bytes, so long text goes in several events, split between code
// points.
CommandResult typeCommand(const std::vector<std::string>& args) {
    if (args.empty()) return CommandResult::fail("usage: type TEXT");
    if (!ensureSdlEvents()) return CommandResult::fail("type: SDL events unavailable");
    std::string text;
    // The space goes in only once text holds something, so the result does not start with a
    // separator.
    for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
    // One byte is kept for the terminator. With SDL2's size of 32 that leaves 31, so 40 ASCII
    // characters go out as events of 31 and 9.
    constexpr std::size_t kMaxBytes = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
    std::size_t start = 0;
    while (start < text.size()) {
        // First guess at the cut, moved back below if it falls inside a code point. With 30 ASCII
        // bytes and then a 3-byte character, end starts at 31, steps back to 30, and the next
        // event begins with the whole character.
        std::size_t end = std::min(text.size(), start + kMaxBytes);
        // Back off continuation bytes (10xxxxxx) so no code point is cut in two.
        while (end < text.size() && end > start && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        // Reached when the bytes are continuation bytes all the way back to start, which valid
        // UTF-8 never has. Cutting at full size keeps the loop moving; otherwise start would stay
        // put and the loop would not end.
        if (end == start) end = std::min(text.size(), start + kMaxBytes);
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        const std::string chunk = text.substr(start, end - start);
        std::memcpy(e.text.text, chunk.data(), chunk.size());
        // A chunk has at most kMaxBytes bytes, so the terminator lands inside the array.
        e.text.text[chunk.size()] = '\0';
        SDL_PushEvent(&e);
        start = end;
    }
    return CommandResult::value("");
}

CommandResult getButtonCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) return CommandResult::fail("usage: getbutton NAME");
    return CommandResult::value(Input::getButton(args[0]) ? "true" : "false");
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Each entry gives the name, the help text, a flag and the handler; the flag is true
// for the commands that report a value and false for those that feed input.
const std::vector<InputCommand>& inputCommands() {
    static const std::vector<InputCommand> kCommands = {
        {"key", "key down|up|tap KEY", false, &keyCommand},
        {"axis", "axis NAME VALUE", false, &axisCommand},
        {"vbutton", "vbutton down|up|tap NAME", false, &vbuttonCommand},
        {"touch", "touch down|move|up|tap ID X Y   (X Y: pixels of the 1280x800 page, top-left origin)", false,
         &touchCommand},
        {"pad",
         "pad button NAME down|up|tap | pad axis NAME VALUE | pad connect|disconnect   (SDL names: a, start, dpup, "
         "leftx, righttrigger, ...)",
         false, &padCommand},
        {"type", "type TEXT   (typed as SDL text input; key tap Backspace / Return for editing keys)", false,
         &typeCommand},
        {"pads", "pads   (gamepads connected)", true, &padsCommand},
        {"getaxis", "getaxis NAME", true, &getAxisCommand},
        {"getbutton", "getbutton NAME", true, &getButtonCommand},
    };
    return kCommands;
}

// Takes the first entry whose name matches exactly, so names in the table must be unique. The
// arguments do not include the command name, and the handler checks their count itself.
CommandResult runInputCommand(const std::string& name, const std::vector<std::string>& args) {
    for (const InputCommand& c : inputCommands()) {
        if (name == c.name) return c.run(args);
    }
    return CommandResult::fail(fmt::format("no input command '{}'", name));
}

// Scales x and y separately, so a page position keeps its relative place on a screen of another
// shape: on a 1920x800 screen, (640, 400) of the 1280x800 page becomes (960, 400).
glm::vec2 referencePageToScreen(glm::vec2 page) {
    const glm::vec2 screen = glm::vec2(Input::screenSize());
    return page * screen / kReferencePageSize;
}

}  // namespace engine
