// Instantiate copies the object tree with its components and field values, and redirects
// references inside the copied tree to the copies.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Checks what a copied object tree holds by planting distinct values and references in the
// original and reading them back from the copy. Holder declares all its settable fields in reflect
// and has references both into and out of the tree, so the tests can tell redirected ones from
// kept ones. Forgetful leaves some references undeclared, which brings out the error report. The
// last test copies from a named resource and follows when awake runs. Each test needs its own live
// Engine before it creates objects.
class Holder : public Component {
    ENGINE_COMPONENT(Holder)
public:
    int count = 0;
    float speed = 1.0f;
    std::string label;
    Ref<GameObject> part;     // inside the tree
    Ref<GameObject> outside;  // outside the tree
    std::vector<Ref<GameObject>> parts;
    int awakes = 0;
    // Starts at -1 so that three outcomes stay apart: awake never ran (-1), ran before the values
    // were copied (0), or ran after (7 in the first test).
    int seenCountInAwake = -1;
    void reflect(FieldVisitor& v) override {
        Component::reflect(v);
        v.field("count", count);
        v.field("speed", speed);
        v.field("label", label);
        v.field("part", part);
        v.field("outside", outside);
        v.field("parts", parts);
    }
    void awake() override {
        ++awakes;
        seenCountInAwake = count;
    }
};

TEST(InstantiateTest, CopiesFieldsAndRedirectsInnerReferences) {
    Engine engine;
    GameObject* world = GameObject::create("World");
    GameObject* original = GameObject::create("Dino");
    original->setTag("Player");
    original->setLayer(9);
    GameObject* head = GameObject::create("Head", original);
    head->transform().setLocalPosition({0, 2, 1});
    Holder* h = original->addComponent<Holder>();
    h->count = 7;
    h->speed = 2.5f;
    h->label = "rex";
    h->part = head;
    h->outside = world;
    // One inner and one outer reference in the same vector, so redirection has to be decided for
    // each element and not for the field as a whole.
    h->parts = {head, world};

    // The quaternion is w first, so this is no rotation. Head's local (0, 2, 1) under a root at
    // (5, 0, 0) then gives the world x of 5 and y of 2 checked below.
    GameObject* copy = GameObject::instantiate(*original, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, original);
    Holder* c = copy->getComponent<Holder>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->count, 7);
    EXPECT_FLOAT_EQ(c->speed, 2.5f);
    EXPECT_EQ(c->label, "rex");
    EXPECT_EQ(c->seenCountInAwake, 7);  // awake sees the copied values
    EXPECT_EQ(copy->tag(), "Player");
    EXPECT_EQ(copy->layer(), 9);
    ASSERT_EQ(copy->childCount(), 1u);
    EXPECT_EQ(c->part.get(), copy->child(0));
    EXPECT_EQ(c->outside.get(), world);
    EXPECT_EQ(c->parts[0].get(), copy->child(0));
    EXPECT_EQ(c->parts[1].get(), world);
    EXPECT_FLOAT_EQ(copy->child(0)->transform().position().x, 5.0f);
    EXPECT_FLOAT_EQ(copy->child(0)->transform().position().y, 2.0f);
    // The copy is independent of the original.
    c->count = 1;
    EXPECT_EQ(h->count, 7);
}

// Holds a reference into its own tree that its reflect forgets: the copy would steer the original.
class Forgetful : public Component {
    ENGINE_COMPONENT(Forgetful)
public:
    Ref<GameObject> declared;
    Ref<GameObject> forgotten;
    Ref<GameObject> elsewhere;  // outside the tree: copying it as it is, is right
    // Fields not visited here still reach the copy, but unchanged. That suits elsewhere, while
    // forgotten would go on pointing at the original's child.
    void reflect(FieldVisitor& v) override {
        Component::reflect(v);
        v.field("declared", declared);
    }
};

TEST(InstantiateTest, AnUndeclaredReferenceIntoTheTreeIsReportedAndADeclaredOneIsNot) {
    Engine engine;
    std::vector<std::string> errors;
    LogSink previous = Log::setSink([&errors](LogLevel level, std::string_view tag, std::string_view message) {
        if (level == LogLevel::Error && tag == "instantiate") errors.emplace_back(message);
    });
    GameObject* other = GameObject::create("Other");
    GameObject* original = GameObject::create("Robot");
    GameObject* arm = GameObject::create("Arm", original);
    Forgetful* f = original->addComponent<Forgetful>();
    f->declared = arm;
    f->elsewhere = other;
    // Here forgotten is still null, so nothing undeclared points into the tree and no error is
    // expected.
    GameObject::instantiate(*original);
    EXPECT_TRUE(errors.empty());

    f->forgotten = arm;
    GameObject* copy = GameObject::instantiate(*original);
    // The sink writes to the local errors vector, so the previous one goes back before the first
    // ASSERT, which could leave the test early.
    Log::setSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Forgetful on \"Robot\" copies 1 reference(s) into \"Robot\""), std::string::npos)
        << errors[0];
    Forgetful* cf = copy->getComponent<Forgetful>();
    EXPECT_EQ(cf->declared.get(), &copy->transform().child(0)->gameObject());
    EXPECT_EQ(cf->elsewhere.get(), other);
}

TEST(InstantiateTest, NamedResourcesBuildOnceAndNeverRunTheirLifecycle) {
    Engine engine;
    int builds = 0;
    Resources::define("Enemies/Raptor", [&builds](GameObject& root) {
        ++builds;
        root.addComponent<Holder>()->count = 3;
        GameObject::create("Jaw", &root);
        // The copies start inactive like their source, which holds back awake until
        // setActive(true) below.
        root.setActive(false);
    });
    GameObject* a = GameObject::instantiate(std::string("Enemies/Raptor"));
    GameObject* b = GameObject::instantiate(std::string("Enemies/Raptor"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(builds, 1);
    // A copy takes its name from the last part of the resource path.
    EXPECT_EQ(a->name(), "Raptor");
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(Resources::load("Enemies/Raptor")->getComponent<Holder>()->awakes, 0);
    EXPECT_EQ(a->getComponent<Holder>()->awakes, 0);  // inactive copy: not awake yet
    a->setActive(true);
    EXPECT_EQ(a->getComponent<Holder>()->awakes, 1);
    EXPECT_EQ(a->getComponent<Holder>()->count, 3);
    EXPECT_EQ(GameObject::instantiate(std::string("Enemies/Missing")), nullptr);
    // The builder refers to the local builds, so the resources are cleared before that variable
    // goes away.
    Resources::clear();
}

}  // namespace
}  // namespace engine
