/*
 * Runs the switch in two steps around a saved flag: awake checks the flag and the window, leaves
 * full screen and schedules ShowFullScreen, which enters it and saves the flag. Both steps go
 * through SetFullScreen, which does nothing without a window.
 */
#include "game/ui/FullScreenController.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/store/Store.h"

#include <cstdlib>
#include <string_view>

bool FullScreenController::firstStart() { return engine::Store::current().getInt(kKey) == 0; }

bool FullScreenController::haveWindow() {
    engine::Renderer* r = engine::Renderer::find();
    if (!r || r->isHeadless()) return false;
    // Off-screen drivers (tests, benchmarks, screenshots) have no display to fill.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // getenv returns null for an unset variable, and a string_view must not be built from null.
    const std::string_view d = driver ? driver : "";
    return d != "offscreen" && d != "dummy";
}

void FullScreenController::awake() {
    if (!firstStart()) return;
    if (!haveWindow()) {
        engine::logInfo("screen", "no window to show full screen; the first real start will");
        return;
    }
    SetFullScreen(false);
    invoke(&FullScreenController::ShowFullScreen, 1.0f);
}

void FullScreenController::ShowFullScreen() {
    SetFullScreen(true);
    // Saved here and not in awake, so a run that ends during the delay tries again at the next
    // start.
    engine::Store::current().setInt(kKey, 1);
}

void FullScreenController::SetFullScreen(bool on) {
    if (!haveWindow()) return;
    engine::Renderer& r = engine::Renderer::get();
    // The renderer is switched by a toggle, so without this comparison a repeated request would
    // undo itself.
    if (r.isFullscreen() != on) r.toggleFullscreen();
}

void FullScreenController::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.operation("ShowFullScreen", [this] { ShowFullScreen(); });
    v.operation("SetFullScreen", [this](double on) { SetFullScreen(on != 0.0); });
}
