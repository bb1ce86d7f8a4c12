/*
 * Registers each entry of the input command table with the shared console.
 */
#include "engine/input/InputCommands.h"

namespace engine {

void registerInputConsoleCommands() {
    for (const InputCommand& c : inputCommands()) {
        Console::get().registerCommand(c.name, c.usage, c.run, c.isQuery);
    }
}

}  // namespace engine
