/*
 * Runs the text commands that simulate input and checks, through the Input queries, what game code
 * would see. A command only prepares a change; it shows after the next engine.runFrame, so the
 * tests alternate commands and frames. Key, axis, virtual button and touch commands reach the
 * input module directly, while pad and type commands post SDL events that must be pumped into
 * Input::handleEvent before the frame. Failing commands are judged by their ok flag and by a word
 * their output must contain.
 */
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Lets a test write the arguments as a braced list. The result carries ok and an output text,
// which holds the value for a query and the reason for a failure.
CommandResult run(const std::string& name, std::vector<std::string> args) { return runInputCommand(name, args); }

}  // namespace

TEST(InputCommands, KeyTapIsDownForOneFrameThenUp) {
    Engine engine;
    // One tap command supplies both edges: the press shows in the first frame and the release is
    // kept for the second, with no further command.
    ASSERT_TRUE(run("key", {"tap", "Space"}).ok);
    engine.runFrame(kFrame);
    EXPECT_TRUE(Input::getKeyDown(Key::Space));
    EXPECT_TRUE(Input::getKey(Key::Space));
    engine.runFrame(kFrame);
    EXPECT_FALSE(Input::getKeyDown(Key::Space));
    EXPECT_FALSE(Input::getKey(Key::Space));
    EXPECT_TRUE(Input::getKeyUp(Key::Space));
    engine.runFrame(kFrame);
    EXPECT_FALSE(Input::getKeyUp(Key::Space));
}

TEST(InputCommands, KeyDownHoldsUntilKeyUp) {
    Engine engine;
    ASSERT_TRUE(run("key", {"down", "UpArrow"}).ok);
    for (int i = 0; i < 5; ++i) engine.runFrame(kFrame);
    EXPECT_TRUE(Input::getKey(Key::UpArrow));
    // The keyboard axis is smoothed, so after five frames it is on its way to 1 and only its sign
    // is checked.
    EXPECT_GT(Input::getAxis("Vertical"), 0.0f);
    ASSERT_TRUE(run("key", {"up", "UpArrow"}).ok);
    engine.runFrame(kFrame);
    EXPECT_TRUE(Input::getKeyUp(Key::UpArrow));
}

TEST(InputCommands, AxisAndVirtualButtonCommandsDriveTheNamedInputs) {
    Engine engine;
    ASSERT_TRUE(run("axis", {"Horizontal", "-0.75"}).ok);
    ASSERT_TRUE(run("vbutton", {"down", "Jump"}).ok);
    engine.runFrame(kFrame);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -0.75f);
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    EXPECT_EQ(run("getaxis", {"Horizontal"}).output, "-0.75");
    EXPECT_EQ(run("getbutton", {"Jump"}).output, "true");
    ASSERT_TRUE(run("vbutton", {"up", "Jump"}).ok);
    engine.runFrame(kFrame);
    EXPECT_TRUE(Input::getButtonUp("Jump"));
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -0.75f);  // holds until changed
}

TEST(InputCommands, TouchUsesReferencePagePixelsScaledToTheScreen) {
    struct Case {
        glm::ivec2 screen;
        glm::vec2 page;
        glm::vec2 expect;
    };
    // Each axis is scaled on its own from the 1280x800 page: on a 1920x1080 screen x grows by 1.5
    // and y by 1.35, so the page corner (1280, 800) lands on (1920, 1080).
    const Case cases[] = {
        {{1280, 800}, {640, 400}, {640, 400}},
        {{2560, 1600}, {640, 400}, {1280, 800}},
        {{1920, 1080}, {1280, 800}, {1920, 1080}},
    };
    for (const Case& c : cases) {
        Engine engine;
        Input::setScreenSizeProvider([s = c.screen] { return s; });
        ASSERT_TRUE(run("touch", {"down", "0", std::to_string(c.page.x), std::to_string(c.page.y)}).ok);
        engine.runFrame(kFrame);
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::getTouch(0).position, c.expect);
        EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
        // The page origin differs from the starting point in each case, so the touch really
        // changes position and reports Moved.
        ASSERT_TRUE(run("touch", {"move", "0", "0", "0"}).ok);
        engine.runFrame(kFrame);
        EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
        ASSERT_TRUE(run("touch", {"up", "0", "0", "0"}).ok);
        engine.runFrame(kFrame);
        EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    }
}

TEST(InputCommands, TouchCommandReachesThePointerListeners) {
    Engine engine;
    Input::addPointerListener([](int, TouchPhase, glm::vec2) { return true; });
    ASSERT_TRUE(run("touch", {"down", "4", "100", "100"}).ok);
    engine.runFrame(kFrame);
    EXPECT_TRUE(Input::isTouchOverUi(4));
}

TEST(InputCommands, BadArgumentsFailWithAReason) {
    struct Case {
        const char* command;
        std::vector<std::string> args;
        const char* mentions;
    };
    // The last field is a piece of text the failure output must contain, mostly the offending word
    // itself. The touch row with only two numbers fails on the argument count, so it gets the
    // usage text and not a complaint about the id.
    const std::vector<Case> cases = {
        {"key", {"tap", "Spaceship"}, "Spaceship"},
        {"key", {"press", "Space"}, "press"},
        {"key", {"down"}, "usage"},
        {"axis", {"Horizontal", "fast"}, "fast"},
        {"vbutton", {"hold", "Jump"}, "hold"},
        {"touch", {"up", "7", "1", "1"}, "not down"},
        {"touch", {"move", "7", "1", "1"}, "not down"},
        {"touch", {"down", "x", "1", "1"}, "id"},
        {"touch", {"down", "1", "1"}, "usage"},
        {"nonsense", {}, "nonsense"},
    };
    for (const Case& c : cases) {
        // A new engine for each case keeps state from leaking between rows; touch 7 has to be
        // unknown for the "not down" rows.
        Engine engine;
        const CommandResult r = run(c.command, c.args);
        EXPECT_FALSE(r.ok) << c.command;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.command << ": " << r.output;
    }
}

// The pad commands put events in SDL's queue; draining it into the input module here stands in for
// the app's event pump.
TEST(InputCommands, PadCommandsGoThroughSdlsEventQueue) {
    Engine engine;
    const auto pump = [] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Input::handleEvent(e);
    };
    ASSERT_TRUE(run("pad", {"button", "a", "down"}).ok);
    EXPECT_FALSE(Input::getButton("Jump")) << "nothing before the pump and the frame";
    pump();
    engine.runFrame(kFrame);
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    ASSERT_TRUE(run("pad", {"button", "a", "up"}).ok);
    ASSERT_TRUE(run("pad", {"axis", "leftx", "-1"}).ok);
    pump();
    engine.runFrame(kFrame);
    EXPECT_FALSE(Input::getButton("Jump"));
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -1.0f);
    // A tap is down for one frame, then up.
    ASSERT_TRUE(run("pad", {"button", "start", "tap"}).ok);
    pump();
    // Bound after the pump but before the frame, and the press still counts: named buttons are
    // worked out from the pad's state when the frame runs.
    Input::state().bindGamepadButton("Pause", SDL_CONTROLLER_BUTTON_START);
    engine.runFrame(kFrame);
    EXPECT_TRUE(Input::getButtonDown("Pause"));
    // No second pump is needed, as the tap's release was drained together with its press and held
    // back for this frame.
    engine.runFrame(kFrame);
    EXPECT_TRUE(Input::getButtonUp("Pause"));

    struct Bad {
        std::vector<std::string> args;
        const char* mentions;
    };
    // "nan" needs its own row because every ordered comparison with NaN is false, so a plain test
    // for values below -1 or above 1 would let it through. The disconnect row fails even though
    // pad buttons and axes were driven above: those commands do not attach a console gamepad.
    const Bad bad[] = {
        {{"button", "turbo", "tap"}, "turbo"},
        {{"button", "a", "hold"}, "hold"},
        {{"axis", "leftz", "0.5"}, "leftz"},
        {{"axis", "leftx", "2"}, "-1 to 1"},
        {{"axis", "leftx", "nan"}, "nan"},
        {{"disconnect"}, "no console gamepad"},
        {{}, "usage"},
    };
    for (const Bad& b : bad) {
        const CommandResult r = run("pad", b.args);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.output.find(b.mentions), std::string::npos) << r.output;
    }
}

// `type` goes through SDL's queue as text-input events, in order with editing keys; text longer
// than one SDL event holds is split between code points, never inside one.
TEST(InputCommands, TypeSendsTextInputEventsSplitBetweenCodePoints) {
    Engine engine;
    const auto pump = [] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Input::handleEvent(e);
    };
    std::string word;
    for (int i = 0; i < 25; ++i) word += "\xC3\xA9";  // 25 two-byte letters: 50 bytes, two events at least
    ASSERT_TRUE(run("type", {"Zo\xC3\xAB", word}).ok);
    pump();
    // The key command bypasses SDL's queue, so it is issued after the pump; that puts Backspace
    // behind the text already delivered.
    ASSERT_TRUE(run("key", {"down", "Backspace"}).ok);
    engine.runFrame(kFrame);
    std::string typed;
    const auto& events = Input::state().textEvents();
    // At least two text events for the long word plus the Backspace entry.
    ASSERT_GE(events.size(), 3u);
    // Stops before the last entry, which is the Backspace key and carries no text to join.
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
        ASSERT_FALSE(events[i].text.empty());
        // In UTF-8 a byte of the form 10xxxxxx continues a letter: 0xA9 & 0xC0 is 0x80, while the
        // lead byte 0xC3 gives 0xC0. A first byte that matches 0x80 would mean a letter was cut in
        // two.
        EXPECT_NE(static_cast<unsigned char>(events[i].text[0]) & 0xC0, 0x80) << "an event starts inside a letter";
        typed += events[i].text;
    }
    // The arguments of type are joined with one space, and the pieces must add up to the whole
    // text with nothing lost at the splits.
    EXPECT_EQ(typed, "Zo\xC3\xAB " + word);
    EXPECT_EQ(events.back().key, Key::Backspace);
    engine.runFrame(kFrame);
    EXPECT_TRUE(Input::state().textEvents().empty()) << "each frame sees only its own text";
    EXPECT_FALSE(run("type", {}).ok);
}
