#pragma once
// Keyboard and gamepad navigation of the open page (engine service, Engine::get().service<FocusNav>()).
//
// Pages opt in with a FocusScope on their root object (see FocusScope.h). Among open pages the one
// of the highest priority owns the focus, and among equals the one drawn on top (the latest opened
// when they draw at the same place). While a page is open:
//   - one of its buttons is focused and outlined by a pulsing highlight drawn over the UI;
//   - arrow keys, the D-pad and the left stick move the focus to the nearest button in that
//     direction, judged by the buttons' screen rectangles; a button in a ScrollStrip is scrolled
//     into the strip's view when it takes the focus;
//   - Return, Space and gamepad A press the focused button through Button::click (the same path a
//     tap takes, so interactable state and handlers behave the same);
//   - Escape and gamepad B run the page's back action (FocusScope::setBackButton / setBackAction).
// Input is read in a BeginFrame hook right after the input module applies the frame's events, the
// same point in the frame where taps on buttons are delivered. When navigation acts on a key or pad
// button, tookInputThisFrame() is true for the rest of that frame, so game code that also listens to
// those keys (Escape pausing the game, Space jumping) can leave them alone:
//     if (Input::getButtonDown("Pause") && !nav.tookInputThisFrame() && !nav.activeScope()) pause();
// The named input buttons read here (bound by InputState): "UiUp", "UiDown", "UiLeft", "UiRight",
// "Submit", "Cancel".
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/UiTypes.h"

#include <cstdint>
#include <vector>

namespace engine {

class UiDrawList;
class TextField;

class FocusNav {
public:
    enum class Direction { Up, Down, Left, Right };
    // Left-stick deflection (0..1) that counts as a D-pad press, and the one it must fall back under
    // before the next press.
    static constexpr float kStickPress = 0.6f;
    static constexpr float kStickRelease = 0.3f;
    // Width of the highlight's outline and its gap outside the button, reference pixels.
    static constexpr float kHighlightWidth = 5.0f;
    static constexpr float kHighlightGap = 6.0f;

    FocusNav();
    ~FocusNav();
    FocusNav(const FocusNav&) = delete;
    FocusNav& operator=(const FocusNav&) = delete;

    // The page that owns the focus now, or null when no page is open.
    FocusScope* activeScope();
    // The focused button of the active page: its default (once usable, until the player moves the
    // focus), else the first usable one when the last focused button went away; null when no page
    // is open or it has no usable button.
    Button* focused();
    // Moves the focus to a button of the active page; false if it is not one of its candidates.
    bool setFocused(Button* button);

    // Moves the focus to the nearest button in that direction; false when there is none.
    bool move(Direction direction);
    // Clicks the focused button; false when there is none or it refused the click.
    bool press();
    // Runs the active page's back action; false when no page is open or it has none.
    bool back();

    // A text field that is editing takes the keyboard and pad: while set (and the field is on the
    // open page), processInput hands each frame's input to it instead of navigating, and
    // tookInputThisFrame() is true. The field sets and clears it itself (TextField::beginEdit).
    void setTextCapture(TextField* field);
    TextField* textCapture() const;

    // Navigation acted on a key or pad button this frame (holds until the next frame's input).
    bool tookInputThisFrame() const { return m_tookAny; }
    // Reads this frame's input and acts on it (run by the BeginFrame hook; public for tools).
    void processInput();

    // Appends the highlight around the focused button (the UiSystem calls it after the canvases).
    void drawHighlight(UiDrawList& list, const glm::vec2& screenSize);
    // Where the highlight is drawn (the focused button's rect grown by the gap), if one is.
    bool highlightRect(ScreenRect& out, const glm::vec2& screenSize);

    // FocusScope bookkeeping (onEnable / onDisable); open returns the scope's opening number.
    std::uint64_t open(FocusScope& scope);
    void close(FocusScope& scope);

private:
    std::vector<Ref<FocusScope>> m_open;  // open scopes, in opening order
    std::uint64_t m_openCounter = 0;
    Ref<FocusScope> m_scope;  // the scope the focus belongs to
    Ref<Button> m_focused;    // a Button of m_scope
    bool m_moved = false;     // the player moved the focus on m_scope
    bool m_stickHeld = false;
    bool m_tookAny = false;
    Ref<TextField> m_textCapture;
    HookId m_hook = 0;
};

}  // namespace engine
