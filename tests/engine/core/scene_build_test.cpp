// Staged scene builds: an asynchronous load runs a builder's steps over several frames within the
// build budget, its progress climbs to 0.9 and the scene activates only once every step (and every
// wait for outside work) is done; synchronous loads run everything at once.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace engine {
namespace {

class SceneBuildTest : public ::testing::Test {
protected:
    void frame() { engine.runFrame(1.0f / 60.0f); }
    SceneManager& scenes() { return engine.scenes(); }
    // Names of the objects of the active scene, in creation order.
    std::vector<std::string> activeNames() {
        std::vector<std::string> names;
        for (const auto& o : scenes().activeScene().objects()) names.push_back(o->name());
        return names;
    }
    // A scene "Staged": a root object from the builder, then `steps` steps of `cost` each making one.
    void registerStaged(int steps, float cost) {
        // The builder and its steps run after this method has returned, so steps, cost and i are
        // captured by value. The queue is asked for inside the builder because buildSteps() is
        // null when no build is under way.
        scenes().registerScene("Staged", 1, [this, steps, cost](Scene&) {
            GameObject::create("FromBuilder");
            for (int i = 0; i < steps; ++i) {
                scenes().buildSteps()->add(
                    [this, i] {
                        GameObject::create("Step" + std::to_string(i));
                        ++stepsRun;
                    },
                    cost);
            }
        });
    }

    Engine engine;
    int stepsRun = 0;
};

TEST_F(SceneBuildTest, AsyncLoadRunsTheStepsWithinTheBudgetAndActivatesWhenDone) {
    registerStaged(10, 4.0f);
    // Two steps make 8 ms and a third would make 12, over the limit of 10, so ten steps take five
    // frames.
    scenes().setBuildBudget({10.0f, false});  // declared costs: two 4 ms steps a frame
    auto op = scenes().loadSceneAsync("Staged");
    ASSERT_TRUE(op);
    std::vector<int> stepsPerFrame;
    float last = op->progress;
    // The cap of 20 frames ends the loop if a load gets stuck, and the check on stepsPerFrame then
    // fails.
    for (int i = 0; i < 20 && op->progress < 0.9f; ++i) {
        const int before = stepsRun;
        frame();
        stepsPerFrame.push_back(stepsRun - before);
        EXPECT_GE(op->progress, last) << "progress never goes back";
        last = op->progress;
        EXPECT_EQ(scenes().activeScene().name(), "Untitled") << "not active while building";
        EXPECT_FALSE(op->isDone);
    }
    EXPECT_EQ(stepsPerFrame, (std::vector<int>{2, 2, 2, 2, 2}));
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    // The frame that runs the last step leaves the scene inactive; activation takes one more.
    frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    ASSERT_EQ(scenes().activeScene().name(), "Staged");
    const std::vector<std::string> names = activeNames();
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(names.front(), "FromBuilder");
    EXPECT_EQ(names.back(), "Step9");
}

TEST_F(SceneBuildTest, AStepOverTheBudgetRunsAloneAndTheBarMovesBetweenFrames) {
    // Each step costs 25 against a budget of 10. One still runs per frame, as otherwise the load
    // would never move on, and each adds a third of 0.9.
    registerStaged(3, 25.0f);
    scenes().setBuildBudget({10.0f, false});
    auto op = scenes().loadSceneAsync("Staged");
    std::vector<float> progress;
    for (int i = 0; i < 3; ++i) {
        frame();
        progress.push_back(op->progress);
    }
    EXPECT_EQ(stepsRun, 3);
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_NEAR(progress[0], 0.3f, 1e-4f);
    EXPECT_NEAR(progress[1], 0.6f, 1e-4f);
    EXPECT_FLOAT_EQ(progress[2], 0.9f);
}

TEST_F(SceneBuildTest, ActivationWaitsForOutsideWorkAndForPermission) {
    std::atomic<bool> workDone{false};
    std::atomic<float> workProgress{0.0f};
    bool finishCalled = false;
    scenes().registerScene("Staged", 1, [&](Scene&) {
        SceneBuildSteps& steps = *scenes().buildSteps();
        steps.add([] { GameObject::create("Before"); }, 1.0f);
        // The arguments are the done check, the finish call for loads that may not wait, the cost,
        // and the progress of the outside work. With three equal costs each step is worth 0.3, so
        // half of the wait gives 0.3 + 0.15 = 0.45.
        steps.wait([&] { return workDone.load(); }, [&] { finishCalled = true; }, 1.0f,
                   [&] { return workProgress.load(); });
        steps.add([] { GameObject::create("After"); }, 1.0f);
    });
    scenes().setBuildBudget({10.0f, true});  // measured: a wait is asked once a frame
    auto op = scenes().loadSceneAsync("Staged");
    op->allowSceneActivation = false;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_NEAR(op->progress, 0.3f, 1e-4f) << "the first of three equal steps";
    workProgress = 0.5f;
    frame();
    EXPECT_NEAR(op->progress, 0.45f, 1e-4f) << "half of the wait's share";
    workDone = true;
    // In this one frame the wait is found done and the step after it runs too, which brings
    // progress to 0.9.
    frame();
    EXPECT_FALSE(finishCalled) << "a measured load never blocks on a wait";
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_NE(scenes().activeScene().name(), "Staged") << "held by allowSceneActivation";
    op->allowSceneActivation = true;
    frame();
    EXPECT_EQ(scenes().activeScene().name(), "Staged");
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Before", "After"}));
}

// One way of loading that must not wait for outside work. The name goes into the failure trace to
// tell which row failed.
struct BlockingCase {
    const char* name;
    bool async;
    SceneBuildBudget budget;
};

TEST_F(SceneBuildTest, SynchronousAndDeterministicLoadsFinishWaitsAtOnce) {
    const BlockingCase cases[] = {
        {"synchronous load", false, {10.0f, true}},
        {"deterministic budget", true, {10.0f, false}},
        {"no budget", true, {0.0f, true}},
    };
    for (const BlockingCase& c : cases) {
        SCOPED_TRACE(c.name);
        int finished = 0;
        // Registered anew on each pass so that the builder refers to this pass's finished counter.
        scenes().registerScene("Staged", 1, [&](Scene&) {
            scenes().buildSteps()->add([] { GameObject::create("Before"); });
            // The check never turns true, so the load can complete only by calling the finish
            // function, and must do so exactly once.
            scenes().buildSteps()->wait([] { return false; }, [&] { ++finished; });
            scenes().buildSteps()->add([] { GameObject::create("After"); });
        });
        scenes().setBuildBudget(c.budget);
        if (c.async) {
            auto op = scenes().loadSceneAsync("Staged");
            frame();
            EXPECT_FLOAT_EQ(op->progress, 0.9f);
        } else {
            scenes().loadScene("Staged");
        }
        // Activates the asynchronous loads, which were built in the frame above. For the
        // synchronous load this single frame does both the build and the activation.
        frame();
        // Staged is still active from the pass before, so this count is what shows that the new
        // load really ran.
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(scenes().activeScene().name(), "Staged");
        EXPECT_EQ(activeNames(), (std::vector<std::string>{"Before", "After"}));
    }
}

TEST_F(SceneBuildTest, StepsQueuedByAStepRunRightAfterIt) {
    std::vector<std::string> order;
    scenes().registerScene("Staged", 1, [&](Scene&) {
        SceneBuildSteps& steps = *scenes().buildSteps();
        steps.add([&] {
            order.push_back("a");
            // Steps added from a running step go ahead of those already queued and keep their own
            // order. Put at the end, they would give a, b, a1, a2.
            scenes().buildSteps()->add([&] { order.push_back("a1"); });
            scenes().buildSteps()->add([&] { order.push_back("a2"); });
        });
        steps.add([&] { order.push_back("b"); });
    });
    scenes().setBuildBudget({1.0f, false});  // one step a frame
    auto op = scenes().loadSceneAsync("Staged");
    // Four frames for the steps, one for the activation and one to spare.
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a1", "a2", "b"}));
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(scenes().buildSteps(), nullptr) << "no build under way";
}

TEST_F(SceneBuildTest, ANewerLoadDropsAHalfBuiltScene) {
    registerStaged(10, 4.0f);
    scenes().registerScene("Other", 2, [](Scene&) { GameObject::create("OtherRoot"); });
    scenes().setBuildBudget({10.0f, false});
    auto first = scenes().loadSceneAsync("Staged");
    frame();
    EXPECT_EQ(stepsRun, 2);
    scenes().loadScene("Other");
    frame();
    // A dropped load also counts as done, so isDone alone does not mean that its scene became
    // active.
    EXPECT_TRUE(first->isDone);
    EXPECT_EQ(scenes().activeScene().name(), "Other");
    // The eight steps left would need four frames at two a frame, so ten frames are enough to show
    // that they are gone.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(stepsRun, 2) << "the dropped build's steps never run";
    EXPECT_EQ(scenes().activeScene().name(), "Other");
}

}  // namespace
}  // namespace engine
