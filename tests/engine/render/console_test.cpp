// The `screenshot FILE` console command and the F12 key.
#include "render_fixture.h"

#include "engine/console/Console.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderConsole.h"

#include <SDL.h>

#include <filesystem>

using engine::Renderer;
using rendertest::RenderTest;

namespace {

// Exercises screenshots by console command and by F12, first with a window and then headless,
// where the command must fail with a reason. Files go to a folder under the system's temp
// directory, which freshDir deletes with all its contents and makes anew, so leftovers from an
// earlier run cannot satisfy the checks or upset the file count.
std::filesystem::path freshDir(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

TEST_F(RenderTest, ScreenshotCommandWritesAPngAndFailsHeadless) {
    engine::registerRenderConsoleCommands();
    openWindow();
    engine::GameObject::create("Cam")->addComponent<engine::Camera>();
    engine->runFrame(1.0f / 60.0f);
    const auto dir = freshDir("dinostomp_render_console");
    // A folder that is not there is refused, not made.
    const auto missing = dir / "sub" / "shot.png";
    EXPECT_FALSE(engine::Console::get().execute("screenshot \"" + missing.string() + "\"").ok);
    EXPECT_FALSE(std::filesystem::exists(dir / "sub"));
    const auto file = dir / "shot.png";
    const engine::CommandResult ok = engine::Console::get().execute("screenshot \"" + file.string() + "\"");
    EXPECT_TRUE(ok.ok) << ok.output;
    // This one stops the test on failure, because file_size throws when the file does not exist.
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    EXPECT_FALSE(engine::Console::get().execute("screenshot").ok) << "needs a file name";

    // F12 writes a timestamped file into the chosen folder.
    Renderer::get().setScreenshotFolder(dir.string());
    // Zero-initialised so that the fields not set below, such as modifiers and repeat, read as
    // none.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    EXPECT_TRUE(Renderer::get().handleEvent(key));
    int pngs = 0;
    // shot.png is in the same folder, so the name must also start with "screenshot-"; rfind with
    // position 0 matches only at the start.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".png" && entry.path().filename().string().rfind("screenshot-", 0) == 0) ++pngs;
    }
    EXPECT_EQ(pngs, 1);

    // The windowed renderer is shut down before the headless one is opened in its place.
    Renderer::get().shutdown();
    openHeadless();
    const engine::CommandResult headless = engine::Console::get().execute("screenshot " + (dir / "h.png").string());
    EXPECT_FALSE(headless.ok);
    EXPECT_NE(headless.output.find("headless"), std::string::npos);
}
