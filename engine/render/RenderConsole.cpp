#include "engine/render/RenderConsole.h"

#include "engine/console/Console.h"
#include "engine/render/Renderer.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace engine {

void registerRenderConsoleCommands() {
    Console::get().registerCommand(
        "screenshot", "screenshot FILE",
        [](const std::vector<std::string>& args) {
            if (args.size() != 1) return CommandResult::fail("usage: screenshot FILE");
            if (!Engine::exists()) return CommandResult::fail("screenshot: no engine");
            Renderer& renderer = Renderer::get();
            if (renderer.isHeadless()) return CommandResult::fail("screenshot: nothing is drawn headless");
            std::error_code ec;
            const std::filesystem::path folder = std::filesystem::path(args[0]).parent_path();
            if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
                return CommandResult::fail("screenshot: no folder " + folder.string());
            }
            if (!renderer.screenshot(args[0])) {
                return CommandResult::fail("screenshot: cannot write " + args[0] + " (see the log)");
            }
            return CommandResult::value(args[0]);
        },
        false);
    Console::get().registerCommand(
        "renderscale", "renderscale [S | auto]  (share of the window the 3D view is drawn at, 0.25-1)",
        [](const std::vector<std::string>& args) {
            if (!Engine::exists()) return CommandResult::fail("renderscale: no engine");
            Renderer& renderer = Renderer::get();
            if (args.size() > 1) return CommandResult::fail("usage: renderscale [S | auto]");
            if (args.size() == 1) {
                if (args[0] == "auto") {
                    renderer.useAutomaticRenderScale();
                } else {
                    char* end = nullptr;
                    const float scale = std::strtof(args[0].c_str(), &end);
                    if (end == args[0].c_str() || *end != '\0' || !std::isfinite(scale)) {
                        return CommandResult::fail("renderscale: '" + args[0] + "' is not a number or auto");
                    }
                    renderer.setRenderScale(scale);
                }
            }
            return CommandResult::value(fmt::format("{}", renderer.renderScale()));
        },
        true);
    Console::get().registerCommand(
        "renderstats", "renderstats  (what the last frame drew)",
        [](const std::vector<std::string>&) {
            if (!Engine::exists()) return CommandResult::fail("renderstats: no engine");
            const RenderStats& s = Renderer::get().stats();
            const std::string line =
                "cameras " + std::to_string(s.cameras) + " drawCalls " + std::to_string(s.drawCalls) +
                " meshInstances " + std::to_string(s.meshInstances) + " triangles " + std::to_string(s.triangles) +
                " culled " + std::to_string(s.culled) + " tooSmall " + std::to_string(s.tooSmall) + " details " +
                std::to_string(s.details) + " keptPictures " + std::to_string(s.keptPictures) + " particles " +
                std::to_string(s.particles) + " triangles2D " + std::to_string(s.triangles2D) + " pixels2D " +
                std::to_string(s.pixels2D);
            return CommandResult::value(line);
        },
        true);
}

}  // namespace engine
