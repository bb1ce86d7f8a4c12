/*
 * Drives input from a console script, covering the path from script text through the registered
 * commands to the state the engine's frames produce. The script advances time with its own frames
 * lines, which call back into the runner installed here, and checks results with expect lines.
 */
#include "engine/console/Console.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputCommands.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(InputConsole, ScriptDrivesKeysAxesAndTouchesThroughTheConsole) {
    Engine engine;
    registerInputConsoleCommands();
    Console& console = Console::get();
    console.setFrameRunner([&engine](int frames) {
        for (int i = 0; i < frames; ++i) engine.runFrame(1.0f / 60.0f);
    });
    bool tookTouch = false;
    Input::addPointerListener([&tookTouch](int, TouchPhase phase, glm::vec2) {
        if (phase == TouchPhase::Began) tookTouch = true;
        return true;
    });
    const char* script =
        "key tap Space\n"
        "frames 1\n"
        "expect getbutton Jump == true\n"
        "frames 1\n"
        "expect getbutton Jump == false\n"
        "axis Horizontal -0.5\n"
        "expect getaxis Horizontal ~ -0.5 0.0001\n"
        "touch down 0 640 400\n"
        "frames 1\n";
    std::string failure;
    EXPECT_EQ(console.runScript(script, &failure), 0) << failure;
    EXPECT_TRUE(tookTouch);
    EXPECT_TRUE(Input::isTouchOverUi(0));
    EXPECT_FALSE(console.execute("key tap NoSuchKey").ok);
    // The runner refers to the local engine, so it is taken off the console before that engine is
    // destroyed.
    console.setFrameRunner(nullptr);
}
