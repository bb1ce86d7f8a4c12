/*
 * Registers three console commands that act on the running renderer: one saves the picture, one
 * reads or sets the render scale, one reports what was drawn. Each handler makes sure the engine
 * exists before it asks for the renderer, checks its arguments, and hands back either a value or a
 * failure text. The handlers keep nothing between calls, except that the parts readout holds a
 * running tally which the draw list code fills through a shared static pointer.
 */
#include "engine/render/RenderConsole.h"

#include "engine/console/Console.h"
#include "engine/core/Time.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {

// `renderstats parts [N]`: the first call starts tallying what the cameras draw by whole, part and
// distance band; each later call lists the N biggest shares per frame (triangles, instances) since
// the call before (the corner map is not redrawn every frame, so a share of several frames says
// more than the last one's), and starts again.
CommandResult partsReadout(const std::vector<std::string>& args) {
    // Static because DrawListBuilder keeps a pointer to it after this call returns, and the counts
    // build up between calls.
    static PartTallies tallies;
    static std::uint64_t since = 0;
    // args[0] needs at least one argument; the renderstats handler calls here only when there is
    // one.
    if (args[0] != "parts" || args.size() > 2) return CommandResult::fail("usage: renderstats [parts [N]]");
    std::size_t shown = 40;
    if (args.size() == 2) {
        char* end = nullptr;
        const long n = std::strtol(args[1].c_str(), &end, 10);
        // The whole word must be a number above zero: "12x" stops at the x, and an empty word
        // leaves end at its start.
        if (end == args[1].c_str() || *end != '\0' || n <= 0) {
            return CommandResult::fail("renderstats: '" + args[1] + "' is not a count");
        }
        // Clamped while still a long, so a huge number, which strtol turns into LONG_MAX, simply
        // becomes 100000.
        shown = static_cast<std::size_t>(std::min(n, 100000L));
    }
    const std::uint64_t now = Time::frameCount();
    const std::uint64_t frames = now - since;
    since = now;
    // A second call within the same frame also lands here: no frame has passed, so there is
    // nothing to divide by, and the tally starts afresh.
    if (!DrawListBuilder::s_partTallies || frames == 0) {
        tallies.clear();
        DrawListBuilder::s_partTallies = &tallies;
        return CommandResult::value("parts: tallied from the next frame on");
    }
    // Copied out before the clear, since sorting needs a vector and the next readout must count
    // from here.
    std::vector<std::pair<std::string, PartTally>> rows(tallies.begin(), tallies.end());
    tallies.clear();
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.second.triangles > b.second.triangles; });
    // Sums every share, also those cut off by N, so the heading can exceed the sum of the listed
    // rows.
    std::uint64_t total = 0;
    for (const auto& row : rows) total += row.second.triangles;
    // Rounds to the nearest whole number: 250 triangles over 100 frames give (250 + 50) / 100 = 3,
    // while 40 give 0.
    const auto perFrame = [frames](std::uint64_t n) { return (n + frames / 2) / frames; };
    std::string text =
        fmt::format("parts: {} triangles a frame over {} frames, {} shares", perFrame(total), frames, rows.size());
    for (std::size_t i = 0; i < rows.size() && i < shown; ++i) {
        text += fmt::format("\n{:>7} {:>5}  {}", perFrame(rows[i].second.triangles), perFrame(rows[i].second.instances),
                            rows[i].first);
    }
    return CommandResult::value(text);
}

}  // namespace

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
            // A bare file name has an empty parent path and skips this test. With the error code,
            // a failed lookup counts as no folder instead of throwing.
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
                    // strtof also accepts "inf" and "nan", so the finite test turns those away
                    // along with trailing characters.
                    if (end == args[0].c_str() || *end != '\0' || !std::isfinite(scale)) {
                        return CommandResult::fail("renderscale: '" + args[0] + "' is not a number or auto");
                    }
                    renderer.setRenderScale(scale);
                }
            }
            // Read back from the renderer, so the reply shows the scale it reports, with or
            // without an argument.
            return CommandResult::value(fmt::format("{}", renderer.renderScale()));
        },
        true);
    Console::get().registerCommand(
        "renderstats", "renderstats [parts [N]]  (what the last frame drew; parts: its N biggest shares by part)",
        [](const std::vector<std::string>& args) {
            if (!Engine::exists()) return CommandResult::fail("renderstats: no engine");
            if (!args.empty()) return partsReadout(args);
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
