#pragma once
// Console commands of the UI: `click NAME` presses the active button on the object named NAME,
// `text NAME` prints the text of the active Text on the object named NAME. The app calls this once.
namespace engine {

void registerUiConsoleCommands();

}  // namespace engine
