#include "engine/render/RenderConsole.h"

#include "engine/console/Console.h"
#include "engine/render/Renderer.h"

namespace engine {

void registerRenderConsoleCommands() {
    Console::get().registerCommand(
        "screenshot", "screenshot FILE",
        [](const std::vector<std::string>& args) {
            if (args.size() != 1) return CommandResult::fail("usage: screenshot FILE");
            if (!Engine::exists()) return CommandResult::fail("screenshot: no engine");
            Renderer& renderer = Renderer::get();
            if (renderer.isHeadless()) return CommandResult::fail("screenshot: nothing is drawn headless");
            if (!renderer.screenshot(args[0])) return CommandResult::fail("screenshot: cannot write " + args[0]);
            return CommandResult::value(args[0]);
        },
        false);
}

}  // namespace engine
