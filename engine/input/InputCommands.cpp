#include "engine/input/InputCommands.h"

#include "engine/input/Input.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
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
    if (errno != 0 || end != text.c_str() + text.size() || v < 0 || v > 1000) return false;
    out = static_cast<int>(v);
    return true;
}

CommandResult keyCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) return CommandResult::fail("usage: key down|up|tap KEY");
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
        ok = in.injectTouch(id, TouchPhase::Began, px) && in.injectTouch(id, TouchPhase::Ended, px);
    } else {
        return CommandResult::fail(fmt::format("touch: unknown action '{}' (down, move, up or tap)", action));
    }
    if (!ok) {
        return CommandResult::fail(
            fmt::format("touch {}: touch {} is {}", action, id, in.touchWillBeDown(id) ? "already down" : "not down"));
    }
    return CommandResult::value("");
}

CommandResult getAxisCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) return CommandResult::fail("usage: getaxis NAME");
    return CommandResult::value(fmt::format("{}", Input::getAxis(args[0])));
}

CommandResult getButtonCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) return CommandResult::fail("usage: getbutton NAME");
    return CommandResult::value(Input::getButton(args[0]) ? "true" : "false");
}

}  // namespace

const std::vector<InputCommand>& inputCommands() {
    static const std::vector<InputCommand> kCommands = {
        {"key", "key down|up|tap KEY", false, &keyCommand},
        {"axis", "axis NAME VALUE", false, &axisCommand},
        {"vbutton", "vbutton down|up|tap NAME", false, &vbuttonCommand},
        {"touch", "touch down|move|up|tap ID X Y   (X Y: pixels of the 1280x800 page, top-left origin)", false,
         &touchCommand},
        {"getaxis", "getaxis NAME", true, &getAxisCommand},
        {"getbutton", "getbutton NAME", true, &getButtonCommand},
    };
    return kCommands;
}

CommandResult runInputCommand(const std::string& name, const std::vector<std::string>& args) {
    for (const InputCommand& c : inputCommands()) {
        if (name == c.name) return c.run(args);
    }
    return CommandResult::fail(fmt::format("no input command '{}'", name));
}

glm::vec2 referencePageToScreen(glm::vec2 page) {
    const glm::vec2 screen = glm::vec2(Input::screenSize());
    return page * screen / kReferencePageSize;
}

}  // namespace engine
