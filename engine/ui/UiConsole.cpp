/*
 * Lets console commands press buttons and read texts and focus by object name. Handlers capture
 * nothing and look their target up on each run, so no pointer outlives the object it refers to.
 * Misuse and missing targets come back as failed results with a message.
 */
#include "engine/ui/UiConsole.h"

#include "engine/console/Console.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNav.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void registerUiConsoleCommands() {
    Console& console = Console::get();
    console.registerCommand(
        "click", "click NAME",
        [](const std::vector<std::string>& args) {
            // Must come before args[0] is read, which would be out of range on an empty list.
            if (args.size() != 1) return CommandResult::fail("usage: click NAME");
            Button* b = UiSystem::findActiveButton(args[0]);
            if (!b) return CommandResult::fail("click: no active button named '" + args[0] + "'");
            // Reported as a failure, so a script can tell a refused click from one that went
            // through.
            if (!b->interactable()) return CommandResult::fail("click: button '" + args[0] + "' is not interactable");
            b->click();
            return CommandResult::value("");
        },
        false);
    console.registerCommand(
        "text", "text NAME",
        [](const std::vector<std::string>& args) {
            if (args.size() != 1) return CommandResult::fail("usage: text NAME");
            Text* t = UiSystem::findActiveText(args[0]);
            if (!t) return CommandResult::fail("text: no active object named '" + args[0] + "' with a Text");
            // Gives the string as set, with colour tags and without wrapping, not what is drawn.
            return CommandResult::value(t->text());
        },
        true);
    console.registerCommand(
        "focus", "focus   (the button with the keyboard / gamepad focus, - when no page is open)",
        [](const std::vector<std::string>& args) {
            if (!args.empty()) return CommandResult::fail("usage: focus");
            Button* b = Engine::get().service<FocusNav>().focused();
            return CommandResult::value(b ? b->gameObject().name() : "-");
        },
        true);
}

}  // namespace engine
