// dinostomp: the game binary. Windowed by default; --headless runs without window or sound, in
// fixed 1/60 s frames, for scripts and tests.
#include "app/App.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    std::optional<int> exitCode;
    const app::Options options = app::parseOptions(argc, argv, exitCode);
    if (exitCode) return *exitCode;
    app::App game(options);
    return game.run();
}
