#pragma once
// The command line of the dinostomp binary.
#include <optional>
#include <string>
#include <string_view>

namespace app {

struct Options {
    bool headless = false;      // null renderer and audio, fixed 1/60 s frames
    std::string script;         // console script to run, then exit
    std::string scene;          // scene to open instead of the first one
    std::string dataDir;        // saved settings and log; default $XDG_DATA_HOME/dinostomp
    std::string configUrl;      // remote configuration server; empty: built-in defaults
    std::optional<int> frames;  // stop after this many frames
    std::string window;         // window size "WxH" in screen units; empty: the saved size, else 1280x800
    bool fullscreen = false;    // start in desktop full screen
    std::string renderScale;    // "0.25".."1" or "auto"; empty: the saved choice, else automatic
};

// A window size written "WxH" (e.g. "1280x800"), each side 320 to 16384; nothing for anything else.
struct WindowSize {
    int width = 0;
    int height = 0;
};
std::optional<WindowSize> parseWindowSize(std::string_view text);

// A render scale written as a number from 0.25 to 1 ("0.5"); nothing for anything else.
std::optional<float> parseRenderScale(std::string_view text);

// Parses argv. On a bad command line prints one short line to stderr and returns exit code 2 in
// `exitCode`; on --help prints usage and returns 0 there. Otherwise exitCode stays empty.
Options parseOptions(int argc, char** argv, std::optional<int>& exitCode);

// Text from the command line for an error message: at most 40 characters, control characters
// shown as spaces, and the length when it was cut.
std::string clipForMessage(std::string_view text);

// The data folder: `requested` if given, else $XDG_DATA_HOME/dinostomp, else ~/.local/share/dinostomp.
std::string resolveDataDir(const std::string& requested);

}  // namespace app
