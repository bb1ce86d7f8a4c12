#pragma once
// The console's input commands, usable without the console itself (tests, tools):
//   key down|up|tap KEY          press, release, or press now and release a frame later
//   axis NAME VALUE              set a virtual axis (-1..1); holds until changed
//   vbutton down|up|tap NAME     press/release a virtual button
//   touch down|move|up|tap ID X Y  a touch at X Y pixels of the 1280x800 reference page
//                                (top-left origin), scaled to the current screen size
//   pad button NAME down|up|tap  a gamepad button by SDL's name (a, b, x, y, back, start, dpup, ...)
//   pad axis NAME VALUE          a gamepad axis (leftx, lefty, rightx, righty, lefttrigger, righttrigger), -1..1
//   pad connect|disconnect       plugs in / pulls out a virtual gamepad (SDL hot-plug events)
//                                The pad commands put SDL events in SDL's queue: the app's event pump
//                                delivers them next frame, the path a real pad's events take.
//   type TEXT                    types TEXT (UTF-8) as SDL_TEXTINPUT events through SDL's queue,
//                                as a keyboard does; `key tap Backspace` etc. for editing keys
//   pads                         query: gamepads connected
//   getaxis NAME / getbutton NAME  queries: the axis value / true|false
// registerInputConsoleCommands() (InputConsole.cpp, target engine_input_console) adds them all.
#include "engine/console/Console.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace engine {

// One input command as the console registers it.
struct InputCommand {
    const char* name;
    const char* usage;
    bool isQuery;
    CommandResult (*run)(const std::vector<std::string>& args);
};

// Width and height of the reference page the touch command's coordinates are given in.
inline constexpr glm::vec2 kReferencePageSize{1280.0f, 800.0f};

// Every input command.
const std::vector<InputCommand>& inputCommands();
// Runs the named input command; fails for an unknown name.
CommandResult runInputCommand(const std::string& name, const std::vector<std::string>& args);
// Reference-page pixels to screen pixels for the current screen size.
glm::vec2 referencePageToScreen(glm::vec2 page);

// Adds the input commands to the console (defined in InputConsole.cpp, target engine_input_console).
void registerInputConsoleCommands();

}  // namespace engine
