#pragma once
// The running game: settings paths, the engine, the content, and the main loop (windowed or
// headless). The frame order itself is documented in engine/core/Engine.h.
#include "app/ConsoleOverlay.h"
#include "app/Options.h"
#include "app/StoreNotice.h"

#include "engine/core/Engine.h"
#include "engine/store/Store.h"

#include <memory>

namespace app {

class App {
public:
    explicit App(Options options);
    ~App();
    // Runs until the player quits, the frame limit is reached or the script ends; the exit code.
    int run();

private:
    bool init();
    // Window (or the null renderer), sound, input-to-UI routing and the engine's console commands.
    bool initPlatform();
    // One frame of `seconds` real time: events, simulation, drawing.
    void frame(float seconds);
    void pumpEvents();
    // --window, else the saved size, else 1280x800.
    WindowSize chooseWindowSize() const;
    // --render-scale (remembered), else the saved choice, else the renderer's pick for the machine.
    void applyRenderScale();
    // Saves the window's size for the next start (windowed, not full screen).
    void rememberWindowSize();

    Options m_options;
    std::string m_dataDir;
    engine::Store m_store;
    std::unique_ptr<engine::Engine> m_engine;
    ConsoleOverlay m_console;
    StoreNotice m_storeNotice;  // on screen while progress is not being saved
    bool m_quit = false;
    bool m_windowed = false;
};

}  // namespace app
