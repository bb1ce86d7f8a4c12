// The developer console over the running game (software GL, no X server): backquote opens it, a
// typed line runs, and its top line shows where the frames' time went by system.
#include "app/ConsoleOverlay.h"
#include "content/Content.h"
#include "engine/console/Console.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// The event is zeroed first, so whatever the test does not set, such as the modifier keys, reads
// as 0.
SDL_Event keyDown(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copying one byte less than the buffer holds leaves the zeroed last byte as the terminator,
    // even for a text that has to be cut.
    std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
    return e;
}

TEST(ConsoleOverlayTest, OpensRunsALineAndShowsFrameTimesBySystem) {
    engine::Engine engine;
    ASSERT_TRUE(engine::Renderer::get().init({.headless = false, .width = 1280, .height = 800, .vsync = false}));
    content::registerContent();
    ASSERT_TRUE(engine.scenes().loadScene("Sample"));
    app::ConsoleOverlay overlay;
    // Sends the console's replies to the overlay, where the output check below looks for them.
    engine::Console::get().setOutput([&overlay](const std::string& text) { overlay.print(text); });
    auto frame = [&] {
        engine.runFrame(1.0f / 60.0f);
        overlay.afterFrame();
    };
    frame();

    EXPECT_FALSE(overlay.handleEvent(keyDown(SDLK_a))) << "closed: keys are the game's";
    EXPECT_TRUE(overlay.handleEvent(keyDown(SDLK_BACKQUOTE)));
    ASSERT_TRUE(overlay.isOpen());
    EXPECT_TRUE(overlay.handleEvent(typed("scene")));
    EXPECT_TRUE(overlay.handleEvent(keyDown(SDLK_RETURN)));
    // 61 frames of 1/60 s make about 1.017 s of game time before the texts are read.
    for (int i = 0; i < 61; ++i) frame();

    engine::Text* output = engine::UiSystem::findActiveText("DevConsoleOutput");
    ASSERT_NE(output, nullptr);
    // The output must hold the typed line behind its prompt and, right after it, the reply, which
    // is the name of the loaded scene.
    EXPECT_NE(output->text().find("> scene\nSample\n"), std::string::npos) << output->text();
    engine::Text* timing = engine::UiSystem::findActiveText("DevConsoleTiming");
    ASSERT_NE(timing, nullptr);
    EXPECT_NE(timing->text().find(" fps "), std::string::npos) << timing->text();
    EXPECT_NE(timing->text().find("draw"), std::string::npos) << timing->text();
    // The variable's value is the path of the picture. This has to come before Escape, while the
    // console is still open.
    if (const char* shot = std::getenv("DINO_OVERLAY_SHOT")) engine::Renderer::get().screenshot(shot);

    EXPECT_TRUE(overlay.handleEvent(keyDown(SDLK_ESCAPE)));
    EXPECT_FALSE(overlay.isOpen());
}

}  // namespace
