/*
 * Drives tweens frame by frame through a real Engine and checks the values they write, when they
 * complete and what stops them. A test starts tweens with the static calls on Tween, steps time
 * with the fixture's frames(), then reads the object, a captured local or the returned handle.
 * Steps of 0.125 s and 0.25 s are exact in binary, so elapsed times add up without rounding.
 * Callbacks capture locals by reference, so a tween that could outlive its local inside a loop is
 * cancelled before the local goes away.
 */
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRunner.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::Ease;
using engine::GameObject;
using engine::Tween;
using engine::TweenLoop;

namespace {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { box = GameObject::create("Box"); }
    // Runs n whole engine frames, so tweens advance through the same update path as in a program
    // and not by a direct call on the runner.
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
    // Tweens the runner still holds; 0 shows that ended ones were removed and not merely marked
    // inactive.
    std::size_t live() { return engine.service<engine::TweenRunner>().count(); }

    engine::Engine engine;
    // Not owned here. After GameObject::destroy(box) and the end of that frame the pointer must
    // not be used.
    GameObject* box = nullptr;
};

// A property behind callbacks, like a UI element's alpha.
struct Fader : engine::Component {
    ENGINE_COMPONENT(Fader)
    float alpha = 1.0f;
};

TEST_F(TweenTest, EachKindReachesItsTargetExactlyAtTheEndAndCompletesOnce) {
    GameObject* parent = GameObject::create("Parent");
    parent->transform().setPosition({5.0f, 0.0f, 0.0f});
    // The parent sits at x = 5, so a local move that wrote world positions would leave a visibly
    // different localPosition.
    box->transform().setParent(&parent->transform(), false);
    auto* fader = box->addComponent<Fader>();
    float number = 0.0f;
    GameObject* root = GameObject::create("Root");  // world moves are exact on a root (no parent matrix)

    // start is a function so that each tween is created when its case runs, not while the table is
    // built; read fetches the value to compare with target.
    struct Case {
        std::string kind;
        std::function<Tween()> start;
        std::function<glm::vec3()> read;
        glm::vec3 target;
    };
    const Case cases[] = {
        {"move",
         [&] {
             return Tween::move(root, {0.1f, 0.7f, -3.3f}, 0.5f);
         },
         [&] { return root->transform().position(); },
         {0.1f, 0.7f, -3.3f}},
        {"moveLocal",
         [&] {
             return Tween::moveLocal(*box, {0.3f, -0.1f, 2.7f}, 0.5f);
         },
         [&] { return box->transform().localPosition(); },
         {0.3f, -0.1f, 2.7f}},
        {"scale",
         [&] {
             return Tween::scale(box, {0.3f, 2.0f, 0.7f}, 0.5f);
         },
         [&] { return box->transform().localScale(); },
         {0.3f, 2.0f, 0.7f}},
        {"rotateLocal",
         [&] {
             // A quarter turn about y carries the forward axis (0,0,1) to (1,0,0), which is what
             // read returns.
             return Tween::rotateLocal(box, {0.0f, 90.0f, 0.0f}, 0.5f);
         },
         [&] { return box->transform().localRotation() * glm::vec3(0.0f, 0.0f, 1.0f); },
         {1.0f, 0.0f, 0.0f}},
        {"opacity",
         [&] {
             return Tween::opacity(
                 fader, [&] { return fader->alpha; }, [&](float a) { fader->alpha = a; }, 0.3f, 0.5f);
         },
         [&] { return glm::vec3(fader->alpha); }, glm::vec3(0.3f)},
        {"number", [&] { return Tween::number(0.1f, 0.3f, 0.5f).onUpdate([&](float v) { number = v; }); },
         [&] { return glm::vec3(number); }, glm::vec3(0.3f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        int completed = 0;
        Tween t = c.start().onComplete([&] { ++completed; });
        // 29/60 s of 0.5 s is t = 0.967. The default QuadOut gives 1 - 0.033² = 0.9989 there,
        // close to the target but still distinguishable from it.
        frames(29);
        EXPECT_TRUE(t.isActive());
        EXPECT_EQ(completed, 0);
        EXPECT_NE(c.read(), c.target);
        frames(1);  // 30 frames of 1/60 s
        EXPECT_FALSE(t.isActive());
        EXPECT_EQ(completed, 1);
        // The direction comes from multiplying a quaternion with a vector, which rounds, so only
        // this kind gets a tolerance.
        if (c.kind == "rotateLocal") {
            const glm::vec3 fwd = c.read();
            EXPECT_NEAR(fwd.x, 1.0f, 1e-6f);
            EXPECT_NEAR(fwd.z, 0.0f, 1e-6f);
        } else {
            EXPECT_EQ(c.read(), c.target);  // exactly, not nearly
        }
        const glm::vec3 atEnd = c.read();
        // Frames after the end must neither complete the tween again nor write a new value.
        frames(10);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(c.read(), atEnd);
    }
}

TEST_F(TweenTest, DefaultEaseIsQuadOutAndSetEaseChangesTheCurve) {
    struct Case {
        bool setEase;
        Ease ease;
        float atHalf;
    };
    // The first row leaves the ease unset, so its 0.75 is QuadOut at half time: 1 - 0.5². ExpoOut
    // gives 1 - 1/32 = 0.96875.
    const Case cases[] = {{false, Ease::Linear, 0.75f}, {true, Ease::Linear, 0.5f}, {true, Ease::ExpoOut, 0.96875f}};
    for (const Case& c : cases) {
        float value = -1.0f;
        Tween t = Tween::number(0.0f, 1.0f, 1.0f).onUpdate([&](float v) { value = v; });
        if (c.setEase) t.setEase(c.ease);
        frames(4, 0.125f);
        EXPECT_NEAR(value, c.atHalf, 1e-5f) << engine::easeName(c.ease);
        // Only half of the second has passed. Left running, the tween would write to this pass's
        // value after it has gone out of scope.
        t.cancel();
    }
}

TEST_F(TweenTest, DelayWaitsThenStartsFromWhereTheObjectIsThen) {
    box->transform().setPosition({0.0f, 0.0f, 0.0f});
    Tween t = Tween::move(box, {10.0f, 0.0f, 0.0f}, 0.5f).setEase(Ease::Linear).setDelay(0.25f);
    frames(1, 0.125f);
    EXPECT_EQ(box->transform().position().x, 0.0f);
    box->transform().setPosition({2.0f, 0.0f, 0.0f});  // moved during the delay
    // The second 0.125 s uses up the delay of 0.25 s, and x keeps the 2 set by hand: the start
    // value is read now, not when the tween was made.
    frames(1, 0.125f);
    EXPECT_EQ(box->transform().position().x, 2.0f);
    frames(2, 0.125f);  // 0.25 s into the tween: halfway from 2 to 10
    EXPECT_NEAR(box->transform().position().x, 6.0f, 1e-5f);
    EXPECT_TRUE(Tween::isTweening(*box));
    frames(2, 0.125f);
    EXPECT_EQ(box->transform().position().x, 10.0f);
    EXPECT_FALSE(t.isActive());
}

TEST_F(TweenTest, TimeScaleZeroHoldsScaledTweensButNotUnscaledOnes) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    Tween::number(0.0f, 1.0f, 1.0f).setEase(Ease::Linear).onUpdate([&](float v) { scaled = v; });
    Tween::number(0.0f, 1.0f, 1.0f).setEase(Ease::Linear).setUnscaledTime().onUpdate([&](float v) { unscaled = v; });
    frames(2, 0.125f);
    engine::Time::setTimeScale(0.0f);
    // Six frames have run in total. The unscaled tween counts them all, 6 * 0.125 = 0.75, while
    // the scaled one stays at the 0.25 of its first two.
    frames(4, 0.125f);
    EXPECT_NEAR(scaled, 0.25f, 1e-6f);
    EXPECT_NEAR(unscaled, 0.75f, 1e-6f);
    // The scaled tween goes on from 0.25 and does not make up the time it was held.
    engine::Time::setTimeScale(1.0f);
    frames(2, 0.125f);
    EXPECT_NEAR(scaled, 0.5f, 1e-6f);
}

TEST_F(TweenTest, TweenOnADestroyedObjectStopsWithoutCompleting) {
    auto* fader = box->addComponent<Fader>();
    int completed = 0;
    int faderUpdates = 0;
    Tween move = Tween::move(box, {1.0f, 2.0f, 3.0f}, 1.0f).onComplete([&] { ++completed; });
    Tween fade = Tween::opacity(
                     fader, [fader] { return fader->alpha; }, [fader](float a) { fader->alpha = a; }, 0.0f, 1.0f)
                     .onUpdate([&](float) { ++faderUpdates; })
                     .onComplete([&] { ++completed; });
    GameObject* other = GameObject::create("Other");
    Tween survivor = Tween::scale(other, glm::vec3(2.0f), 1.0f);
    frames(10);
    GameObject::destroy(box);
    frames(1);  // destroyed at the end of this frame
    // Counted after the frame that destroys the box, because the fade may still update during that
    // frame.
    const int updatesBefore = faderUpdates;
    // 120 frames are 2 s, twice the duration, so a tween that survived its object would have
    // completed by now.
    frames(120);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(faderUpdates, updatesBefore);
    EXPECT_FALSE(move.isActive());
    EXPECT_FALSE(fade.isActive());
    EXPECT_FALSE(survivor.isActive());  // completed normally
    EXPECT_EQ(other->transform().localScale(), glm::vec3(2.0f));
    EXPECT_EQ(live(), 0u);
}

TEST_F(TweenTest, TweensOnOneObjectRunSideBySideAndCancelAllStopsThem) {
    Tween move = Tween::moveLocal(box, {4.0f, 0.0f, 0.0f}, 1.0f).setEase(Ease::Linear);
    Tween grow = Tween::scale(box, glm::vec3(3.0f), 0.5f).setEase(Ease::Linear);
    GameObject* other = GameObject::create("Other");
    Tween elsewhere = Tween::moveLocal(other, {1.0f, 0.0f, 0.0f}, 1.0f);
    // 0.25 s in: the move is a quarter of the way to 4, and the scale is halfway from 1 to 3.
    frames(2, 0.125f);
    EXPECT_NEAR(box->transform().localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(box->transform().localScale().x, 2.0f, 1e-5f);
    frames(2, 0.125f);
    EXPECT_EQ(box->transform().localScale(), glm::vec3(3.0f));
    EXPECT_FALSE(grow.isActive());
    EXPECT_TRUE(Tween::isTweening(*box));

    // Stops the half-done move where it is, without jumping to the target; the tween on the other
    // object goes on.
    Tween::cancelAll(*box);
    EXPECT_FALSE(Tween::isTweening(*box));
    EXPECT_FALSE(move.isActive());
    EXPECT_TRUE(elsewhere.isActive());
    const float x = box->transform().localPosition().x;
    frames(8, 0.125f);
    EXPECT_EQ(box->transform().localPosition().x, x);
}

TEST_F(TweenTest, NumberTweenReportsEveryStep) {
    std::vector<float> seen;
    int completed = 0;
    Tween::number(0.0f, 100.0f, 1.0f)
        .setEase(Ease::Linear)
        .onUpdate([&](float v) { seen.push_back(v); })
        .onComplete([&] { ++completed; });
    frames(6, 0.25f);
    // Quarter steps of 100 are exact, so the vectors can be compared with ==. The start value 0 is
    // not reported, and the two frames past the end add nothing.
    const std::vector<float> expected = {25.0f, 50.0f, 75.0f, 100.0f};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, LoopsRestartOrPingPongAndForeverNeverCompletes) {
    struct Case {
        int plays;
        TweenLoop mode;
        float after;  // seconds
        float value;
        bool active;
    };
    // For PingPong, 1.25 s is a quarter into the second pass, which runs backwards: 1 - 0.25 =
    // 0.75.
    const Case cases[] = {
        {2, TweenLoop::Restart, 1.5f, 0.5f, true},     // second pass, halfway
        {2, TweenLoop::Restart, 2.0f, 1.0f, false},    // ends on the target
        {2, TweenLoop::PingPong, 1.25f, 0.75f, true},  // on the way back
        {2, TweenLoop::PingPong, 1.75f, 0.25f, true},
        {2, TweenLoop::PingPong, 2.0f, 0.0f, false},  // ends where it started
        {Tween::kForever, TweenLoop::Restart, 10.25f, 0.25f, true},
    };
    for (const Case& c : cases) {
        float value = -1.0f;
        int completed = 0;
        Tween t = Tween::number(0.0f, 1.0f, 1.0f)
                      .setEase(Ease::Linear)
                      .setLoops(c.plays, c.mode)
                      .onUpdate([&](float v) { value = v; })
                      .onComplete([&] { ++completed; });
        // Adding 0.5 rounds to the nearest whole frame instead of truncating: 1.75 s gives 14
        // frames, 10.25 s gives 82.
        frames(static_cast<int>(c.after / 0.125f + 0.5f), 0.125f);
        SCOPED_TRACE(testing::Message() << "plays " << c.plays << " mode " << static_cast<int>(c.mode) << " after "
                                        << c.after);
        EXPECT_NEAR(value, c.value, 1e-5f);
        EXPECT_EQ(t.isActive(), c.active);
        EXPECT_EQ(completed, c.active ? 0 : 1);
        // Rows that are still active, the endless one above all, would otherwise write to dead
        // locals in the next pass.
        t.cancel();
    }
}

TEST_F(TweenTest, CallbacksMayChainCancelAndFinish) {
    // onComplete starts the next tween: a chain of two moves.
    Tween::moveLocal(box, {1.0f, 0.0f, 0.0f}, 0.25f).onComplete([this] {
        Tween::moveLocal(box, {1.0f, 2.0f, 0.0f}, 0.25f);
    });
    // Four frames are 0.5 s, exactly both moves, so a tween started from inside a callback must be
    // picked up without losing a frame.
    frames(4, 0.125f);
    EXPECT_EQ(box->transform().localPosition(), glm::vec3(1.0f, 2.0f, 0.0f));

    int completed = 0;
    Tween t = Tween::scale(box, glm::vec3(5.0f), 10.0f).setDelay(3.0f).onComplete([&] { ++completed; });
    t.finish();  // before it even started: reads the start, jumps to the end
    EXPECT_EQ(box->transform().localScale(), glm::vec3(5.0f));
    EXPECT_EQ(completed, 1);
    // On an ended tween finish and cancel do nothing, so the count stays at 1.
    t.finish();
    t.cancel();
    EXPECT_EQ(completed, 1);

    // Declared empty first so that the callback can refer to the handle; it is assigned before the
    // first frame calls the callback.
    Tween selfCancel;
    selfCancel =
        Tween::number(0.0f, 1.0f, 1.0f).onUpdate([&](float) { selfCancel.cancel(); }).onComplete([&] { ++completed; });
    // 100 frames are 1.67 s, so without the cancel the 1 s tween would have raised the count to 2.
    frames(100);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, BadInputIsLoggedWithASafeDefault) {
    engine::LogCapture cap;
    Tween none = Tween::move(static_cast<GameObject*>(nullptr), glm::vec3(1.0f), 1.0f);
    EXPECT_FALSE(none.isActive());
    none.setEase(Ease::Linear).setDelay(1.0f).onComplete([] {});  // an empty handle ignores settings
    EXPECT_TRUE(cap.contains("no object"));

    int completed = 0;
    // Three bad settings at once: each is logged under its own value, and the tween still
    // completes exactly once, on the first frame.
    Tween::moveLocal(box, {3.0f, 0.0f, 0.0f}, -2.0f).setDelay(-1.0f).setLoops(0).onComplete([&] { ++completed; });
    EXPECT_TRUE(cap.contains("duration -2"));
    EXPECT_TRUE(cap.contains("delay -1"));
    EXPECT_TRUE(cap.contains("loop count 0"));
    frames(1);
    EXPECT_EQ(box->transform().localPosition().x, 3.0f);  // zero length: straight to the target
    EXPECT_EQ(completed, 1);

    float alpha = 0.5f;
    // Opacity accepts a null object and then works on the callbacks alone. The target 1.5 is
    // limited to 1.
    Tween::opacity(
        nullptr, [&] { return alpha; }, [&](float a) { alpha = a; }, 1.5f, 0.1f);
    frames(10);
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_TRUE(cap.contains("outside 0..1"));
}

}  // namespace
