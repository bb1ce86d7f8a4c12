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
    Console::get().registerCommand(
        "renderstats", "renderstats  (what the last frame drew)",
        [](const std::vector<std::string>&) {
            if (!Engine::exists()) return CommandResult::fail("renderstats: no engine");
            const RenderStats& s = Renderer::get().stats();
            const std::string line = "cameras " + std::to_string(s.cameras) + " drawCalls " + std::to_string(s.drawCalls) +
                                     " meshInstances " + std::to_string(s.meshInstances) + " culled " +
                                     std::to_string(s.culled) + " particles " + std::to_string(s.particles) +
                                     " triangles2D " + std::to_string(s.triangles2D);
            return CommandResult::value(line);
        },
        true);
}

}  // namespace engine
