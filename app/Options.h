#pragma once
// The command line of the dinostomp binary.
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;       // null renderer and audio, fixed 1/60 s frames
    std::string script;          // console script to run, then exit
    std::string scene;           // scene to open instead of the first one
    std::string dataDir;         // saved settings and log; default $XDG_DATA_HOME/dinostomp
    std::string configUrl;       // remote configuration server; empty: built-in defaults
    std::optional<int> frames;   // stop after this many frames
};

// Parses argv. On a bad command line prints one line to stderr and returns exit code 2 in
// `exitCode`; on --help prints usage and returns 0 there. Otherwise exitCode stays empty.
Options parseOptions(int argc, char** argv, std::optional<int>& exitCode);

// The data folder: `requested` if given, else $XDG_DATA_HOME/dinostomp, else ~/.local/share/dinostomp.
std::string resolveDataDir(const std::string& requested);

}  // namespace app
