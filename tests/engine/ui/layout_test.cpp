// Rect layout against the reference page: canvas scale, anchors, pivots, nesting, viewport anchors
// and the order things are drawn in.
#include "engine/ui/ViewportAnchor.h"
#include "ui_test_util.h"

#include <cmath>

using namespace engine;
using uitest::expectRectNear;

namespace {

class LayoutTest : public uitest::UiFixture {};

TEST_F(LayoutTest, CanvasScaleMatchesWidthHeightOrTheirBlend) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1280, 800}, 0.5f, 1.0f}, {{2560, 800}, 0.0f, 2.0f},
        {{2560, 800}, 1.0f, 1.0f}, {{2560, 800}, 0.5f, std::sqrt(2.0f)},
        {{640, 800}, 0.0f, 0.5f},  {{1920, 1200}, 0.3f, 1.5f},
    };
    for (const Case& c : cases) {
        canvas->setMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->scaleFor(c.screen), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST_F(LayoutTest, AnchorPivotTableOnALargerScreen) {
    // 1600x1000 is 1.25x the page in both directions: every reference pixel is 1.25 screen pixels.
    setScreen(1600, 1000);
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        glm::vec2 screenMin, screenMax;  // top-left origin
    };
    const Case cases[] = {
        {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {1600, 1000}},
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {675, 437.5f}, {925, 562.5f}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {12.5f, 912.5f}, {137.5f, 975}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {1462.5f, 25}, {1587.5f, 87.5f}},
        {"top-left pivot at centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {200, 100}, {800, 500}, {1050, 625}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 80}, {25, 0}, {1575, 100}},
        {"right column", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {120, -200}, {1450, 125}, {1600, 875}},
    };
    for (const Case& c : cases) {
        GameObject* go = GameObject::create(c.what, canvasObject);
        auto* r = go->addComponent<UiRect>();
        r->setAnchors(c.anchorMin, c.anchorMax);
        r->setPivot(c.pivot);
        r->setAnchoredPosition(c.position);
        r->setSizeDelta(c.size);
        SCOPED_TRACE(c.what);
        expectRectNear(r->screenRect(), c.screenMin, c.screenMax);
    }
}

TEST_F(LayoutTest, StretchInsetsAndNestedScaledParents) {
    setScreen(1600, 1000);
    GameObject* inset = GameObject::create("Inset", canvasObject);
    inset->addComponent<UiRect>()->stretch({10, 20, 30, 40});  // left, bottom, right, top
    expectRectNear(inset->getComponent<UiRect>()->screenRect(), {12.5f, 50}, {1562.5f, 975});

    // A 400x200 panel at the centre, scaled 2x about its pivot; a child 10 px from its top-left.
    GameObject* panel = rectObject("Panel", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 200});
    panel->transform().setLocalScale({2, 2, 1});
    expectRectNear(panel->getComponent<UiRect>()->screenRect(), {300, 250}, {1300, 750});
    GameObject* child = rectObject("Child", panel, {0, 1}, {10, -10}, {50, 50});
    // Offsets and sizes under the panel count double: 2.5 screen pixels per reference pixel.
    expectRectNear(child->getComponent<UiRect>()->screenRect(), {325, 275}, {450, 400});
    EXPECT_NEAR(child->getComponent<UiRect>()->rectSize().x, 50.0f, 1e-4f);
}

TEST_F(LayoutTest, ViewportAnchorPinsThePivotToAScreenFraction) {
    setScreen(1600, 1000);
    GameObject* go = rectObject("Score", nullptr, {0, 0}, {999, 999}, {80, 40});
    go->getComponent<UiRect>()->setPivot({0.5f, 0.5f});
    auto* va = go->addComponent<ViewportAnchor>();
    va->setViewportPoint({0.25f, 0.75f});  // bottom-left origin: 400 px right, 250 px below the top
    expectRectNear(go->getComponent<UiRect>()->screenRect(), {350, 225}, {450, 275});
    va->setOffset({0, 20});  // reference pixels, up
    expectRectNear(go->getComponent<UiRect>()->screenRect(), {350, 200}, {450, 250});
    va->setEnabled(false);  // back to its anchors
    EXPECT_GT(go->getComponent<UiRect>()->screenRect().min.x, 1000.0f);
}

// First vertex colour of each quad in the frame's draw list, in order.
std::vector<glm::vec4> quadColors(const UiDrawList& list) {
    std::vector<glm::vec4> out;
    for (std::size_t i = 0; i < list.vertices().size(); i += 6) out.push_back(list.vertices()[i].color);
    return out;
}

TEST_F(LayoutTest, DrawOrderIsSortOrderThenDepthFirstParentsFirst) {
    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), grey(0.5f, 0.5f, 0.5f, 1), white(1);
    canvas->setSortOrder(5);
    imageObject("OnTop", nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10}, red);

    GameObject* back = GameObject::create("BackCanvas");
    back->addComponent<Canvas>()->setSortOrder(-1);
    Image* panel = imageObject("Panel", back, {0.5f, 0.5f}, {0, 0}, {10, 10}, blue);
    imageObject("PanelChild", &panel->gameObject(), {0.5f, 0.5f}, {0, 0}, {10, 10}, green);
    imageObject("Sibling", back, {0.5f, 0.5f}, {0, 0}, {10, 10}, grey);
    Image* hidden = imageObject("Hidden", back, {0.5f, 0.5f}, {0, 0}, {10, 10}, white);
    hidden->gameObject().setActive(false);
    Image* disabled = imageObject("Disabled", back, {0.5f, 0.5f}, {0, 0}, {10, 10}, white);
    disabled->setEnabled(false);

    ui.buildFrame();
    const std::vector<glm::vec4> expected{blue, green, grey, red};
    EXPECT_EQ(quadColors(ui.drawList()), expected);

    // A disabled canvas draws nothing; a nested canvas draws inside its parent's tree.
    back->getComponent<Canvas>()->setEnabled(false);
    GameObject* nested = GameObject::create("Nested", canvasObject);
    nested->addComponent<Canvas>()->setSortOrder(-100);
    imageObject("NestedImage", nested, {0.5f, 0.5f}, {0, 0}, {10, 10}, green);
    ui.buildFrame();
    EXPECT_EQ(quadColors(ui.drawList()), (std::vector<glm::vec4>{red, green}));
}

TEST_F(LayoutTest, RenderHookSubmitsTheFrameToTheBackEnd) {
    auto backend = std::make_unique<uitest::RecordingBackend>();
    uitest::RecordingBackend* rec = backend.get();
    ui.setBackend(std::move(backend));
    imageObject("A", nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10});
    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(rec->submitted.size(), 6u);
    // The back end's screen size drives layout when no override is set.
    rec->screen = {2560, 1600};
    expectRectNear(canvasObject->child(0)->getComponent<UiRect>()->screenRect(), {1270, 790}, {1290, 810});
}

}  // namespace
