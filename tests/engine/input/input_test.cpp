/*
 * Feeds SDL events and injected keys, pointer moves and touches into Input, runs engine frames and
 * checks what the queries report. Input given before runFrame becomes visible in that frame, and
 * the down, up and phase values describe that frame alone. When one key or touch changes twice
 * between frames, the second change waits for the next frame, so neither edge is lost. Tests that
 * loop over cases mostly build an engine per case to start with nothing held; the name and keycode
 * lookups need no engine.
 */
#include "engine/input/Input.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// What the three key queries report in one frame. The defaulted comparison covers all three, so a
// single check catches a wrong edge as well as a wrong held state.
struct Flags {
    bool held;
    bool down;
    bool up;
    bool operator==(const Flags&) const = default;
};

// Spells the flags out for failure messages, since gtest has no readable way to print this struct
// by itself.
std::string show(const Flags& f) {
    return std::string("held=") + (f.held ? "1" : "0") + " down=" + (f.down ? "1" : "0") + " up=" + (f.up ? "1" : "0");
}

// Builds the event from zeroed memory and fills only the type, key symbol and repeat mark. SDL
// reports auto-repeat as further key-down events with repeat set, which is what the third argument
// imitates.
SDL_Event keyEvent(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Records what a component sees of Space in each phase of the frame.
class KeyProbe : public Component {
    ENGINE_COMPONENT(KeyProbe)
    void fixedUpdate() override { fixedSaw = fixedSaw || Input::getKeyDown(Key::Space); }
    void update() override { updateSaw = Input::getKeyDown(Key::Space); }
    void lateUpdate() override { lateSaw = Input::getKeyDown(Key::Space); }
    // Stays true once set, because a frame may run no fixed step or several; the other two are
    // overwritten and so describe the latest frame only.
    bool fixedSaw = false;
    bool updateSaw = false;
    bool lateSaw = false;
};

}  // namespace

TEST(InputKeys, DownAndUpFlagsLiveExactlyOneFrame) {
    struct Step {
        std::vector<SDL_Event> events;  // fed before the frame runs
        Flags expect;                   // Space during that frame
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const SDL_Event press = keyEvent(SDLK_SPACE, true);
    const SDL_Event release = keyEvent(SDLK_SPACE, false);
    const SDL_Event repeat = keyEvent(SDLK_SPACE, true, true);
    // At most one change of the key shows per frame. In the last case the release appears in the
    // second frame as up, and the press that came with it waits until the third, where it appears
    // as down. Repeats, a press while held and a release while up are not changes at all.
    const std::vector<Case> cases = {
        {"press, hold, release",
         {{{press}, {true, true, false}},
          {{}, {true, false, false}},
          {{release}, {false, false, true}},
          {{}, {false, false, false}}}},
        {"press and release between two frames is seen as down then up",
         {{{press, release}, {true, true, false}}, {{}, {false, false, true}}, {{}, {false, false, false}}}},
        {"key repeat and a second press while held change nothing",
         {{{press}, {true, true, false}}, {{repeat, press}, {true, false, false}}}},
        {"release without a press does nothing", {{{release}, {false, false, false}}}},
        {"release and press again between frames",
         {{{press}, {true, true, false}}, {{release, press}, {false, false, true}}, {{}, {true, true, false}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases end with Space still held, so the next one needs a new engine to start with
        // the key up.
        Engine engine;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            for (const SDL_Event& e : c.steps[i].events) Input::handleEvent(e);
            engine.runFrame(kFrame);
            // The order must follow the fields of Flags: held, down, up.
            const Flags got{Input::getKey(Key::Space), Input::getKeyDown(Key::Space), Input::getKeyUp(Key::Space)};
            EXPECT_EQ(got, c.steps[i].expect)
                << "frame " << i << ": got " << show(got) << ", want " << show(c.steps[i].expect);
        }
    }
}

TEST(InputKeys, PressBeforeTheFrameIsSeenInEveryPhaseOfThatFrameOnly) {
    Engine engine;
    auto* probe = GameObject::create("Probe")->addComponent<KeyProbe>();
    engine.runFrame(kFrame);
    Input::injectKey(Key::Space, true);
    engine.runFrame(0.03f);  // long enough for one fixed step
    EXPECT_TRUE(probe->fixedSaw);
    EXPECT_TRUE(probe->updateSaw);
    EXPECT_TRUE(probe->lateSaw);
    // fixedSaw is left out of the checks after this frame because it never goes back to false.
    engine.runFrame(kFrame);
    EXPECT_FALSE(probe->updateSaw);
    EXPECT_FALSE(probe->lateSaw);
    EXPECT_TRUE(Input::getKey(Key::Space));
}

TEST(InputKeys, SdlKeycodesMapIncludingBothShiftsAndAndroidBack) {
    struct Case {
        SDL_Keycode sym;
        Key key;
    };
    // Several SDL keys share one engine key: both Shifts give Key::Shift, keypad Enter gives
    // Key::Return and Android's back button gives Key::Escape. A key without a counterpart, here
    // Caps Lock, gives Key::None.
    const Case cases[] = {{SDLK_w, Key::W},
                          {SDLK_UP, Key::UpArrow},
                          {SDLK_7, Key::Alpha7},
                          {SDLK_F12, Key::F12},
                          {SDLK_LSHIFT, Key::Shift},
                          {SDLK_RSHIFT, Key::Shift},
                          {SDLK_RCTRL, Key::Ctrl},
                          {SDLK_AC_BACK, Key::Escape},
                          {SDLK_BACKQUOTE, Key::Backquote},
                          {SDLK_KP_ENTER, Key::Return},
                          {SDLK_CAPSLOCK, Key::None}};
    for (const Case& c : cases) EXPECT_EQ(keyFromSdl(c.sym), c.key) << SDL_GetKeyName(c.sym);
}

TEST(InputKeys, NamesResolveForTheConsole) {
    struct Case {
        const char* name;
        Key key;
    };
    // Digits answer to both "7" and the "Alpha0" style, and a letter to either case. Empty and
    // unknown names give Key::None rather than a near match.
    const Case cases[] = {{"Space", Key::Space},   {"UpArrow", Key::UpArrow},
                          {"W", Key::W},           {"w", Key::W},
                          {"Escape", Key::Escape}, {"7", Key::Alpha7},
                          {"Alpha0", Key::Alpha0}, {"F10", Key::F10},
                          {"Enter", Key::Return},  {"Backquote", Key::Backquote},
                          {"", Key::None},         {"Spaceship", Key::None}};
    for (const Case& c : cases) EXPECT_EQ(keyFromName(c.name), c.key) << "'" << c.name << "'";
    // Takes each key value from 1 to kKeyCount - 1 to its name and back. Two keys sharing a name
    // would fail here, since the name can lead back to only one of them.
    for (int i = 1; i < kKeyCount; ++i) {
        const Key k = static_cast<Key>(i);
        EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
    }
}

TEST(InputAxes, KeysGiveTheSignOfEachMoveAxis) {
    struct Case {
        std::vector<Key> held;
        float horizontal;
        float vertical;
    };
    // Opposite keys cancel to 0. Two keys on different axes give (1, 1), so a diagonal is not
    // shortened to length 1.
    const std::vector<Case> cases = {
        {{Key::D}, 1, 0},         {{Key::RightArrow}, 1, 0}, {{Key::A}, -1, 0},    {{Key::LeftArrow}, -1, 0},
        {{Key::W}, 0, 1},         {{Key::UpArrow}, 0, 1},    {{Key::S}, 0, -1},    {{Key::DownArrow}, 0, -1},
        {{Key::A, Key::D}, 0, 0}, {{Key::W, Key::D}, 1, 1},  {{Key::Space}, 0, 0},
    };
    for (const Case& c : cases) {
        // Uses the first one or two keys as the label, so each case must hold at least one key.
        SCOPED_TRACE(std::string(keyName(c.held[0])) +
                     (c.held.size() > 1 ? "+" + std::string(keyName(c.held[1])) : ""));
        Engine engine;
        for (Key k : c.held) Input::injectKey(k, true);
        engine.runFrame(kFrame);
        // The raw axis jumps to its full value in the first frame, unlike the smoothed one checked
        // below.
        EXPECT_EQ(Input::getAxisRaw("Horizontal"), c.horizontal);
        EXPECT_EQ(Input::getAxisRaw("Vertical"), c.vertical);
        // Smoothed: moving the right way, not there yet after one frame.
        EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), c.horizontal * InputState::kKeyAxisSensitivity * kFrame);
        // At 0.05 per frame 20 frames are enough to reach the end; the extra ones show that the
        // value stops at 1 or -1 instead of growing on.
        for (int i = 0; i < 30; ++i) engine.runFrame(kFrame);
        EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), c.horizontal);
        EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), c.vertical);
    }
}

TEST(InputAxes, KeyboardAxisSmoothsBackAndSnapsThroughZeroWhenReversed) {
    Engine engine;
    Input::injectKey(Key::D, true);
    for (int i = 0; i < 30; ++i) engine.runFrame(kFrame);
    ASSERT_FLOAT_EQ(Input::getAxis("Horizontal"), 1.0f);
    Input::injectKey(Key::D, false);
    for (int i = 0; i < 10; ++i) engine.runFrame(kFrame);
    // After release the axis falls by the gravity rate, not the sensitivity, and ten frames must
    // leave it above 0 for the reversal below to mean anything.
    EXPECT_NEAR(Input::getAxis("Horizontal"), 1.0f - 10 * InputState::kKeyAxisGravity * kFrame, 1e-5f);
    Input::injectKey(Key::A, true);
    engine.runFrame(kFrame);
    // The axis was still positive when A went down. It drops to 0 and takes its first step within
    // the same frame, giving -0.05; without the snap it would only have come down a little.
    EXPECT_NEAR(Input::getAxis("Horizontal"), -InputState::kKeyAxisSensitivity * kFrame, 1e-5f);
}

TEST(InputAxes, SourcesCombineByLargestMagnitudeAndClamp) {
    struct Case {
        const char* name;
        float onScreen;  // virtual "Horizontal"
        int keyFrames;   // frames D is held (smoothed 0.05 per frame)
        float stickX;    // gamepad left stick, -1..1
        float expect;
    };
    // The source with the largest magnitude wins with its sign kept: -0.8 on screen beats a key at
    // 0.05, and a key at 1.0 beats 0.3. The pad rows fit a dead zone of 0.2 with the rest
    // stretched over the full range: (0.6 - 0.2) / 0.8 = 0.5, while 0.15 gives 0.
    const Case cases[] = {
        {"on-screen stick alone", 0.3f, 0, 0.0f, 0.3f},
        {"on-screen beats a barely pressed key", -0.8f, 1, 0.0f, -0.8f},
        {"fully pressed key beats a small on-screen value", 0.3f, 30, 0.0f, 1.0f},
        {"gamepad inside its dead zone counts as 0", 0.0f, 0, 0.15f, 0.0f},
        {"full gamepad deflection", 0.2f, 0, -1.0f, -1.0f},
        {"gamepad halfway past the dead zone", 0.0f, 0, 0.6f, 0.5f},
        {"out-of-range virtual value clamps", 2.5f, 0, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Input::setVirtualAxis("Horizontal", c.onScreen);
        SDL_Event stick{};
        stick.type = SDL_CONTROLLERAXISMOTION;
        stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
        // Scaling by 32767 keeps both ends inside Sint16. The cast drops the fraction, 0.6
        // becoming 19660, which is one reason the result is compared with a tolerance.
        stick.caxis.value = static_cast<Sint16>(c.stickX * 32767.0f);
        Input::handleEvent(stick);
        if (c.keyFrames > 0) Input::injectKey(Key::D, true);
        // Cases without a key still need one frame, or the virtual axis and the stick would not
        // have been taken in yet.
        for (int i = 0; i < std::max(1, c.keyFrames); ++i) engine.runFrame(kFrame);
        EXPECT_NEAR(Input::getAxis("Horizontal"), c.expect, 1e-3f);
    }
}

TEST(InputAxes, GamepadStickUpIsPositiveVerticalAndTheAxisHoldsUntilChanged) {
    Engine engine;
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL gives negative y for a stick pushed up, so the sign is flipped for Vertical. This is
    // also the lowest Sint16, whose magnitude is one more than the positive maximum, and it must
    // still come out as exactly 1.
    stick.caxis.value = -32768;  // pushed away from the player
    Input::handleEvent(stick);
    engine.runFrame(kFrame);
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 1.0f);
    Input::setVirtualAxis("Aim", -0.5f);
    for (int i = 0; i < 3; ++i) engine.runFrame(kFrame);
    EXPECT_FLOAT_EQ(Input::getAxis("Aim"), -0.5f);
    // An axis nobody has set or bound reads as 0 and is not an error.
    EXPECT_FLOAT_EQ(Input::getAxis("NeverSet"), 0.0f);
}

TEST(InputButtons, JumpComesFromSpaceGamepadAOrTheVirtualButton) {
    struct Case {
        const char* name;
        std::function<void(bool)> press;
    };
    // Each entry presses or releases Jump through one source, and the same checks then run for
    // each, so game code cannot tell the sources apart.
    const std::vector<Case> cases = {
        {"Space", [](bool down) { Input::injectKey(Key::Space, down); }},
        {"gamepad A",
         [](bool down) {
             SDL_Event e{};
             e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
             e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
             Input::handleEvent(e);
         }},
        {"on-screen button", [](bool down) { Input::setVirtualButton("Jump", down); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        c.press(true);
        engine.runFrame(kFrame);
        EXPECT_TRUE(Input::getButtonDown("Jump"));
        EXPECT_TRUE(Input::getButton("Jump"));
        engine.runFrame(kFrame);
        EXPECT_FALSE(Input::getButtonDown("Jump"));
        EXPECT_TRUE(Input::getButton("Jump"));
        c.press(false);
        engine.runFrame(kFrame);
        EXPECT_TRUE(Input::getButtonUp("Jump"));
        EXPECT_FALSE(Input::getButton("Jump"));
    }
}

TEST(InputButtons, TwoSourcesHeldTogetherGiveOneDownAndOneUp) {
    Engine engine;
    Input::injectKey(Key::Space, true);
    engine.runFrame(kFrame);
    Input::setVirtualButton("Jump", true);
    engine.runFrame(kFrame);
    // Down and up are worked out for the combined button, which is held while any source holds it.
    // A second source joining is therefore no new press, and the first one leaving is no release.
    EXPECT_FALSE(Input::getButtonDown("Jump"));
    Input::injectKey(Key::Space, false);
    engine.runFrame(kFrame);
    EXPECT_FALSE(Input::getButtonUp("Jump"));
    EXPECT_TRUE(Input::getButton("Jump"));
    Input::setVirtualButton("Jump", false);
    engine.runFrame(kFrame);
    EXPECT_TRUE(Input::getButtonUp("Jump"));
}

TEST(InputPointer, MouseAxesArePerFrameMovementScaledWithYUp) {
    Engine engine;
    // Sets a known starting point in a frame of its own; the movement measured next is counted
    // from here.
    Input::injectMouseMove({100.0f, 100.0f});
    engine.runFrame(kFrame);
    Input::injectMouseMove({130.0f, 80.0f});
    Input::injectMouseMove({140.0f, 60.0f});
    engine.runFrame(kFrame);
    // The two moves add up: x goes from 100 to 140, which is 40. Pixel y goes from 100 to 60,
    // which is -40 and turns into +40 because the axis points up.
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 40.0f * InputState::kMouseAxisScale);
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), 40.0f * InputState::kMouseAxisScale);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(140.0f, 60.0f));
    // No screen size provider is set in this test, so the flip uses the default height of 800 and
    // y becomes 740.
    EXPECT_EQ(Input::mousePositionBottomLeft(), glm::vec2(140.0f, 800.0f - 60.0f));
    engine.runFrame(kFrame);
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), 0.0f);
}

TEST(InputTouches, MouseIsTouchZeroThroughBeganMovedStationaryEnded) {
    Engine engine;
    struct Step {
        // Supplies the input for one frame; the remaining fields are what touch 0 must show once
        // that frame has run.
        std::function<void()> feed;
        int count;
        TouchPhase phase;
        glm::vec2 position;
        glm::vec2 delta;
    };
    // The delta covers a whole frame: moves of (10, 5) and (10, -15) give (20, -10). The Ended
    // touch stays listed for one frame at its last position and is gone in the next, where only
    // the count is checked.
    const std::vector<Step> steps = {
        {[] {
             Input::injectMouseMove({100, 100});
             Input::injectMouseButton(0, true);
         },
         1,
         TouchPhase::Began,
         {100, 100},
         {0, 0}},
        {[] {
             Input::injectMouseMove({110, 105});
             Input::injectMouseMove({120, 90});
         },
         1,
         TouchPhase::Moved,
         {120, 90},
         {20, -10}},
        {[] {}, 1, TouchPhase::Stationary, {120, 90}, {0, 0}},
        {[] { Input::injectMouseButton(0, false); }, 1, TouchPhase::Ended, {120, 90}, {0, 0}},
        {[] {}, 0, TouchPhase::Ended, {0, 0}, {0, 0}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        steps[i].feed();
        engine.runFrame(kFrame);
        ASSERT_EQ(Input::touchCount(), steps[i].count);
        if (steps[i].count == 0) continue;
        const Touch& t = Input::getTouch(0);
        EXPECT_EQ(t.id, 0);
        EXPECT_EQ(t.phase, steps[i].phase);
        EXPECT_EQ(t.position, steps[i].position);
        EXPECT_EQ(t.deltaPosition, steps[i].delta);
        // The mouse button and touch 0 come from the same press, so the button counts as held in
        // the Began, Moved and Stationary frames and as just released in the Ended one.
        EXPECT_EQ(Input::getMouseButton(0), t.phase != TouchPhase::Ended);
        EXPECT_EQ(Input::getMouseButtonUp(0), t.phase == TouchPhase::Ended);
    }
}

TEST(InputTouches, QuickTapBetweenFramesIsSeenAsBeganThenEnded) {
    Engine engine;
    // Both calls come before any frame and both are accepted; the Ended is held back so that the
    // touch exists for a frame. Touch 3 is then read at index 0, as getTouch takes a position in
    // the list and not an id.
    ASSERT_TRUE(Input::injectTouch(3, TouchPhase::Began, 10, 20));
    ASSERT_TRUE(Input::injectTouch(3, TouchPhase::Ended, 10, 20));
    engine.runFrame(kFrame);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    engine.runFrame(kFrame);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    engine.runFrame(kFrame);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(InputTouches, FingersAreScaledToTheScreenAndTakeTheLowestFreeId) {
    Engine engine;
    Input::setScreenSizeProvider([] { return glm::ivec2(1920, 1080); });
    Input::injectMouseMove({5, 5});
    Input::injectMouseButton(0, true);  // the mouse holds touch 0
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // SDL finger ids can be any large number. The engine gives the finger its own small id, here
    // 1, because the mouse already has 0.
    finger.tfinger.fingerId = 987654321;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    finger.tfinger.pressure = 0.7f;
    Input::handleEvent(finger);
    engine.runFrame(kFrame);
    ASSERT_EQ(Input::touchCount(), 2);
    const Touch& t = Input::getTouch(1);
    EXPECT_EQ(t.id, 1);
    // SDL reports finger positions as fractions of the window: 0.5 * 1920 = 960 and 0.25 * 1080 =
    // 270.
    EXPECT_EQ(t.position, glm::vec2(960.0f, 270.0f));
    EXPECT_FLOAT_EQ(t.pressure, 0.7f);
    finger.type = SDL_FINGERMOTION;
    finger.tfinger.x = 0.75f;
    Input::handleEvent(finger);
    engine.runFrame(kFrame);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Moved);
    // The finger moved by 0.25 of the width, 480 pixels. The motion event carries the same SDL
    // finger id, which is how it finds touch 1 again.
    EXPECT_EQ(Input::getTouch(1).deltaPosition, glm::vec2(480.0f, 0.0f));
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
}

TEST(InputTouches, OutOfSequenceTouchesAreRefusedWithALogLine) {
    Engine engine;
    // Created before the refused calls so that their log lines are captured.
    LogCapture cap;
    EXPECT_FALSE(Input::injectTouch(2, TouchPhase::Moved, 0, 0));
    EXPECT_FALSE(Input::injectTouch(2, TouchPhase::Ended, 0, 0));
    EXPECT_TRUE(Input::injectTouch(2, TouchPhase::Began, 0, 0));
    // The first Began has not been through a frame yet, but the id already counts as down, so a
    // second one is refused.
    EXPECT_FALSE(Input::injectTouch(2, TouchPhase::Began, 0, 0));
    EXPECT_TRUE(cap.contains("touch 2"));
    engine.runFrame(kFrame);
    // Only the accepted Began leaves a touch behind; the refused calls have no effect on the list.
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(5).id, -1);  // bad index: empty touch, no crash
}

TEST(InputTouches, PointerListenerThatTakesATouchMarksItOverUi) {
    Engine engine;
    std::vector<std::pair<int, TouchPhase>> uiHeard;
    int declinerCalls = 0;
    // Registered first and declines each touch, so a Began must be passed on from here to the next
    // listener.
    Input::addPointerListener([&](int, TouchPhase, glm::vec2) {
        ++declinerCalls;
        return false;
    });
    Input::addPointerListener([&](int id, TouchPhase phase, glm::vec2 px) {
        // Recorded before answering, so the Began of touch 1 is in the list although this listener
        // declines it.
        uiHeard.push_back({id, phase});
        return px.x < 200.0f;  // a button on the left edge
    });
    Input::injectTouch(0, TouchPhase::Began, 100, 100);
    Input::injectTouch(1, TouchPhase::Began, 600, 100);
    engine.runFrame(kFrame);
    EXPECT_TRUE(Input::isTouchOverUi(0));
    EXPECT_FALSE(Input::isTouchOverUi(1));
    Input::injectTouch(0, TouchPhase::Moved, 120, 100);
    // Nobody took touch 1, so this move is reported to no listener and is missing from the
    // expected list.
    Input::injectTouch(1, TouchPhase::Moved, 620, 100);
    engine.runFrame(kFrame);
    Input::injectTouch(0, TouchPhase::Ended, 120, 100);
    engine.runFrame(kFrame);
    EXPECT_TRUE(Input::isTouchOverUi(0));  // through its Ended frame
    engine.runFrame(kFrame);
    EXPECT_FALSE(Input::isTouchOverUi(0));
    // After Began, a touch goes only to the listener that took it: touch 0 continues with Moved
    // and Ended, while touch 1 stops at Began.
    const std::vector<std::pair<int, TouchPhase>> expected = {
        {0, TouchPhase::Began}, {1, TouchPhase::Began}, {0, TouchPhase::Moved}, {0, TouchPhase::Ended}};
    EXPECT_EQ(uiHeard, expected);
    EXPECT_EQ(declinerCalls, 2);  // only Began goes to everyone in turn
}

namespace {

// Takes a stick or trigger position from -1 to 1. Values outside that range would not fit the
// Sint16 field after scaling.
SDL_Event padAxisEvent(int axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value * 32767.0f);
    return e;
}

}  // namespace

TEST(InputAxes, BoundAxesCombineKeysPadAndVirtualWithTheStickDeadZone) {
    Engine engine;
    InputState& in = Input::state();
    // The first key pulls the axis to -1 and the second to 1, so J alone gives -1.
    in.bindAxisKeys("AimX", Key::J, Key::L);
    in.bindGamepadAxis("AimX", SDL_CONTROLLER_AXIS_RIGHTX);
    // The last argument turns the sign round: SDL's -1 for a stick pushed up reads as 1 on AimY.
    in.bindGamepadAxis("AimY", SDL_CONTROLLER_AXIS_RIGHTY, true);
    struct Case {
        const char* name;
        float stickX, stickY, onScreen;
        Key key;
        float expectX, expectY;
    };
    // Here a bound key reaches -1 in its first frame, without the smoothing the keyboard has on
    // Horizontal and Vertical. The dead zone is the same as for the left stick: 0.6 gives (0.6 -
    // 0.2) / 0.8 = 0.5.
    const Case cases[] = {
        {"inside the dead zone", 0.15f, -0.1f, 0.0f, Key::None, 0.0f, 0.0f},
        {"full right, stick pushed up", 1.0f, -1.0f, 0.0f, Key::None, 1.0f, 1.0f},
        {"half past the dead zone", 0.6f, 0.0f, 0.0f, Key::None, 0.5f, 0.0f},
        {"key beats a small stick", 0.3f, 0.0f, 0.0f, Key::J, -1.0f, 0.0f},
        {"on-screen stick beats a smaller pad", 0.4f, 0.0f, -0.9f, Key::None, -0.9f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::handleEvent(padAxisEvent(SDL_CONTROLLER_AXIS_RIGHTX, c.stickX));
        Input::handleEvent(padAxisEvent(SDL_CONTROLLER_AXIS_RIGHTY, c.stickY));
        Input::setVirtualAxis("AimX", c.onScreen);
        if (c.key != Key::None) Input::injectKey(c.key, true);
        engine.runFrame(kFrame);
        EXPECT_NEAR(Input::getAxis("AimX"), c.expectX, 1e-3f);
        EXPECT_NEAR(Input::getAxis("AimY"), c.expectY, 1e-3f);
        // The cases share one engine. Each row overwrites the sticks and the virtual axis, but the
        // key has to be let go, with a frame to take that in, or it would hold the axis in the
        // next row.
        if (c.key != Key::None) Input::injectKey(c.key, false);
        engine.runFrame(kFrame);
    }
    // The move axes are built in: binding them is refused and changes nothing.
    in.bindGamepadAxis("Horizontal", SDL_CONTROLLER_AXIS_RIGHTX);
    Input::handleEvent(padAxisEvent(SDL_CONTROLLER_AXIS_RIGHTX, 1.0f));
    engine.runFrame(kFrame);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.0f);
}

TEST(InputButtons, TriggersPressNamedButtonsWithHysteresisAndBindingTwiceIsOnce) {
    Engine engine;
    InputState& in = Input::state();
    in.bindGamepadButton("Fire", InputState::kPadTriggerRight);
    in.bindGamepadButton("Fire", InputState::kPadTriggerRight);
    in.bindButton("Fire", Key::F);
    in.bindButton("Fire", Key::F);
    struct Step {
        float trigger;
        bool held;
        bool down;
    };
    // The same 0.4 is not held on the way up but still held on the way down, so a trigger
    // trembling around one point does not press again and again. Pressing happens somewhere above
    // 0.4 and at most at 0.6, releasing below 0.4 and at least at 0.2.
    const Step steps[] = {
        {0.4f, false, false},                       // short of the press point
        {0.6f, true, true},   {0.4f, true, false},  // above the release point: still held
        {0.2f, false, false}, {1.0f, true, true},
    };
    for (const Step& s : steps) {
        Input::handleEvent(padAxisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, s.trigger));
        engine.runFrame(kFrame);
        EXPECT_EQ(Input::getButton("Fire"), s.held) << s.trigger;
        EXPECT_EQ(Input::getButtonDown("Fire"), s.down) << s.trigger;
    }
    // Lets go of the trigger first, as Fire would otherwise stay held by it and releasing F would
    // give no up.
    Input::handleEvent(padAxisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f));
    engine.runFrame(kFrame);
    // F bound twice still releases with one key-up.
    Input::injectKey(Key::F, true);
    engine.runFrame(kFrame);
    Input::injectKey(Key::F, false);
    engine.runFrame(kFrame);
    EXPECT_TRUE(Input::getButtonUp("Fire"));
    EXPECT_FALSE(Input::getButton("Fire"));
}

TEST(InputButtons, PageNavigationButtonsComeFromArrowsDpadReturnSpaceEscapeAndPadAB) {
    struct Case {
        const char* button;
        Key key;
        int pad;
    };
    // Submit has two rows because two keys lead to it, both paired with the same pad button.
    const Case cases[] = {
        {"UiUp", Key::UpArrow, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {"UiDown", Key::DownArrow, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {"UiLeft", Key::LeftArrow, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {"UiRight", Key::RightArrow, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {"Submit", Key::Return, SDL_CONTROLLER_BUTTON_A},
        {"Submit", Key::Space, SDL_CONTROLLER_BUTTON_A},
        {"Cancel", Key::Escape, SDL_CONTROLLER_BUTTON_B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Engine engine;
        Input::injectKey(c.key, true);
        engine.runFrame(kFrame);
        EXPECT_TRUE(Input::getButtonDown(c.button)) << keyName(c.key);
        Input::injectKey(c.key, false);
        // The pad takes over before the frame that sees the key released, so the combined button
        // may pass from one to the other without a new down. That is why the check below asks for
        // held rather than down.
        Input::state().injectGamepadButton(c.pad, true);
        engine.runFrame(kFrame);
        engine.runFrame(kFrame);
        EXPECT_TRUE(Input::getButton(c.button)) << "pad " << c.pad;
    }
}

TEST(InputGamepads, MappingFilesAddTheirLinesAndAMissingOrUnreadableFileAddsNone) {
    Engine engine;
    const std::string dir = ::testing::TempDir();
    const std::string good = dir + "/gamecontrollerdb_test.txt";
    {
        std::FILE* f = std::fopen(good.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(
            "# a comment line\n"
            "03000000aaaa0000bbbb000000000000,Test Pad,a:b0,b:b1,x:b2,y:b3,start:b7,leftx:a0,lefty:a1,"
            "platform:Linux,\n",
            f);
        // Closing writes out the buffered text; the loader opens the file by name and would
        // otherwise find it incomplete.
        std::fclose(f);
    }
    // The result counts mappings added, so the comment line in the file is not included.
    EXPECT_EQ(loadGamepadMappings(good), 1);
    EXPECT_EQ(loadGamepadMappings(dir + "/no-such-file.txt"), 0);
    // On Linux a folder can be opened for reading and fails only at the read, so this takes a
    // different path from the missing file above.
    EXPECT_EQ(loadGamepadMappings(dir), 0) << "a folder is not a mapping file";
    std::remove(good.c_str());
}
