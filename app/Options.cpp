#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace app {

std::optional<WindowSize> parseWindowSize(std::string_view text) {
    constexpr int kMin = 320;
    constexpr int kMax = 16384;
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto side = [](std::string_view part, int& out) {
        if (part.empty() || part.size() > 5) return false;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return ec == std::errc() && end == part.data() + part.size();
    };
    WindowSize size;
    if (!side(text.substr(0, x), size.width) || !side(text.substr(x + 1), size.height)) return std::nullopt;
    if (size.width < kMin || size.height < kMin * 5 / 8 || size.width > kMax || size.height > kMax) return std::nullopt;
    return size;
}

Options parseOptions(int argc, char** argv, std::optional<int>& exitCode) {
    Options o;
    CLI::App cli{"dinostomp - smash the city, beat the clock"};
    cli.add_flag("--headless", o.headless, "Run without a window or sound (fixed 1/60 s frames)");
    cli.add_option("--script", o.script, "Run a console script, then exit (0 = every line passed)")->check(CLI::ExistingFile);
    cli.add_option("--scene", o.scene, "Open this scene first");
    cli.add_option("--data-dir", o.dataDir, "Folder for saved settings and the log");
    cli.add_option("--config-url", o.configUrl, "Remote configuration server (http or https)");
    cli.add_option("--window", o.window, "Window size WxH (e.g. 1600x1000); the last size is remembered");
    cli.add_flag("--fullscreen", o.fullscreen, "Start in full screen (F11 switches)");
    int frames = -1;
    auto* framesOpt = cli.add_option("--frames", frames, "Quit after N frames")->check(CLI::NonNegativeNumber);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        exitCode = 0;
        return o;
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        std::fprintf(stderr, "dinostomp: %s (try --help)\n", what.c_str());
        exitCode = 2;
        return o;
    }
    if (framesOpt->count() > 0) o.frames = frames;
    if (!o.window.empty() && !parseWindowSize(o.window)) {
        std::fprintf(stderr, "dinostomp: --window wants WxH between 320x200 and 16384x16384 (got \"%s\")\n",
                     o.window.c_str());
        exitCode = 2;
    }
    if (!o.configUrl.empty() && o.configUrl.rfind("http://", 0) != 0 && o.configUrl.rfind("https://", 0) != 0) {
        std::fprintf(stderr, "dinostomp: --config-url must start with http:// or https:// (got \"%s\")\n",
                     o.configUrl.c_str());
        exitCode = 2;
    }
    return o;
}

std::string resolveDataDir(const std::string& requested) {
    if (!requested.empty()) return requested;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/dinostomp";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/dinostomp";
    return "dinostomp-data";
}

}  // namespace app
