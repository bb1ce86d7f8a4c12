#pragma once
// Static access to the engine's InputState (see InputState.h for when input becomes visible and
// the coordinate conventions). Game code reads Input::getAxis("Horizontal"), Input::getKeyDown(...);
// the app feeds Input::handleEvent from its SDL event pump before each runFrame.
#include "engine/input/InputState.h"

namespace engine {

// Adds the game-controller mappings in an SDL gamecontrollerdb file (one mapping a line) to SDL's
// built-in ones; returns how many were added. A missing file adds none quietly; an unreadable one
// is logged.
int loadGamepadMappings(const std::string& file);

class Input {
public:
    // The input service of the running engine (created on first use).
    static InputState& state();

    // ---- Feeding ----
    // One SDL event from the app's pump (keys, mouse, fingers, gamepads, focus loss).
    static void handleEvent(const SDL_Event& event) { state().handleEvent(event); }
    static void injectKey(Key key, bool down) { state().injectKey(key, down); }
    static void injectMouseButton(int button, bool down) { state().injectMouseButton(button, down); }
    static void injectText(const std::string& utf8) { state().injectText(utf8); }
    // This frame's typed text and editing keys, in order (see InputState::textEvents).
    static const std::vector<TextEvent>& textEvents() { return state().textEvents(); }
    // Pointer moved to screen pixels `px` (top-left origin).
    static void injectMouseMove(glm::vec2 px) { state().injectMouseMove(px); }
    // Touch change at screen pixels (top-left origin); false (and a log line) if out of sequence.
    static bool injectTouch(int id, TouchPhase phase, float x, float y) {
        return state().injectTouch(id, phase, {x, y});
    }
    // Named axis value -1..1 (on-screen joystick, console); holds until changed.
    static void setVirtualAxis(const std::string& name, float value) { state().setVirtualAxis(name, value); }
    static void setVirtualButton(const std::string& name, bool down) { state().setVirtualButton(name, down); }

    // ---- Keys ----
    static bool getKey(Key key) { return state().getKey(key); }
    // Pressed this frame.
    static bool getKeyDown(Key key) { return state().getKeyDown(key); }
    // Released this frame.
    static bool getKeyUp(Key key) { return state().getKeyUp(key); }

    // ---- Mouse (button 0 left, 1 right, 2 middle) ----
    static bool getMouseButton(int button) { return state().getMouseButton(button); }
    static bool getMouseButtonDown(int button) { return state().getMouseButtonDown(button); }
    static bool getMouseButtonUp(int button) { return state().getMouseButtonUp(button); }
    // Screen pixels, top-left origin, +y down.
    static glm::vec2 mousePosition() { return state().mousePosition(); }
    // Screen pixels, bottom-left origin, +y up.
    static glm::vec2 mousePositionBottomLeft() { return state().mousePositionBottomLeft(); }

    // ---- Axes and buttons by name ----
    // "Horizontal"/"Vertical" (-1..1), "Mouse X"/"Mouse Y" (pixels x 0.1, +y up), "Mouse ScrollWheel",
    // or any virtual axis.
    static float getAxis(const std::string& name) { return state().getAxis(name); }
    static float getAxisRaw(const std::string& name) { return state().getAxisRaw(name); }
    static float getVirtualAxis(const std::string& name) { return state().getVirtualAxis(name); }
    static bool getButton(const std::string& name) { return state().getButton(name); }
    static bool getButtonDown(const std::string& name) { return state().getButtonDown(name); }
    static bool getButtonUp(const std::string& name) { return state().getButtonUp(name); }

    // ---- Touches ----
    static int touchCount() { return state().touchCount(); }
    // The index-th touch of this frame (0 <= index < touchCount()), in the order they began.
    static const Touch& getTouch(int index);
    static const std::vector<Touch>& touches() { return state().touches(); }
    // True while a pointer listener (the UI) holds the touch.
    static bool isTouchOverUi(int id) { return state().isTouchOverUi(id); }

    // ---- Set-up ----
    static PointerListenerId addPointerListener(PointerListener listener) {
        return state().addPointerListener(std::move(listener));
    }
    static void removePointerListener(PointerListenerId id) { state().removePointerListener(id); }
    // Window size in pixels (default 1280x800, the headless screen).
    static void setScreenSizeProvider(std::function<glm::ivec2()> provider) {
        state().setScreenSizeProvider(std::move(provider));
    }
    static glm::ivec2 screenSize() { return state().screenSize(); }
};

}  // namespace engine
