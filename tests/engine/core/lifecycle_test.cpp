// The order and conditions of lifecycle calls across a parent and child, activation, destroy at
// frame end, and scene loads that keep the survivors.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<std::string>* g_calls = nullptr;

// Records every lifecycle call as "<object>.<call>".
class Recorder : public Component {
    ENGINE_COMPONENT(Recorder)
public:
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

private:
    void note(const char* what) {
        if (g_calls) g_calls->push_back(name() + "." + what);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    void frame() { engine.runFrame(1.0f / 60.0f); }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    Engine engine;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, SceneLoadRunsAwakeAndEnableAfterBuildThenStartBeforeFirstUpdate) {
    engine.scenes().registerScene("Level", 0, [](Scene&) {
        GameObject* parent = GameObject::create("P");
        parent->addComponent<Recorder>();
        GameObject* child = GameObject::create("C", parent);
        child->addComponent<Recorder>();
        // Nothing runs while the scene is being built.
        EXPECT_TRUE(g_calls->empty());
    });
    ASSERT_TRUE(engine.scenes().loadScene("Level"));
    frame();  // the load happens at the end of this frame
    EXPECT_EQ(take(), (Calls{"P.awake", "P.onEnable", "C.awake", "C.onEnable"}));
    frame();
    EXPECT_EQ(take(), (Calls{"P.start", "C.start", "P.update", "C.update", "P.lateUpdate", "C.lateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationOnly) {
    GameObject* page = GameObject::create("Page");
    page->setActive(false);
    page->addComponent<Recorder>();
    frame();
    EXPECT_TRUE(take().empty());
    page->setActive(true);
    EXPECT_EQ(take(), (Calls{"Page.awake", "Page.onEnable"}));
    page->setActive(false);
    page->setActive(true);
    frame();
    EXPECT_EQ(take(), (Calls{"Page.onDisable", "Page.onEnable", "Page.start", "Page.update", "Page.lateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheChildAndStopsItsUpdates) {
    GameObject* parent = GameObject::create("P");
    GameObject* child = GameObject::create("C", parent);
    child->addComponent<Recorder>();
    frame();
    take();
    parent->setActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    frame();
    EXPECT_EQ(take(), (Calls{"C.onDisable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtFrameEnd) {
    GameObject* a = GameObject::create("A");
    a->addComponent<Recorder>();
    GameObject* kid = GameObject::create("Kid", a);
    Ref<GameObject> ref(a);
    Ref<GameObject> kidRef(kid);
    frame();
    take();
    GameObject::destroy(a);
    // Still there (and findable by reference) until the frame ends.
    EXPECT_TRUE(ref);
    EXPECT_EQ(GameObject::find("A"), nullptr);  // find skips objects on their way out
    frame();
    EXPECT_EQ(take(), (Calls{"A.onDisable", "A.onDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(kidRef);
}

// The per-pass lists: a type gets the passes it (or a base between it and Component) overrides,
// whatever the access of the override, and components run in creation order within each pass.
class UpdatingBase : public Component {
public:
    void update() override { note("update"); }

protected:
    void note(const char* what) {
        if (g_calls) g_calls->push_back(name() + "." + what);
    }
};

class InheritsUpdate : public UpdatingBase {
    ENGINE_COMPONENT(InheritsUpdate)
};

class PrivateLate : public Component {
    ENGINE_COMPONENT(PrivateLate)
private:
    void lateUpdate() override {
        if (g_calls) g_calls->push_back(name() + ".lateUpdate");
    }
};

class OnlyFixed : public Component {
    ENGINE_COMPONENT(OnlyFixed)
public:
    void fixedUpdate() override {
        if (g_calls) g_calls->push_back(name() + ".fixedUpdate");
    }
};

TEST_F(LifecycleTest, EachPassReachesTheTypesThatOverrideIt) {
    EXPECT_EQ(InheritsUpdate().lifecyclePasses(), kPassUpdate);
    EXPECT_EQ(PrivateLate().lifecyclePasses(), kPassLateUpdate);
    EXPECT_EQ(OnlyFixed().lifecyclePasses(), kPassFixedUpdate);
    EXPECT_EQ(Recorder().lifecyclePasses(), kPassUpdate | kPassLateUpdate);

    GameObject::create("A")->addComponent<InheritsUpdate>();
    GameObject::create("B")->addComponent<PrivateLate>();
    GameObject* c = GameObject::create("C");
    c->addComponent<OnlyFixed>();
    c->addComponent<Recorder>();
    frame();  // 1/60 s: no fixed step yet
    EXPECT_EQ(take(),
              (Calls{"C.awake", "C.onEnable", "C.start", "A.update", "C.update", "B.lateUpdate", "C.lateUpdate"}));
    frame();  // the accumulated 2/60 s hold one 0.02 s step
    EXPECT_EQ(take(), (Calls{"C.fixedUpdate", "A.update", "C.update", "B.lateUpdate", "C.lateUpdate"}));
}

TEST_F(LifecycleTest, ADestroyedComponentLeavesItsObjectAndEveryPass) {
    GameObject* a = GameObject::create("A");
    Recorder* gone = a->addComponent<Recorder>();
    a->addComponent<InheritsUpdate>();
    GameObject::create("B")->addComponent<Recorder>();
    frame();
    take();
    GameObject::destroy(gone);
    frame();
    EXPECT_EQ(take(), (Calls{"A.update", "B.update", "B.lateUpdate", "A.onDisable", "A.onDestroy"}));
    ASSERT_EQ(a->components().size(), 1u);
    EXPECT_EQ(a->components()[0]->typeName(), "InheritsUpdate");
    frame();
    EXPECT_EQ(take(), (Calls{"A.update", "B.update", "B.lateUpdate"}));
    // Survivors moved to the persistent scene keep their passes, and run once, not twice.
    GameObject::dontDestroyOnLoad(a);
    frame();
    EXPECT_EQ(take(), (Calls{"A.update", "B.update", "B.lateUpdate"}));
}

// Adds an updating component to its own object from onDestroy.
class AddsOnDestroy : public Component {
    ENGINE_COMPONENT(AddsOnDestroy)
public:
    void onDestroy() override { gameObject().addComponent<Recorder>(); }
};

// Objects destroyed one by one get their handlers in creation order, whatever order the destroys
// came in; one destroyed by a handler goes in the same frame; a component added to an object after
// its destroy, even by its own onDestroy, leaves with it (no pass still lists it once the object is gone).
TEST_F(LifecycleTest, DestroysInOneFrameRunInCreationOrderAndTakeLateComponents) {
    GameObject* first = GameObject::create("First");
    first->addComponent<Recorder>();
    GameObject* second = GameObject::create("Second");
    second->addComponent<Recorder>();
    GameObject* third = GameObject::create("Third");
    third->addComponent<Recorder>();
    GameObject* stays = GameObject::create("Stays");
    stays->addComponent<Recorder>();
    frame();
    take();
    GameObject::destroy(third);
    GameObject::destroy(first);
    second->addComponent<OnlyFixed>();  // made before its object's destroy: an ordinary member
    GameObject::destroy(second);
    second->addComponent<Recorder>();  // after it: never awakes, and must not outlive its object
    second->addComponent<AddsOnDestroy>();
    frame();
    EXPECT_EQ(take(), (Calls{"Stays.update", "Stays.lateUpdate", "First.onDisable", "Second.onDisable",
                             "Third.onDisable", "First.onDestroy", "Second.onDestroy", "Third.onDestroy"}));
    for (int i = 0; i < 3; ++i) frame();  // would touch the deleted components if still listed
    EXPECT_EQ(take(), (Calls{"Stays.update", "Stays.lateUpdate", "Stays.update", "Stays.lateUpdate", "Stays.update",
                             "Stays.lateUpdate"}));
    EXPECT_EQ(GameObject::findAny("Second"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    GameObject* a = GameObject::create("A");
    Ref<GameObject> ref(a);
    GameObject::destroy(a, 0.5f);
    for (int i = 0; i < 29; ++i) frame();
    EXPECT_TRUE(ref);
    frame();
    frame();
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, SceneLoadKeepsSurvivorsAndDropsTheRest) {
    int built = 0;
    engine.scenes().registerScene("A", 0, [&](Scene&) {
        ++built;
        GameObject::create("Service")->addComponent<Recorder>();
        GameObject::create("Local")->addComponent<Recorder>();
    });
    engine.scenes().registerScene("B", 1, [](Scene&) { GameObject::create("Other"); });
    engine.scenes().loadScene("A");
    frame();
    GameObject* service = GameObject::find("Service");
    ASSERT_NE(service, nullptr);
    GameObject::dontDestroyOnLoad(service);
    Ref<GameObject> local(GameObject::find("Local"));
    take();
    engine.scenes().loadScene(1);
    frame();
    EXPECT_EQ(engine.scenes().activeScene().name(), "B");
    EXPECT_FALSE(local);
    EXPECT_EQ(GameObject::find("Service"), service);
    EXPECT_NE(GameObject::find("Other"), nullptr);
    const Calls c = take();
    EXPECT_EQ(std::count(c.begin(), c.end(), "Local.onDestroy"), 1);
    EXPECT_EQ(std::count(c.begin(), c.end(), "Service.onDestroy"), 0);
    frame();
    const Calls after = take();
    EXPECT_EQ(std::count(after.begin(), after.end(), "Service.update"), 1);
    EXPECT_EQ(built, 1);
}

TEST_F(LifecycleTest, AsyncLoadReportsProgressAndWaitsForActivation) {
    engine.scenes().registerScene("Menu", 1, [](Scene&) { GameObject::create("MenuRoot"); });
    auto op = engine.scenes().loadSceneAsync("Menu");
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    frame();
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    frame();
    EXPECT_EQ(GameObject::find("MenuRoot"), nullptr);
    op->allowSceneActivation = true;
    frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_NE(GameObject::find("MenuRoot"), nullptr);
    EXPECT_EQ(engine.scenes().loadSceneAsync("Nowhere"), nullptr);
}

TEST_F(LifecycleTest, FindByNameAndTag) {
    GameObject* a = GameObject::create("Tank");
    a->setTag("Tanker");
    GameObject* b = GameObject::create("Tank2");
    b->setTag("Tanker");
    b->setActive(false);
    EXPECT_EQ(GameObject::find("Tank"), a);
    EXPECT_EQ(GameObject::find("Tank2"), nullptr);
    EXPECT_EQ(GameObject::findAny("Tank2"), b);
    EXPECT_EQ(GameObject::findWithTag("Tanker"), a);
    EXPECT_EQ(GameObject::findGameObjectsWithTag("Tanker").size(), 1u);
}

}  // namespace
}  // namespace engine
