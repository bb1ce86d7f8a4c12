// Keyboard and gamepad focus: which page owns it, spatial moves, presses and back actions through
// the real input path, and the highlight.
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNav.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/ScrollStrip.h"
#include "ui_test_util.h"

#include <SDL2/SDL_gamecontroller.h>

#include <string>

using namespace engine;

namespace {

// Injects keys, pad buttons and stick positions, runs a frame, then asks FocusNav what has the
// focus. Clicks are recorded by name, so a test can check both which buttons were pressed and in
// what order.
class FocusTest : public uitest::UiFixture {
protected:
    // The base fixture is built first, so engine already exists when this reference is bound.
    FocusNav& nav = engine.service<FocusNav>();
    // Each click appends the name and a semicolon: "No;No;" is two clicks on No.
    std::string clicked;

    void SetUp() override {
        UiFixture::SetUp();
        // At this size one reference pixel is one screen pixel, so button positions can be
        // compared with screen rectangles directly.
        setScreen(1280, 800);
    }

    // A button centred at `pos` (reference pixels from the page centre, y up) that records its name.
    Button* button(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size = {200, 80}) {
        Image* img = imageObject(name, parent, {0.5f, 0.5f}, pos, size);
        Button* b = img->gameObject().addComponent<Button>();
        b->addOnClick([this](GameObject& go) { clicked += go.name() + ";"; });
        return b;
    }
    GameObject* page(const std::string& name) {
        GameObject* p = rectObject(name, nullptr, {0.5f, 0.5f}, {0, 0}, {1280, 800});
        return p;
    }
    void frame() { engine.runFrame(1.0f / 60.0f); }
    // A press frame, then a release frame (so the next tap of the same key is a new press).
    void tapKey(Key k) {
        Input::injectKey(k, true);
        frame();
        Input::injectKey(k, false);
        frame();
    }
    void tapPad(int button) {
        Input::state().injectGamepadButton(button, true);
        frame();
        Input::state().injectGamepadButton(button, false);
        frame();
    }
    // Returns "-" when nothing has the focus, so a comparison fails with a readable text instead
    // of following a null pointer.
    std::string focusName() {
        Button* b = nav.focused();
        return b ? b->gameObject().name() : "-";
    }
};

// A 3x2 grid with a wide button under it:
//   A  B  C
//   D  E  F
//     Wide
TEST_F(FocusTest, ArrowsMoveToTheNearestButtonInThatDirection) {
    GameObject* p = page("Grid");
    button("A", p, {-300, 200});
    button("B", p, {0, 200});
    button("C", p, {300, 200});
    button("D", p, {-300, 60});
    button("E", p, {0, 60});
    button("F", p, {300, 60});
    // Spans x from -310 to 390, under all three columns. Its centre at 40 is 40 away from E but
    // 260 from F and 340 from D, so Up from here leads to E.
    button("Wide", p, {40, -120}, {700, 80});
    p->addComponent<FocusScope>();
    EXPECT_EQ(focusName(), "A") << "first in reading order";

    struct Step {
        Key key;
        const char* expected;
    };
    // Each step starts where the one before ended. Moves with nothing in their direction keep the
    // focus, without wrapping round: Right on C, Down on Wide, Up on A.
    const Step steps[] = {
        {Key::RightArrow, "B"}, {Key::RightArrow, "C"}, {Key::RightArrow, "C"},  // nothing further right
        {Key::DownArrow, "F"},  {Key::LeftArrow, "E"},  {Key::DownArrow, "Wide"}, {Key::DownArrow, "Wide"},
        {Key::UpArrow, "E"},    {Key::UpArrow, "B"},    {Key::LeftArrow, "A"},    {Key::UpArrow, "A"},
    };
    for (const Step& s : steps) {
        tapKey(s.key);
        EXPECT_EQ(focusName(), s.expected) << keyName(s.key);
    }
    EXPECT_EQ(clicked, "") << "moving never clicks";
}

TEST_F(FocusTest, PadDpadAndStickMoveLikeTheArrows) {
    GameObject* p = page("Row");
    button("L", p, {-200, 0});
    button("M", p, {0, 0});
    button("R", p, {200, 0});
    // With no default button the focus begins at L, so one move to the right gives M.
    p->addComponent<FocusScope>();
    tapPad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(focusName(), "M");
    // The stick moves once per push, however long it is held.
    Input::state().injectGamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.9f);
    frame();
    frame();
    frame();
    EXPECT_EQ(focusName(), "R");
    Input::state().injectGamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, -0.9f);  // straight through to the other side
    frame();
    EXPECT_EQ(focusName(), "R") << "must come back under the release threshold first";
    // One frame at rest arms the stick again; the next push to the left then counts as new and
    // moves from R to M.
    Input::state().injectGamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
    frame();
    Input::state().injectGamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, -0.9f);
    frame();
    EXPECT_EQ(focusName(), "M");
}

TEST_F(FocusTest, ReturnSpaceAndPadAPressTheFocusedButtonThroughItsClick) {
    GameObject* p = page("Page");
    Button* yes = button("Yes", p, {-150, 0});
    Button* no = button("No", p, {150, 0});
    auto* scope = p->addComponent<FocusScope>();
    // Overrides the reading order, which would have chosen Yes on the left.
    scope->setDefaultButton(no);
    tapKey(Key::Return);
    tapKey(Key::Space);
    tapPad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(clicked, "No;No;No;");
    EXPECT_TRUE(nav.setFocused(yes));
    // A button that is not interactable cannot be focused or pressed; the focus falls back.
    yes->setInteractable(false);
    // The lost focus goes to the scope's default button, with no frame or key needed in between.
    EXPECT_EQ(focusName(), "No");
    EXPECT_FALSE(nav.setFocused(yes));
    clicked.clear();
    // Not tapKey, because tookInputThisFrame has to be read between the press frame and the
    // release frame. The click arrives with the press.
    Input::injectKey(Key::Return, true);
    frame();
    EXPECT_EQ(clicked, "No;");
    EXPECT_TRUE(nav.tookInputThisFrame());
    Input::injectKey(Key::Return, false);
    frame();
    EXPECT_FALSE(nav.tookInputThisFrame()) << "only for the frame of the press";
}

TEST_F(FocusTest, EscapeAndPadBRunTheBackButtonOrAction) {
    GameObject* p = page("Page");
    button("Play", p, {0, 100});
    Button* close = button("Close", p, {0, -100});
    auto* scope = p->addComponent<FocusScope>();
    tapKey(Key::Escape);
    EXPECT_EQ(clicked, "") << "no back action: Escape is left alone";
    EXPECT_FALSE(nav.tookInputThisFrame());
    // From here the back input works by clicking this button, so its normal handler runs and
    // records the name, although the focus is elsewhere.
    scope->setBackButton(close);
    tapKey(Key::Escape);
    tapPad(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(clicked, "Close;Close;");
    int backs = 0;
    // The button is cleared first, so only the action below can answer Escape.
    scope->setBackButton(nullptr);
    // The action deactivates the page that holds the scope while FocusNav is still handling the
    // key, so the scope in use can become inactive during the call.
    scope->setBackAction([&backs, p] {
        ++backs;
        p->setActive(false);  // the usual back action closes the page
    });
    tapKey(Key::Escape);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(nav.activeScope(), nullptr);
    tapKey(Key::Escape);
    EXPECT_EQ(backs, 1) << "a closed page hears nothing";
}

TEST_F(FocusTest, TheTopMostOpenPageOfTheHighestPriorityOwnsTheFocus) {
    GameObject* under = page("Under");
    button("UnderBtn", under, {0, 0});
    auto* underScope = under->addComponent<FocusScope>();
    GameObject* popup = page("Popup");
    button("PopupBtn", popup, {0, 200});
    // Closed before it gets its scope, so adding the scope does not take the focus from the page
    // below.
    popup->setActive(false);
    auto* popupScope = popup->addComponent<FocusScope>();
    EXPECT_EQ(nav.activeScope(), underScope);

    popup->setActive(true);
    EXPECT_EQ(nav.activeScope(), popupScope);
    tapKey(Key::Return);
    EXPECT_EQ(clicked, "PopupBtn;");
    popup->setActive(false);
    EXPECT_EQ(focusName(), "UnderBtn") << "closing the pop-up gives the focus back";
    // A page drawn under an open one does not take the focus by opening later.
    popup->setActive(true);
    // Closes and reopens the lower page while the pop-up stays open. At equal priority the page
    // drawn on top wins, not the one opened last.
    under->setActive(false);
    under->setActive(true);
    EXPECT_EQ(nav.activeScope(), popupScope);
    popup->setActive(false);

    // Priority is compared before draw order, so the lower page now keeps the focus even when the
    // pop-up opens over it.
    underScope->setPriority(1);
    popup->setActive(true);
    EXPECT_EQ(nav.activeScope(), underScope) << "a lower priority does not take it, even opened later";
    // With its rival closed, the open page of lower priority gets the focus after all.
    under->setActive(false);
    EXPECT_EQ(nav.activeScope(), popupScope);
    popup->setActive(false);
    EXPECT_EQ(nav.activeScope(), nullptr);
    EXPECT_EQ(nav.focused(), nullptr);
    // No page is open, so Return clicks nothing and the record still holds only the earlier click.
    tapKey(Key::Return);
    EXPECT_EQ(clicked, "PopupBtn;");
}

TEST_F(FocusTest, ButtonsHiddenOrShrunkOrListedOutAreSkipped) {
    GameObject* p = page("Page");
    button("Top", p, {0, 200});
    Button* hidden = button("Hidden", p, {0, 100});
    Button* shrunk = button("Shrunk", p, {0, 0});
    button("Bottom", p, {0, -100});
    // The screen reaches down to y = -400. This button covers -740 to -660, wholly below it.
    Button* outside = button("Outside", p, {0, -700});  // sliding in from under the screen
    hidden->gameObject().setActive(false);
    shrunk->gameObject().transform().setLocalScale(glm::vec3(0.0f));  // an entry animation not begun
    p->addComponent<FocusScope>();
    // Down from Top passes over the inactive button and the one scaled to zero and lands on
    // Bottom.
    tapKey(Key::DownArrow);
    EXPECT_EQ(focusName(), "Bottom");
    tapKey(Key::DownArrow);
    EXPECT_EQ(focusName(), "Bottom") << "off screen";
    // Now it covers -410 to -330. Being partly in view is enough to be reachable.
    outside->gameObject().getComponent<UiRect>()->setAnchoredPosition({0, -370});  // its top edge in view
    tapKey(Key::DownArrow);
    EXPECT_EQ(focusName(), "Outside");
    // Back to Bottom, so that the next Up tests whether Shrunk, at full scale again, can be
    // reached.
    tapKey(Key::UpArrow);
    shrunk->gameObject().transform().setLocalScale(glm::vec3(1.0f));
    tapKey(Key::UpArrow);
    EXPECT_EQ(focusName(), "Shrunk");

    // A listed scope sees only its buttons.
    GameObject* q = page("Listed");
    Button* only = button("Only", q, {0, -300});
    button("NotListed", q, {0, 300});
    auto* listed = q->addComponent<FocusScope>();
    listed->addButton(only);
    EXPECT_EQ(focusName(), "Only");
    // NotListed is active, on screen and straight above, yet it is ignored because the scope has a
    // list.
    tapKey(Key::UpArrow);
    EXPECT_EQ(focusName(), "Only");
}

TEST_F(FocusTest, TheHighlightOutlinesTheFocusedButtonOnlyWhileAPageIsOpen) {
    GameObject* p = page("Page");
    button("A", p, {-200, 0});
    button("B", p, {200, 0}, {100, 100});
    ScreenRect r;
    EXPECT_FALSE(nav.highlightRect(r, {1280, 800}));
    // The vertex count without a scope is the baseline; the later count must be larger by the
    // outline.
    ui.buildFrame();
    const std::size_t plain = ui.drawList().vertices().size();
    p->addComponent<FocusScope>();
    tapKey(Key::RightArrow);
    ASSERT_TRUE(nav.highlightRect(r, {1280, 800}));
    // B: 100x100 at (840, 400) on a 1280x800 screen, grown by the gap.
    const float g = FocusNav::kHighlightGap;
    uitest::expectRectNear(r, {790 - g, 350 - g}, {890 + g, 450 + g});
    ui.buildFrame();
    EXPECT_GT(ui.drawList().vertices().size(), plain);
    const Vertex2D& last = ui.drawList().vertices().back();
    EXPECT_TRUE(r.contains(last.position)) << "drawn last, over the page";
}

}  // namespace

TEST_F(FocusTest, TheDefaultTakesTheFocusWhenItArrivesUnlessThePlayerMovedIt) {
    GameObject* p = page("Sliding");
    button("Other", p, {-200, 0});
    // The default cannot take the focus while off screen, so Other has it for now.
    Button* main = button("Main", p, {200, -700});  // still below the screen
    auto* scope = p->addComponent<FocusScope>();
    scope->setDefaultButton(main);
    EXPECT_EQ(focusName(), "Other");
    // Bringing the button into view is enough: the focus moves to it with no input. After the
    // player moves away, the default no longer pulls it back.
    main->gameObject().getComponent<UiRect>()->setAnchoredPosition({200, 0});
    EXPECT_EQ(focusName(), "Main") << "arrived";
    tapKey(Key::LeftArrow);
    EXPECT_EQ(focusName(), "Other");
    frame();
    EXPECT_EQ(focusName(), "Other") << "the player's choice stays";
}

TEST_F(FocusTest, FocusScrollsAStripToShowItsButton) {
    // A 400-wide strip at the page centre holding eight 180-wide cards 200 apart (1600 of content).
    GameObject* p = page("Levels");
    GameObject* view = rectObject("Strip", p, {0.5f, 0.5f}, {0, 0}, {400, 120});
    auto* strip = view->addComponent<ScrollStrip>();
    GameObject* content = GameObject::create("Content", view);
    auto* rect = content->addComponent<UiRect>();
    rect->place({0, 0.5f}, {0, 0}, {1600, 120});
    strip->setContent(rect);
    for (int i = 0; i < 8; ++i) {
        // Card i begins at 10 + 200 * i in the content. Cards 0 and 1 fit the 400 wide view, while
        // card 2 begins at 410, so reaching it needs a scroll.
        Image* img = imageObject("Card" + std::to_string(i), content, {0, 0.5f}, {10.0f + 200.0f * i, 0}, {180, 100});
        img->gameObject().addComponent<Button>();
    }
    p->addComponent<FocusScope>();
    EXPECT_EQ(focusName(), "Card0");
    // Read once, since scrolling moves the content and not the strip itself.
    const ScreenRect viewRect = view->getComponent<UiRect>()->screenRect();
    for (int i = 1; i < 8; ++i) {
        tapKey(Key::RightArrow);
        ASSERT_EQ(focusName(), "Card" + std::to_string(i)) << "cards beyond the strip's edge are reachable";
        const ScreenRect card = nav.focused()->gameObject().getComponent<UiRect>()->screenRect();
        EXPECT_GE(card.min.x, viewRect.min.x - 0.5f) << i;
        EXPECT_LE(card.max.x, viewRect.max.x + 0.5f) << i;
    }
    // Card 7 covers 1410 to 1590, so the scroll is 1590 - 400 = 1190, out of a range of 1600 - 400
    // = 1200.
    EXPECT_NEAR(strip->normalizedPosition(), 1190.0f / 1200.0f, 1e-3f) << "the last card's right edge at the strip's";
    // The view shows 1190 to 1590. Card 6 begins at 1210 and is already visible; card 5 begins at
    // 1010, so the strip scrolls back to put that edge at its own left edge.
    tapKey(Key::LeftArrow);
    tapKey(Key::LeftArrow);
    EXPECT_EQ(focusName(), "Card5");
    EXPECT_LT(strip->normalizedPosition(), 1.0f) << "scrolled back only as far as needed";
    const ScreenRect card = nav.focused()->gameObject().getComponent<UiRect>()->screenRect();
    EXPECT_NEAR(card.min.x, viewRect.min.x, 0.5f);
}
