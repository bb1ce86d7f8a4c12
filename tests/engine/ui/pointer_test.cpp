// Pointer routing: hit-testing, taken pointers, buttons, hold buttons, the joystick, scroll strips.
#include "engine/ui/Button.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ScrollStrip.h"
#include "engine/ui/Text.h"
#include "ui_test_util.h"

#include <cmath>

using namespace engine;

namespace {

// Drives the UI with hand-made pointer events and checks who receives each press. SetUp fixes the
// screen at 2560x1600, twice the 1280x800 page in both directions, so one page unit is 2 screen
// pixels. Tests give positions in page units and turn them into screen pixels with `at`, which
// also flips y: (150, 150) becomes (300, 1300). The down, move and up helpers hand one event to
// the UI system and return whether the UI took it. A press is tracked by its pointer id, so each
// down should be followed by moves and an up with the same id.
class PointerTest : public uitest::UiFixture {
protected:
    // Screen position (top-left origin) of a reference-page point (bottom-left origin) at scale 2.
    static glm::vec2 at(float x, float y) { return {x * 2.0f, 1600.0f - y * 2.0f}; }

    bool down(glm::vec2 p, int id = 0) { return ui.handlePointer({id, p, UiPointerPhase::Down}); }
    bool move(glm::vec2 p, int id = 0) { return ui.handlePointer({id, p, UiPointerPhase::Move}); }
    bool up(glm::vec2 p, int id = 0) { return ui.handlePointer({id, p, UiPointerPhase::Up}); }
    // Drops both results and sends no move in between, for tests that only care about the click
    // itself.
    void tap(glm::vec2 p, int id = 0) {
        down(p, id);
        up(p, id);
    }

    void SetUp() override {
        UiFixture::SetUp();
        // `at` has the factor 2 and the height 1600 written into it, so it is right only for this
        // size. A test that changes the screen can't go on using it.
        setScreen(2560, 1600);
    }

    // A button with an image, counting clicks into `clicks` and remembering the object it got.
    Button* makeButton(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size, int* clicks,
                       GameObject** clickedWith = nullptr) {
        Image* img = imageObject(name, parent, {0, 0}, pos, size);
        // With anchor and pivot both at the bottom-left, `pos` is the button's lower-left corner
        // measured from the parent's. A button at (100, 100) sized 200x100 covers x 100 to 300 and
        // y 100 to 200.
        img->gameObject().getComponent<UiRect>()->setPivot({0, 0});
        Button* b = img->gameObject().addComponent<Button>();
        // The handler keeps the raw pointers, so both targets must live as long as the button or a
        // copy of it can be clicked. `clickedWith` may be null, `clicks` may not.
        b->addOnClick([clicks, clickedWith](GameObject& go) {
            ++*clicks;
            if (clickedWith) *clickedWith = &go;
        });
        return b;
    }
};

// A miss becomes "-", so a null hit can be compared like any other name without being
// dereferenced.
std::string nameOf(UiGraphic* g) { return g ? g->gameObject().name() : "-"; }

TEST_F(PointerTest, RaycastPicksTheTopMostTargetAndSkipsTheRest) {
    // Reference-page layout, bottom-left origin; each rect starts at its (x, y).
    const auto place = [this](const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
        Image* img = imageObject(name, parent, {0, 0}, pos, size);
        img->gameObject().getComponent<UiRect>()->setPivot({0, 0});
        return img;
    };
    // Fills the whole page and is added first, so it is the answer wherever nothing later on this
    // canvas covers the point.
    place("Background", nullptr, {0, 0}, {1280, 800});
    Image* panel = place("Panel", nullptr, {100, 100}, {400, 400});
    place("PanelIcon", &panel->gameObject(), {50, 50}, {100, 100});  // at 150..250 on the page
    // Same rect as Panel but added after it. Only the cleared raycast flag lets (400, 400) reach
    // Panel and (200, 200) reach PanelIcon.
    place("Glass", nullptr, {100, 100}, {400, 400})->setRaycastTarget(false);
    // This one and the next cover the full page on top of everything before them, so if inactive
    // objects or disabled images were still hit, nearly every case below would fail.
    place("Hidden", nullptr, {0, 0}, {1280, 800})->gameObject().setActive(false);
    place("Off", nullptr, {0, 0}, {1280, 800})->setEnabled(false);
    Text* label = rectObject("Label", nullptr, {0, 0}, {600, 600}, {200, 200})->addComponent<Text>();
    label->setText("no raycast by default");
    GameObject* popup = GameObject::create("PopupCanvas");
    // The higher sort order puts Popup above Background at (1000, 200), while the canvas at -10
    // below covers the page yet wins no case as long as the main canvas is active.
    popup->addComponent<Canvas>()->setSortOrder(10);
    place("Popup", popup, {900, 100}, {200, 200});
    GameObject* under = GameObject::create("UnderCanvas");
    under->addComponent<Canvas>()->setSortOrder(-10);
    place("Under", under, {0, 0}, {1280, 800});

    struct Case {
        glm::vec2 page;
        const char* expected;
    };
    const Case cases[] = {
        {{50, 50}, "Background"},   {{200, 200}, "PanelIcon"}, {{400, 400}, "Panel"},
        {{650, 650}, "Background"}, {{1000, 200}, "Popup"},    {{1200, 700}, "Background"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nameOf(ui.raycast(at(c.page.x, c.page.y))), c.expected) << c.page.x << "," << c.page.y;
    }
    // The same point gave Background in the table above, so the flag alone makes the text a
    // target.
    label->setRaycastTarget(true);
    EXPECT_EQ(nameOf(ui.raycast(at(650, 650))), "Label");
    // Deactivating the canvas object takes its whole tree out of hit-testing, which leaves Under
    // as the only thing at (200, 200).
    canvasObject->setActive(false);
    EXPECT_EQ(nameOf(ui.raycast(at(200, 200))), "Under");
    // Raw screen pixels, not page units: a point off the screen misses even the canvas that fills
    // the page.
    EXPECT_EQ(nameOf(ui.raycast({-5, -5})), "-");
}

// Two separate questions are tested: whether a pointer is taken is settled at its down and kept,
// while pointerOverUi follows where the pointer is now. The box covers 0 to 200 on both axes, so
// 600 and 700 are open world.
TEST_F(PointerTest, PressOnUiIsTakenPerPointer) {
    imageObject("Box", nullptr, {0, 0}, {0, 0}, {200, 200})->gameObject().getComponent<UiRect>()->setPivot({0, 0});
    EXPECT_TRUE(down(at(100, 100), 1));
    EXPECT_TRUE(ui.isPointerTaken(1));
    EXPECT_TRUE(ui.isPointerDown(1));
    EXPECT_FALSE(down(at(600, 600), 2));  // a second finger on the world
    EXPECT_FALSE(ui.isPointerTaken(2));
    EXPECT_FALSE(ui.pointerOverUi(2));
    // The taken press stays taken while it wanders off the UI, and up is taken too.
    EXPECT_TRUE(move(at(700, 700), 1));
    EXPECT_FALSE(ui.pointerOverUi(1));
    EXPECT_TRUE(up(at(700, 700), 1));
    EXPECT_FALSE(ui.isPointerDown(1));
    EXPECT_TRUE(ui.isPointerTaken(1));  // until its next press
    // A world press that slides onto the UI stays the world's.
    EXPECT_FALSE(move(at(100, 100), 2));
    EXPECT_TRUE(ui.pointerOverUi(2));
    EXPECT_FALSE(up(at(100, 100), 2));
    // A new down decides afresh: pointer 1 now presses empty space, so the taken state left from
    // its earlier press is dropped.
    EXPECT_FALSE(down(at(700, 700), 1));
    EXPECT_FALSE(ui.isPointerTaken(1));
}

TEST_F(PointerTest, ButtonClicksOnceWhenReleasedInsideThePress) {
    int clicks = 0;
    GameObject* clickedWith = nullptr;
    Button* b = makeButton("Play", nullptr, {100, 100}, {200, 100}, &clicks, &clickedWith);
    // Centred and as large as the button, so a press anywhere on the button meets the caption
    // first.
    Text* caption = rectObject("Caption", &b->gameObject(), {0.5f, 0.5f}, {0, 0}, {200, 100})->addComponent<Text>();
    caption->setRaycastTarget(true);  // a caption over the button passes the press up to it
    struct Case {
        const char* what;
        glm::vec2 downAt, upAt;
        int clicks;
    };
    const Case cases[] = {
        {"tap inside", {150, 150}, {150, 150}, 1},
        {"slide within", {110, 110}, {290, 190}, 1},
        {"release outside", {150, 150}, {500, 500}, 0},
        {"press outside, release inside", {500, 500}, {150, 150}, 0},
    };
    for (const Case& c : cases) {
        // The handler only ever adds to the counter, so it has to be cleared for each case to be
        // judged alone.
        clicks = 0;
        down(at(c.downAt.x, c.downAt.y));
        move(at(c.upAt.x, c.upAt.y));
        up(at(c.upAt.x, c.upAt.y));
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
    // Still set from the second case, the last one that clicked. It is the button's object
    // although the press landed on the caption.
    EXPECT_EQ(clickedWith, &b->gameObject());

    // Pressed tint while held inside, back to normal after.
    down(at(150, 150));
    ui.buildFrame();
    EXPECT_EQ(b->targetGraphic()->tint(), b->pressedColor);
    move(at(600, 600));
    // Read without building another frame: the tint has to be right once the move is handled.
    EXPECT_EQ(b->targetGraphic()->tint(), b->normalColor);
    up(at(600, 600));

    // Not interactable: no click, the disabled tint, and the press is still the UI's.
    clicks = 0;
    b->setInteractable(false);
    EXPECT_TRUE(down(at(150, 150)));
    up(at(150, 150));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->click());
    ui.buildFrame();
    EXPECT_EQ(b->targetGraphic()->tint(), b->disabledColor);
    b->setInteractable(true);
    b->gameObject().setActive(false);
    // The button is interactable again here, so it is the inactive object alone that makes click()
    // refuse.
    EXPECT_FALSE(b->click());
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerTest, ClickHandlersMayDeactivateTheButtonAndCopiesKeepThem) {
    int clicks = 0;
    Button* b = makeButton("Close", nullptr, {0, 0}, {100, 100}, &clicks);
    // Sits between the counter from makeButton and the handler that adds 10. The sum 1 + 10 = 11
    // shows that the handlers after the deactivation still run.
    b->addOnClick([](GameObject& go) { go.setActive(false); });
    b->addOnClick([&clicks](GameObject&) { clicks += 10; });
    tap(at(50, 50));
    EXPECT_EQ(clicks, 11);  // every handler of the click ran
    EXPECT_FALSE(b->gameObject().activeSelf());

    GameObject* copy = GameObject::instantiate(b->gameObject(), canvasObject);
    // The original was switched off by its own click, and click() returns false on an inactive
    // object, so the copy is activated before it is clicked.
    copy->setActive(true);
    clicks = 0;
    EXPECT_TRUE(copy->getComponent<Button>()->click());
    // The copied handlers still write to the same local counter, so the copy's click gives 1 + 10
    // again.
    EXPECT_EQ(clicks, 11);
    EXPECT_FALSE(copy->activeSelf());  // the handler got the copy, not the original
}

TEST_F(PointerTest, FindActiveButtonAndTextByName) {
    int clicks = 0;
    Button* hidden = makeButton("Retry", nullptr, {0, 0}, {10, 10}, &clicks);
    hidden->gameObject().setActive(false);
    EXPECT_EQ(UiSystem::findActiveButton("Retry"), nullptr);
    // Shares its name with the inactive button made earlier, so the lookup has to pass over that
    // one and not stop at the first match.
    Button* shown = makeButton("Retry", nullptr, {0, 0}, {10, 10}, &clicks);
    EXPECT_EQ(UiSystem::findActiveButton("Retry"), shown);
    EXPECT_EQ(UiSystem::findActiveButton("Nope"), nullptr);
    Text* t = rectObject("Coins", nullptr, {0, 0}, {0, 0}, {10, 10})->addComponent<Text>();
    t->setText("120");
    EXPECT_EQ(UiSystem::findActiveText("Coins"), t);
    // Disabling the component is enough to hide a text from the lookup; its object stays active.
    t->setEnabled(false);
    EXPECT_EQ(UiSystem::findActiveText("Coins"), nullptr);
}

TEST_F(PointerTest, JoystickAxesFollowTheDragAndClampToTheCircle) {
    // A 200x200 stick centred at (200, 200) on the page; radius 100 reference pixels.
    Image* area = imageObject("Stick", nullptr, {0, 0}, {200, 200}, {200, 200});
    area->gameObject().getComponent<UiRect>()->setPivot({0.5f, 0.5f});
    area->setColor({1, 1, 1, 0});  // invisible, still catches the press
    Joystick* stick = area->gameObject().addComponent<Joystick>();
    GameObject* knob = rectObject("Knob", &area->gameObject(), {0.5f, 0.5f}, {0, 0}, {60, 60});
    stick->setKnob(knob->getComponent<UiRect>());
    // 9 lies outside the axis range of -1 to 1, so a sink that was never called can't pass for a
    // correct value.
    glm::vec2 sunk(9.0f);
    int sinkCalls = 0;
    stick->setSink([&](float h, float v) {
        sunk = {h, v};
        ++sinkCalls;
    });
    const float d = std::sqrt(0.5f);
    struct Case {
        glm::vec2 offset;  // reference pixels from the centre, y up
        glm::vec2 axes;
    };
    // Axes are the offset divided by the radius, cut to length 1 with the direction kept. (-30,
    // 40) gives (-0.3, 0.4), and (300, 300) lies beyond the rim and gives about (0.707, 0.707).
    const Case cases[] = {
        {{50, 0}, {0.5f, 0}}, {{0, -50}, {0, -0.5f}}, {{-100, 0}, {-1, 0}},
        {{300, 0}, {1, 0}},   {{300, 300}, {d, d}},   {{-30, 40}, {-0.3f, 0.4f}},
    };
    // One press carries all the cases: each move is measured from the stick's centre, not from the
    // move before it.
    EXPECT_TRUE(down(at(200, 200)));
    for (const Case& c : cases) {
        move(at(200 + c.offset.x, 200 + c.offset.y));
        EXPECT_NEAR(stick->horizontal(), c.axes.x, 1e-4f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(stick->vertical(), c.axes.y, 1e-4f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(sunk.x, c.axes.x, 1e-4f);
        EXPECT_NEAR(sunk.y, c.axes.y, 1e-4f);
        // The knob stops at the rim with the axes: a drag of (300, 0) leaves it at (100, 0), not
        // under the finger.
        EXPECT_NEAR(glm::length(knob->getComponent<UiRect>()->anchoredPosition() - c.axes * 100.0f), 0.0f, 1e-3f);
    }
    up(at(200 + 300, 200));
    EXPECT_EQ(stick->horizontal(), 0.0f);
    EXPECT_EQ(stick->vertical(), 0.0f);
    EXPECT_EQ(sunk, glm::vec2(0.0f));
    EXPECT_EQ(knob->getComponent<UiRect>()->anchoredPosition(), glm::vec2(0.0f));
    const int calls = sinkCalls;
    move(at(250, 200));  // hover without a press moves nothing
    EXPECT_EQ(sinkCalls, calls);

    // A dead zone zeroes small deflections and rescales the rest to reach 1 at the rim.
    stick->setDeadZone(0.2f);
    // A deflection of 10 / 100 = 0.1 is inside the dead zone of 0.2.
    down(at(210, 200));
    EXPECT_EQ(stick->horizontal(), 0.0f);
    move(at(260, 200));
    // Works out to 0.5. The 0.6 is counted from the centre at 200; counting from the press at 210
    // would give 0.5 before the dead zone and a smaller result.
    EXPECT_NEAR(stick->horizontal(), (0.6f - 0.2f) / 0.8f, 1e-4f);
    // Hiding the stick mid-drag recentres it.
    area->gameObject().setActive(false);
    // Checked before the up, so the zero comes from the deactivation. Otherwise whatever the sink
    // feeds would keep the last 0.5.
    EXPECT_EQ(sunk, glm::vec2(0.0f));
    up(at(260, 200));
}

TEST_F(PointerTest, HoldButtonsReportPressAndReleasePerFinger) {
    Image* jumpImg = imageObject("Jump", nullptr, {0, 0}, {1000, 100}, {150, 150});
    jumpImg->gameObject().getComponent<UiRect>()->setPivot({0, 0});
    HoldButton* jump = jumpImg->gameObject().addComponent<HoldButton>();
    std::vector<bool> heard;
    jump->setSink([&heard](bool p) { heard.push_back(p); });
    Image* stickImg = imageObject("Stick", nullptr, {0, 0}, {200, 200}, {200, 200});
    stickImg->gameObject().getComponent<UiRect>()->setPivot({0.5f, 0.5f});
    Joystick* stick = stickImg->gameObject().addComponent<Joystick>();

    down(at(200, 200), 1);                // left thumb on the stick
    EXPECT_TRUE(down(at(1050, 150), 2));  // right thumb on jump
    EXPECT_TRUE(jump->pressed());
    move(at(250, 200), 1);
    EXPECT_NEAR(stick->horizontal(), 0.5f, 1e-4f);
    // x 1300 is outside the button, which ends at 1150, and even past the page edge at 1280.
    move(at(1300, 400), 2);  // sliding off keeps it held
    EXPECT_TRUE(jump->pressed());
    up(at(1300, 400), 2);
    EXPECT_FALSE(jump->pressed());
    EXPECT_NEAR(stick->horizontal(), 0.5f, 1e-4f);  // the other finger still holds the stick
    down(at(1050, 150), 2);
    jump->setEnabled(false);
    // Pointer 2 never sends its second up: the last false comes from disabling the button. Sliding
    // off earlier added no entry, so the sink hears changes only.
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
}

// Adds a scroll strip to the pointer fixture. Both pointers are null until a test calls build, and
// a later build replaces them.
class ScrollTest : public PointerTest {
protected:
    ScrollStrip* strip = nullptr;
    UiRect* content = nullptr;

    // A 400x100 viewport at (100, 100) with 1000x100 content starting at its left edge.
    void build(ScrollAxis axis) {
        // The long side follows the axis: 400 of viewport against 1000 of content, which leaves
        // 600 to scroll either way.
        Image* view = imageObject("Strip", nullptr, {0, 0}, {100, 100},
                                  axis == ScrollAxis::Horizontal ? glm::vec2(400, 100) : glm::vec2(100, 400));
        view->gameObject().getComponent<UiRect>()->setPivot({0, 0});
        strip = view->gameObject().addComponent<ScrollStrip>();
        strip->setAxis(axis);
        GameObject* c = GameObject::create("Content", &view->gameObject());
        content = c->addComponent<UiRect>();
        // Content is anchored to the start edge, left or top, so an anchored position of zero is
        // the start of the scroll range.
        if (axis == ScrollAxis::Horizontal)
            content->place({0, 0.5f}, {0, 0}, {1000, 100});
        else
            content->place({0.5f, 1}, {0, 0}, {100, 1000});
        strip->setContent(content);
    }
};

TEST_F(ScrollTest, DragMovesTheContentAndClampsAtBothEnds) {
    for (ScrollAxis axis : {ScrollAxis::Horizontal, ScrollAxis::Vertical}) {
        SCOPED_TRACE(axis == ScrollAxis::Horizontal ? "horizontal" : "vertical");
        // On the second pass the old strip has to go first, as the new one covers the same press
        // point. `strip` and `content` must not be used between here and build.
        if (canvasObject->childCount() > 0) GameObject::destroy(canvasObject->child(0));
        engine.runFrame(0.0f);
        build(axis);
        const bool h = axis == ScrollAxis::Horizontal;
        EXPECT_NEAR(strip->scrollRange(), 600.0f, 1e-3f);
        EXPECT_EQ(strip->normalizedPosition(), 0.0f);
        std::vector<float> heard;
        strip->setOnValueChanged([&heard](float t) { heard.push_back(t); });
        // Dragging towards the start edge (left / up) reveals the end.
        const glm::vec2 start = at(150, 150);
        // 150 page units in screen pixels. Screen y grows downwards, so the negative y is an
        // upward drag. One step is 150 / 600 = 0.25 of the range.
        const glm::vec2 step = h ? glm::vec2(-2.0f * 150.0f, 0) : glm::vec2(0, -2.0f * 150.0f);
        EXPECT_TRUE(down(start));
        move(start + step);
        EXPECT_NEAR(strip->normalizedPosition(), 0.25f, 1e-4f);
        move(start + step * 10.0f);
        EXPECT_NEAR(strip->normalizedPosition(), 1.0f, 1e-4f);
        // Ten steps would be 1500 units, but the position stopped at 600. Going back one step
        // gives 0.75 at once, so the overshoot isn't stored and needn't be undone first.
        move(start + step * 9.0f);  // moving back from past the end responds at once
        EXPECT_NEAR(strip->normalizedPosition(), 0.75f, 1e-4f);
        move(start - step * 50.0f);
        EXPECT_NEAR(strip->normalizedPosition(), 0.0f, 1e-4f);
        up(start - step * 50.0f);
        EXPECT_FALSE(heard.empty());
        EXPECT_NEAR(heard.back(), 0.0f, 1e-4f);

        // Half of 600 is 300 units past the start edge. The check compares the two rects in screen
        // pixels, so it also proves that the content really moved.
        strip->setNormalizedPosition(0.5f);
        const ScreenRect c = content->screenRect();
        const ScreenRect v = strip->gameObject().getComponent<UiRect>()->screenRect();
        if (h)
            EXPECT_NEAR(v.min.x - c.min.x, 600.0f, 1e-3f);  // 300 reference pixels hidden at scale 2
        else
            EXPECT_NEAR(v.min.y - c.min.y, 600.0f, 1e-3f);
        strip->setNormalizedPosition(3.0f);
        EXPECT_NEAR(strip->normalizedPosition(), 1.0f, 1e-4f);
    }
}

TEST_F(ScrollTest, ContentThatFitsDoesNotMove) {
    build(ScrollAxis::Horizontal);
    // 300 of content in a 400 viewport leaves no range. The normalized position must then be
    // exactly 0, not the result of dividing by an empty range.
    content->setSizeDelta({300, 100});
    down(at(200, 150));
    move(at(100, 150));
    up(at(100, 150));
    EXPECT_EQ(content->anchoredPosition(), glm::vec2(0.0f));
    EXPECT_EQ(strip->normalizedPosition(), 0.0f);
    EXPECT_EQ(strip->scrollRange(), 0.0f);
}

TEST_F(ScrollTest, ButtonsInsideClickOnATapButYieldToADrag) {
    build(ScrollAxis::Horizontal);
    int clicks = 0;
    // Placed relative to the content, so it covers x 120 to 270 and y 110 to 190 on the page and
    // moves along when the strip scrolls.
    makeButton("Level1", &content->gameObject(), {20, 10}, {150, 80}, &clicks);
    // Small wobble: still a click.
    down(at(150, 150));
    // 2 by 1 page units, which is 4 by 2 screen pixels: too little to count as a drag.
    move(at(152, 151));
    up(at(152, 151));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(strip->normalizedPosition(), 0.0f);
    // A real drag scrolls the strip from where the press began, and no click.
    down(at(150, 150));
    move(at(140, 150));
    move(at(90, 150));
    up(at(90, 150));
    // The button moved with the finger and now covers x 60 to 210, so the release at 90 is still
    // over its rect. It is the drag taking over the press that prevents the click.
    EXPECT_EQ(clicks, 1);
    // The full 150 - 90 = 60 units count, including the distance covered before the drag was
    // recognised.
    EXPECT_NEAR(strip->normalizedPosition(), 60.0f / 600.0f, 1e-4f);
}

}  // namespace
