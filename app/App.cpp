/*
 * Takes the game from parsed options to an exit code. run() calls init(), which opens the log and
 * store, builds the engine, checks the scene name, brings up window and input and requests the
 * first scene; then either a console script or the main loop drives frame(). Frames asked for by
 * console commands come back through the same frame(). m_quit is the stop flag that both paths
 * share, and m_windowed, set in init(), decides between real and null devices, measured and fixed
 * time, and whether SDL is shut down.
 */
#include "app/App.h"

#include "content/Content.h"
#include "engine/audio/AudioDevice.h"
#include "engine/console/Console.h"
#include "engine/core/AppLifecycle.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputCommands.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/RenderConsole.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiConsole.h"
#include "engine/ui/UiSystem.h"
#include "game/services/XMLReader.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace app {

App::App(Options options) : m_options(std::move(options)) {}

namespace {

constexpr const char* kWindowSizeKey = "WindowSize";    // "WxH" of the last windowed (not full-screen) run
constexpr const char* kRenderScaleKey = "RenderScale";  // the player's render scale; absent: automatic

}  // namespace

// The order matters: the window size is read while the engine still exists, and the engine goes
// before the current store is cleared, so its teardown can still reach the store. SDL is shut down
// last, after the engine that used it. This also runs after an init() that returned false, which
// is why rememberWindowSize() tests its pointers.
App::~App() {
    rememberWindowSize();
    m_engine.reset();
    engine::Store::setCurrent(nullptr);
    engine::Log::flushRepeats();  // the counts of repeated warnings still held back
    engine::Log::openFile("");
    if (m_windowed) SDL_Quit();
}

// Returns false once the reason has been printed to stderr, and run() turns that into exit code 2.
// A folder or log that cannot be created only warns, so the game still starts.
bool App::init() {
    m_dataDir = resolveDataDir(m_options.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(m_dataDir, ec);
    if (ec)
        engine::logWarn("app", "cannot create data folder \"{}\" ({}); settings stay in memory", m_dataDir,
                        ec.message());
    if (!engine::Log::openFile(m_dataDir + "/dinostomp.log")) {
        engine::logWarn("app", "cannot write \"{}/dinostomp.log\"; logging to stderr only", m_dataDir);
    }
    m_store.open(m_dataDir + "/settings.db");
    engine::NavMesh::setCacheFolder(m_dataDir + "/navcache");
    // Made current before the engine is constructed, so engine code can reach it from the start.
    engine::Store::setCurrent(&m_store);

    m_engine = std::make_unique<engine::Engine>();
    m_windowed = !m_options.headless;
    XMLReader::ConfigUrlOption = m_options.configUrl;  // this run only; the saved setting otherwise
    content::registerContent();
    // Checked before a window opens, so a mistyped name costs one line and no start-up.
    const std::string first = m_options.scene.empty() ? content::firstScene() : m_options.scene;
    if (!m_engine->scenes().hasScene(first)) {
        std::fprintf(stderr, "dinostomp: no scene named \"%s\"\n", clipForMessage(first).c_str());
        return false;
    }
    if (!initPlatform()) return false;

    engine::Console& console = engine::Console::get();
    // Lets console commands advance the game: a request for 120 frames steps 120/60 = 2 seconds,
    // or less if m_quit is set on the way. The fixed step keeps scripted time independent of the
    // machine's speed.
    console.setFrameRunner([this](int frames) {
        for (int i = 0; i < frames && !m_quit; ++i) frame(1.0f / 60.0f);
    });

    if (!m_engine->scenes().loadScene(first)) {
        std::fprintf(stderr, "dinostomp: no scene named \"%s\"\n", first.c_str());
        return false;
    }
    return true;
}

// parseOptions() has already refused a malformed --window, so a given size normally returns at
// once. A saved value passes the same parser: "100x100" fails the minimum width of 320, is warned
// about and gives way to the default.
WindowSize App::chooseWindowSize() const {
    if (!m_options.window.empty()) {
        if (auto size = parseWindowSize(m_options.window)) return *size;
    }
    if (m_store.hasKey(kWindowSizeKey)) {
        const std::string saved = m_store.getString(kWindowSizeKey);
        if (auto size = parseWindowSize(saved)) return *size;
        engine::logWarn("app", "ignoring saved {}=\"{}\" (not WxH within 320x200..16384x16384), using 1280x800",
                        kWindowSizeKey, saved);
    }
    return WindowSize{1280, 800};
}

// A size that parseWindowSize() would refuse at the next start is not stored, for example 300x200
// with its width below 320. An unchanged size causes no write.
void App::rememberWindowSize() {
    if (!m_windowed || !m_engine) return;
    engine::Renderer* renderer = engine::Renderer::find();
    if (!renderer || renderer->isHeadless() || renderer->isFullscreen()) return;
    const glm::ivec2 size = renderer->windowSize();
    const std::string text = fmt::format("{}x{}", size.x, size.y);
    if (!parseWindowSize(text) || m_store.getString(kWindowSizeKey) == text) return;
    m_store.setString(kWindowSizeKey, text);
}

// Needs an initialised renderer, and leaves its scale alone when the choice is automatic. Asking
// for auto replaces an earlier saved number but writes nothing when no key exists, since an absent
// key already means automatic. Numbers are stored and compared as typed, so 0.5 and 0.50 count as
// different texts.
void App::applyRenderScale() {
    engine::Renderer& renderer = engine::Renderer::get();
    if (m_options.renderScale == "auto") {
        if (m_store.hasKey(kRenderScaleKey)) m_store.setString(kRenderScaleKey, "auto");
        return;  // the renderer's own choice
    }
    if (auto scale = parseRenderScale(m_options.renderScale)) {
        renderer.setRenderScale(*scale);
        engine::logInfo("app", "render scale {} (--render-scale, remembered)", *scale);
        if (m_store.getString(kRenderScaleKey) != m_options.renderScale)
            m_store.setString(kRenderScaleKey, m_options.renderScale);
        return;
    }
    if (!m_store.hasKey(kRenderScaleKey)) return;
    const std::string saved = m_store.getString(kRenderScaleKey);
    if (saved == "auto") return;
    if (auto scale = parseRenderScale(saved)) {
        renderer.setRenderScale(*scale);
        engine::logInfo("app", "render scale {} (saved {})", *scale, kRenderScaleKey);
    } else {
        engine::logWarn("app", "ignoring saved {}=\"{}\" (not 0.25 to 1 or auto), choosing from the machine",
                        kRenderScaleKey, saved);
    }
}

bool App::initPlatform() {
    engine::RenderOptions render;
    render.headless = !m_windowed;
    if (m_windowed) {
        const WindowSize size = chooseWindowSize();
        render.width = size.width;
        render.height = size.height;
        render.fullscreen = m_options.fullscreen;
    }
    render.vsync = m_options.script.empty();  // scripts run as fast as they can
    if (!engine::Renderer::get().init(render)) {
        std::fprintf(stderr, "dinostomp: cannot open a window (see the log); try --headless\n");
        return false;
    }
    if (m_windowed) {
        applyRenderScale();
        // SDL's built-in pad mappings, plus the player's own gamecontrollerdb.txt if the data folder has one
        // (SDL also reads the file named by SDL_GAMECONTROLLERCONFIG_FILE). Pads plugged in later
        // arrive as hot-plug events.
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        engine::loadGamepadMappings(m_dataDir + "/gamecontrollerdb.txt");
        const std::string shots = m_dataDir + "/screenshots";
        std::error_code ec;
        std::filesystem::create_directories(shots, ec);
        engine::Renderer::get().setScreenshotFolder(ec ? "" : shots);
    } else {
        engine::Engine::get().service<engine::AudioDevice>().setBackend(engine::AudioBackend::Null);
    }
    // Input speaks window units; the UI lays out in drawable pixels.
    engine::Input::setScreenSizeProvider([] { return engine::Renderer::get().windowSize(); });
    engine::Input::addPointerListener([](int id, engine::TouchPhase phase, glm::vec2 position) {
        engine::UiPointerEvent e;
        e.id = id;
        // With 2 pixels per window unit, a touch at (100, 50) reaches the UI at (200, 100).
        e.position = position * engine::Renderer::get().pixelsPerWindowUnit();
        switch (phase) {
            case engine::TouchPhase::Began:
                e.phase = engine::UiPointerPhase::Down;
                break;
            case engine::TouchPhase::Moved:
                e.phase = engine::UiPointerPhase::Move;
                break;
            case engine::TouchPhase::Ended:
                e.phase = engine::UiPointerPhase::Up;
                break;
            case engine::TouchPhase::Canceled:
                e.phase = engine::UiPointerPhase::Cancel;
                break;
            case engine::TouchPhase::Stationary:
                // A resting pointer has no UI phase of its own, so this only asks whether it is
                // over the UI and sends no event.
                return engine::Engine::get().service<engine::UiSystem>().pointerOverUi(id);
        }
        return engine::Engine::get().service<engine::UiSystem>().handlePointer(e);
    });
    if (m_windowed && m_options.script.empty()) {
        // Only an interactive window mirrors console output to the overlay; scripted and headless
        // runs leave the console's output setting as it was.
        engine::Console::get().setOutput([this](const std::string& text) {
            std::fputs((text + "\n").c_str(), stdout);
            m_console.print(text);
        });
    }
    engine::registerInputConsoleCommands();
    engine::registerUiConsoleCommands();
    engine::registerRenderConsoleCommands();
    return true;
}

// In a window, each event is offered to the overlay, then the renderer, then the game's input, and
// stops at the first taker, which keeps typed console text from steering the game. A close request
// sets m_quit only if AppLifecycle agrees, and the event still travels on.
void App::pumpEvents() {
    SDL_Event e;
    if (!m_windowed) {
        // No window, but SDL's queue is up once the console's gamepad commands use it.
        if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
        while (SDL_PollEvent(&e)) engine::Input::handleEvent(e);
        return;
    }
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT && m_engine->service<engine::AppLifecycle>().offerClose()) m_quit = true;
        if (m_console.handleEvent(e)) continue;
        if (engine::Renderer::get().handleEvent(e)) continue;
        engine::Input::handleEvent(e);
    }
}

// Events come first so that input counts in the same frame. The overlay and the store notice
// follow the engine's frame because they report its timings and the store's state after it.
// Setting m_quit does not cut the frame short; the loops test it before the next one.
void App::frame(float seconds) {
    pumpEvents();
    m_engine->runFrame(seconds);
    if (m_engine->service<engine::AppLifecycle>().quitRequested()) m_quit = true;
    m_console.afterFrame();
    m_storeNotice.update(m_store);
}

int App::run() {
    if (!init()) return 2;
    engine::Console& console = engine::Console::get();
    if (!m_options.script.empty()) {
        frame(1.0f / 60.0f);  // the first scene loads at the end of the first frame
        std::string failure;
        if (!console.runScriptFile(m_options.script, &failure)) {
            std::fprintf(stderr, "%s: %s\n", m_options.script.c_str(), failure.c_str());
            return 1;
        }
        return 0;
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int frames = 0;
    // The limit is tested before each frame, so --frames 0 ends without running one.
    while (!m_quit && (!m_options.frames || frames < *m_options.frames)) {
        // Headless runs keep this step, so 600 frames are 10 seconds of game time however fast
        // they finish. Windowed steps are measured but capped at 0.1: after a 2 second stall the
        // game advances 0.1 seconds instead of jumping.
        float seconds = 1.0f / 60.0f;
        if (m_windowed) {
            const auto now = Clock::now();
            seconds = std::min(0.1f, std::chrono::duration<float>(now - last).count());
            last = now;
        }
        frame(seconds);
        ++frames;
    }
    return 0;
}

}  // namespace app
