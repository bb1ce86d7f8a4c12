// The game's touch controls: the jump button's rectangle rule and its once-a-second jumps, map
// panning and zoom steps, drag-to-turn with counted presses, diagnostics off by default.
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/dino/JumpButton.h"
#include "game/dino/MouseDragFun.h"
#include "game/dino/SwipeHandler.h"
#include "game/dino/TouchTest.h"
#include "game/dino/TouchTestArj.h"
#include "game/game_fixture.h"

namespace {

using engine::GameObject;

// Exercises the touch controls in two ways: by injecting touches and running frames, or by calling
// their handlers with chosen points and deltas. The jump button needs a canvas, a rectangle, an
// image and a known screen size before a point can be tested against it. The map tests use their
// own fixture with two cameras, whose zoom must stay equal. The flag that marks the map as dragged
// is static, so the panning test sets it itself and clears it at the end.
class Controls : public GameFixture {
protected:
    // A 100 x 100 button image at the centre of a 1280 x 800 screen.
    JumpButton* jumpButton() {
        engine.service<engine::UiSystem>().setScreenSize({1280, 800});
        GameObject* canvas = GameObject::create("Canvas");
        canvas->addComponent<engine::Canvas>();
        GameObject* b = GameObject::create("Btn_Jump", canvas);
        b->addComponent<engine::UiRect>()->place({0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 100.0f});
        b->addComponent<engine::Image>();
        auto* jump = b->addComponent<JumpButton>();
        jump->_dino = dino;
        return jump;
    }
};

TEST_F(Controls, JumpButtonCountsTouchesInsideItsImageWhileTheImageIsOnAndShown) {
    JumpButton* jump = jumpButton();
    const std::vector<glm::vec2> twoInside = {{640.0f, 400.0f}, {660.0f, 420.0f}};
    // The button spans 590 to 690 across and 350 to 450 in height, so the first point misses by x
    // and the second by y.
    const std::vector<glm::vec2> outside = {{400.0f, 400.0f}, {640.0f, 300.0f}};
    EXPECT_EQ(jump->touchesInside(twoInside), 2);
    EXPECT_EQ(jump->touchesInside(outside), 0);
    // Points that counted a moment ago stop counting when the image is disabled, and later when
    // the object is inactive.
    jump->getComponent<engine::Image>()->setEnabled(false);
    EXPECT_EQ(jump->touchesInside(twoInside), 0);
    jump->getComponent<engine::Image>()->setEnabled(true);
    jump->gameObject().setActive(false);
    EXPECT_EQ(jump->touchesInside(twoInside), 0);
}

TEST_F(Controls, AJumpButtonHeldTwoAndAHalfSecondsJumpsThreeTimes) {
    jumpButton();
    engine::Input::injectTouch(1, engine::TouchPhase::Began, 640.0f, 400.0f);
    int jumps = 0;
    bool was = dino->Is_Jump;
    for (int i = 0; i < 150; ++i) {  // 2.5 s
        // The touch is injected again for each frame to keep the finger down; the first frame uses
        // the Began sent before the loop.
        if (i > 0) engine::Input::injectTouch(1, engine::TouchPhase::Stationary, 640.0f, 400.0f);
        frames(1);
        // Counts only the change from not jumping to jumping, so a jump lasting many frames is one
        // jump.
        if (dino->Is_Jump && !was) ++jumps;
        was = dino->Is_Jump;
    }
    engine::Input::injectTouch(1, engine::TouchPhase::Ended, 640.0f, 400.0f);
    frames(1);
    // At one jump a second there is room for three in 2.5 seconds, the first coming with the
    // press.
    EXPECT_EQ(jumps, 3);
}

class Map : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        GameObject* a = GameObject::create("BigMap");
        big = a->addComponent<engine::Camera>();
        big->setOrthographic(true);
        // The second map camera is a child of the first, so panning the first carries it along,
        // while zoom has to be set on both.
        second = GameObject::create("BigMap2", a)->addComponent<engine::Camera>();
        second->setOrthographic(true);
        swipe = GameObject::create("Legend")->addComponent<SwipeHandler>();
        swipe->bigMapView = a;
        swipe->bigMap2View = &second->gameObject();
    }
    // Gives both cameras the same size, which is the state the zoom steps start from.
    void size(float s) {
        big->setOrthographicSize(s);
        second->setOrthographicSize(s);
    }
    engine::Camera* big = nullptr;
    engine::Camera* second = nullptr;
    SwipeHandler* swipe = nullptr;
};

TEST_F(Map, ZoomStepsByFiftyWithinFiftyToFiveHundredAndRetunesThePanSpeed) {
    size(100.0f);
    frames(1);
    // The speed set on the first frame is 0.02 times the size, unlike the 0.03 that follows a zoom
    // step.
    EXPECT_FLOAT_EQ(swipe->SwipeSpeed, 2.0f);
    GameObject* in = GameObject::create("ZoomIn");
    GameObject* out = GameObject::create("ZoomOut");
    GameObject* other = GameObject::create("Zoom");
    const struct {
        float before;
        GameObject* button;
        // After a zoom the speed is 0.03 times the new size: 150 gives 4.5 and 500 gives 15. The
        // limits hold the size at 50 and 500, and a button with another name changes neither size
        // nor speed.
        float after, speed;
    } cases[] = {{100.0f, out, 150.0f, 4.5f}, {50.0f, in, 50.0f, 1.5f},     {500.0f, out, 500.0f, 15.0f},
                 {100.0f, in, 50.0f, 1.5f},   {450.0f, out, 500.0f, 15.0f}, {200.0f, other, 200.0f, 1.5f}};
    for (const auto& c : cases) {
        size(c.before);
        // Set afresh for each row, so a speed left by the row before cannot pass for a new one.
        swipe->SwipeSpeed = 1.5f;
        swipe->ButtonClick(*c.button);
        EXPECT_FLOAT_EQ(big->orthographicSize(), c.after) << c.button->name() << " at " << c.before;
        EXPECT_FLOAT_EQ(second->orthographicSize(), c.after);
        EXPECT_FLOAT_EQ(swipe->SwipeSpeed, c.speed) << c.button->name() << " at " << c.before;
    }
}

TEST_F(Map, PanningMovesTheMapAgainstTheFingerOnlyWhileTheMapIsDragged) {
    size(100.0f);
    frames(1);
    GameObject& cam = big->gameObject();
    cam.transform().setPosition({10.0f, 300.0f, 20.0f});
    GamePlayScript::dragBegin = false;
    // Starts the swipe; the later calls pass false and give the finger's movement since the last
    // one, not its position.
    swipe->Swipe(true, 0.0f, 0.0f);
    swipe->Swipe(false, 3.0f, 1.0f);
    EXPECT_EQ(cam.transform().position(), glm::vec3(10.0f, 300.0f, 20.0f));
    GamePlayScript::dragBegin = true;
    swipe->Swipe(false, 3.0f, 1.0f);
    swipe->Swipe(false, 2.0f, 0.0f);
    // The two moves add up to 5 and 1, taken times the speed of 2 for size 100 and subtracted,
    // while the camera's height stays as it was. The earlier move made with the flag off adds
    // nothing.
    EXPECT_EQ(cam.transform().position(), glm::vec3(10.0f - 5.0f * 2.0f, 300.0f, 20.0f - 1.0f * 2.0f));
    GamePlayScript::dragBegin = false;
}

TEST_F(Controls, DragToTurnKeepsGoingUntilTheLastCountedPressIsReleased) {
    auto* drag = GameObject::create("Statue")->addComponent<MouseDragFun>();
    drag->SwipeEnabler();
    // A second press raises the count to 2, so the first release below must leave turning on.
    drag->SwipeEnabler();
    EXPECT_EQ(drag->countt, 2);
    drag->SwipeDisable();
    EXPECT_TRUE(drag->Swipe);
    drag->SwipeDisable();
    EXPECT_FALSE(drag->Swipe);
    EXPECT_EQ(drag->countt, 0);
    // 0.4 degrees per pixel of (dx + dy) about the own vertical.
    drag->SwipeEnabler();
    // Sets the point that the next step measures from: 50 across and 10 up add to 60 pixels, which
    // times 0.4 gives 24 degrees.
    drag->_mouseReference = glm::vec3(100.0f, 100.0f, 0.0f);
    drag->step({150.0f, 110.0f});
    EXPECT_NEAR(drag->transform().localEulerAngles().y, 24.0f, 1e-3f);
    // The reference moves on to the current point, so the next step would count only new movement.
    EXPECT_EQ(drag->_mouseReference, glm::vec3(150.0f, 110.0f, 0.0f));
}

TEST_F(Controls, DiagnosticsStayOffUnlessTheDeveloperOverlaysSettingIsOne) {
    // 2 is in the list to show that only exactly 1 switches the overlays on, not just a value
    // other than zero.
    for (int setting : {0, 2, 1}) {
        // Stored before the objects exist, so it is in place when the scripts run their first
        // frame.
        store.setInt(TouchTest::kOverlayKey, setting);
        GameObject* marker = GameObject::create("Marker");
        auto* arj = marker->addComponent<TouchTestArj>();
        auto* test = GameObject::create("Diagnostics")->addComponent<TouchTest>();
        // The marker is switched by TouchTest through this field, and it also carries the other
        // script, which follows the same setting.
        test->aa = marker;
        frames(1);
        EXPECT_EQ(test->enabled(), setting == 1) << setting;
        EXPECT_EQ(arj->enabled(), setting == 1) << setting;
        EXPECT_EQ(marker->activeSelf(), setting == 1) << setting;
    }
}

}  // namespace
