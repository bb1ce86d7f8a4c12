/*
 * Turns the command line into an Options value and checks it before any engine code runs.
 * parseOptions() stops at the first problem, prints one line, sets exitCode and returns the
 * options as far as they were filled, so callers must test exitCode before using them. The size
 * and scale parsers are strict and are used again on saved settings, which gives typed and stored
 * values the same rules. Text quoted in errors goes through clipForMessage() to keep the message
 * short.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace app {

// The whole text must be a number: "0.5x" fails because parsing stops before the end. The range
// test is written as a negated "inside" check so that "nan", which from_chars accepts, is refused
// too; every comparison with it is false.
std::optional<float> parseRenderScale(std::string_view text) {
    if (text.empty() || text.size() > 8) return std::nullopt;
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !(value >= 0.25f && value <= 1.0f))
        return std::nullopt;
    return value;
}

// Splits at the first lowercase x, so in "640x480x2" the second part is "480x2" and fails for its
// leftover characters. The smallest height is 320 * 5 / 8 = 200: "320x200" passes and "320x199"
// does not.
std::optional<WindowSize> parseWindowSize(std::string_view text) {
    constexpr int kMin = 320;
    constexpr int kMax = 16384;
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto side = [](std::string_view part, int& out) {
        // Five characters are enough for 16384, and no number that short can overflow an int. A
        // minus sign still parses here and is caught by the range check.
        if (part.empty() || part.size() > 5) return false;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return ec == std::errc() && end == part.data() + part.size();
    };
    WindowSize size;
    if (!side(text.substr(0, x), size.width) || !side(text.substr(x + 1), size.height)) return std::nullopt;
    if (size.width < kMin || size.height < kMin * 5 / 8 || size.width > kMax || size.height > kMax) return std::nullopt;
    return size;
}

std::string clipForMessage(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::string out(text.substr(0, std::min(text.size(), kShown)));
    for (char& c : out) {
        // The cast matters where char is signed: bytes of 0x80 and above would be negative there,
        // and accented letters would turn into spaces.
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    // The length is that of the full text in bytes: 50 bytes give the first 40 and "... (50
    // characters)".
    if (text.size() > kShown) out += "... (" + std::to_string(text.size()) + " characters)";
    return out;
}

namespace {

// The message with each word past 40 characters cut short, on one line.
std::string clipLongWords(const std::string& text) {
    // Reading word by word also turns line breaks and runs of spaces into single spaces, which
    // puts a multi-line message on one line.
    std::istringstream words(text);
    std::string out;
    std::string word;
    while (words >> word) out += (out.empty() ? "" : " ") + clipForMessage(word);
    return out;
}

// One short line on stderr; the exit code of a bad command line.
int badCommandLine(const std::string& what) {
    std::fprintf(stderr, "dinostomp: %s\n", what.c_str());
    return 2;
}

}  // namespace

Options parseOptions(int argc, char** argv, std::optional<int>& exitCode) {
    Options o;
    CLI::App cli{"dinostomp - smash the city, beat the clock"};
    cli.add_flag("--headless", o.headless, "Run without a window or sound (fixed 1/60 s frames)");
    cli.add_option("--script", o.script, "Run a console script, then exit (0 = every line passed)");
    cli.add_option("--scene", o.scene, "Open this scene first");
    auto* dataDirOpt = cli.add_option("--data-dir", o.dataDir, "Folder for saved settings and the log");
    cli.add_option("--config-url", o.configUrl, "Remote configuration server (http or https)");
    cli.add_option("--window", o.window, "Window size WxH (e.g. 1600x1000); the last size is remembered");
    cli.add_flag("--fullscreen", o.fullscreen, "Start in full screen (F11 switches)");
    cli.add_option("--render-scale", o.renderScale,
                   "Resolution of the 3D view: 0.25 to 1, or auto (the saved choice, else picked for the machine)");
    // "--name=" with nothing after it would take the next argument as its value.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The size test lets a bare "--=" through to the parser, since it has no name to report.
        // The scan runs before parsing, so an empty value is reported even when --help is also
        // given.
        if (arg.size() > 3 && arg.rfind("--", 0) == 0 && arg.back() == '=') {
            exitCode =
                badCommandLine(clipForMessage(arg.substr(0, arg.size() - 1)) + " wants a value (got an empty one)");
            return o;
        }
    }
    // Taken as text so that the range and the wording of the error are decided below.
    std::string frames;
    auto* framesOpt = cli.add_option("--frames", frames, "Quit after N frames (0 to 2147483647)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Help arrives as an exception derived from ParseError, so it has to be caught first or it
        // would be reported as a bad command line.
        std::cout << cli.help();
        exitCode = 0;
        return o;
    } catch (const CLI::ParseError& e) {
        // CLI11 quotes what it did not like; a long argument is cut so the line stays short.
        exitCode = badCommandLine(clipLongWords(e.what()) + " (try --help)");
        return o;
    }
    if (framesOpt->count() > 0) {
        int n = 0;
        const auto [end, ec] = std::from_chars(frames.data(), frames.data() + frames.size(), n);
        // 2147483648 overflows and sets ec, "12abc" stops before the end, and "-1" parses but is
        // negative; all three are refused. Without --frames this block is skipped and o.frames
        // stays empty, meaning no limit.
        if (frames.empty() || ec != std::errc() || end != frames.data() + frames.size() || n < 0) {
            exitCode = badCommandLine("--frames wants a whole number from 0 to 2147483647 (got \"" +
                                      clipForMessage(frames) + "\")");
            return o;
        }
        o.frames = n;
    }
    // The count separates an empty name that was given from an option left out. Without this check
    // the empty name would quietly select the default folder.
    if (dataDirOpt->count() > 0 && o.dataDir.empty()) {
        exitCode = badCommandLine("--data-dir wants a folder (got an empty name)");
        return o;
    }
    if (!o.script.empty()) {
        std::error_code ec;
        // Character devices and pipes are accepted beside plain files, so a script can come from
        // /dev/stdin or a shell's process substitution; a directory is refused. The error_code
        // overloads report failure as false instead of throwing.
        if (!std::filesystem::is_regular_file(o.script, ec) && !std::filesystem::is_character_file(o.script, ec) &&
            !std::filesystem::is_fifo(o.script, ec)) {
            exitCode = badCommandLine("--script: no such file \"" + clipForMessage(o.script) + "\"");
            return o;
        }
    }
    if (!o.window.empty() && !parseWindowSize(o.window)) {
        exitCode = badCommandLine("--window wants WxH between 320x200 and 16384x16384 (got \"" +
                                  clipForMessage(o.window) + "\")");
        return o;
    }
    if (!o.renderScale.empty() && o.renderScale != "auto" && !parseRenderScale(o.renderScale)) {
        exitCode = badCommandLine("--render-scale wants a number from 0.25 to 1, or auto (got \"" +
                                  clipForMessage(o.renderScale) + "\")");
        return o;
    }
    if (!o.configUrl.empty() && o.configUrl.rfind("http://", 0) != 0 && o.configUrl.rfind("https://", 0) != 0) {
        exitCode = badCommandLine("--config-url must start with http:// or https:// (got \"" +
                                  clipForMessage(o.configUrl) + "\")");
        return o;
    }
    return o;
}

// A variable that is set but empty counts as unset; otherwise the path would begin at the root
// folder. The last resort is relative to the working directory. Nothing is created here.
std::string resolveDataDir(const std::string& requested) {
    if (!requested.empty()) return requested;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/dinostomp";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/dinostomp";
    return "dinostomp-data";
}

}  // namespace app
