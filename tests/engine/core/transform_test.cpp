// Transform maths: Euler round trips, parenting with and without keeping the world pose, look-at.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <functional>

namespace engine {
namespace {

void expectVec(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(TransformTest, EulerRoundTripsAndAxes) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}},    {{0, 90, 0}, {1, 0, 0}},   // yaw right turns forward to +X
        {{0, 270, 0}, {-1, 0, 0}}, {{90, 0, 0}, {0, -1, 0}},  // pitch down
        {{30, 45, 10}, {0, 0, 0}},                            // forward not checked, round trip only
    };
    for (const Case& c : cases) {
        const glm::quat q = Transform::fromEuler(c.euler);
        expectVec(Transform::toEuler(q), c.euler, 1e-2f);
        if (glm::length(c.forward) > 0.0f) expectVec(q * glm::vec3(0, 0, 1), c.forward);
    }
    expectVec(Transform::toEuler(Transform::fromEuler({0, -90, 0})), {0, 270, 0}, 1e-2f);
}

// Z first, then X, then Y, whichever of the three are zero (a zero axis is skipped).
TEST(TransformTest, FromEulerAppliesRollThenPitchThenYaw) {
    const glm::vec3 cases[] = {{0, 0, 0},   {25, 0, 0},   {0, -40, 0},   {0, 0, 70},    {25, -40, 0},
                               {25, 0, 70}, {0, -40, 70}, {25, -40, 70}, {-0.0f, 0, 0}, {400, 0, -720}};
    for (const glm::vec3& deg : cases) {
        SCOPED_TRACE(testing::Message() << deg.x << " " << deg.y << " " << deg.z);
        const glm::vec3 r = glm::radians(deg);
        const glm::quat want = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                               glm::angleAxis(r.z, glm::vec3(0, 0, 1));
        const glm::quat got = Transform::fromEuler(deg);
        EXPECT_NEAR(got.w, want.w, 1e-6f);
        EXPECT_NEAR(got.x, want.x, 1e-6f);
        EXPECT_NEAR(got.y, want.y, 1e-6f);
        EXPECT_NEAR(got.z, want.z, 1e-6f);
    }
}

TEST(TransformTest, SetParentKeepsWorldPoseOrLocalPose) {
    Engine engine;
    GameObject* parent = GameObject::create("P");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    GameObject* a = GameObject::create("A");
    a->transform().setPosition({10, 0, 5});
    a->transform().setParent(&parent->transform(), true);
    expectVec(a->transform().position(), {10, 0, 5});
    expectVec(a->transform().lossyScale(), {1, 1, 1});
    GameObject* b = GameObject::create("B");
    b->transform().setLocalPosition({1, 0, 0});
    b->transform().setParent(&parent->transform(), false);
    expectVec(b->transform().localPosition(), {1, 0, 0});
    // Local +X of the parent points along world -Z after a 90 degree yaw; scale 2 doubles it.
    expectVec(b->transform().position(), {10, 0, -2});
    parent->transform().setPosition({0, 0, 0});
    expectVec(b->transform().position(), {0, 0, -2});
    EXPECT_EQ(parent->child(1), b);
    EXPECT_EQ(b->parent(), parent);
}

TEST(TransformTest, LookAtPointsForwardAtTheTarget) {
    Engine engine;
    GameObject* o = GameObject::create("O");
    o->transform().setPosition({1, 2, 3});
    o->transform().lookAt({1, 2, 13});
    expectVec(o->transform().forward(), {0, 0, 1});
    o->transform().lookAt({11, 2, 3});
    expectVec(o->transform().forward(), {1, 0, 0});
    expectVec(o->transform().up(), {0, 1, 0});
    expectVec(o->transform().right(), {0, 0, -1});
    o->transform().lookAt({1, 12, 3});  // straight up still gives a valid rotation
    expectVec(o->transform().forward(), {0, 1, 0});
}

TEST(TransformTest, TranslateInSelfSpaceFollowsRotation) {
    Engine engine;
    GameObject* o = GameObject::create("O");
    o->transform().setEulerAngles({0, 90, 0});
    o->transform().translate({0, 0, 2});
    expectVec(o->transform().position(), {2, 0, 0});
    o->transform().translate({0, 0, 2}, Transform::Space::World);
    expectVec(o->transform().position(), {2, 0, 2});
}

// Renderers and physics cache a transform's version and skip the work while it stands still: every
// change up the chain must show, also when the child's matrix was not read in between.
TEST(TransformTest, VersionGrowsWithEveryChangeUpTheChain) {
    Engine engine;
    GameObject* root = GameObject::create("Root");
    GameObject* mid = GameObject::create("Mid", root);
    GameObject* leaf = GameObject::create("Leaf", mid);
    Transform& t = leaf->transform();
    std::uint64_t seen = t.version();
    auto changed = [&] {
        const std::uint64_t now = t.version();
        const bool grew = now > seen;
        EXPECT_EQ(t.changedSince(seen), grew) << "the short answer must be the long one's";
        seen = now;
        return grew;
    };
    root->transform().setPosition({1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(changed());
    // Twice more without reading the leaf in between: its subtree is still dirty.
    root->transform().setPosition({2.0f, 0.0f, 0.0f});
    EXPECT_TRUE(changed());
    mid->transform().setLocalPosition({0.0f, 3.0f, 0.0f});
    EXPECT_TRUE(changed());
    expectVec(t.position(), {2.0f, 3.0f, 0.0f});
    EXPECT_FALSE(changed());
    // Moved under a parent that has not changed for a long time.
    GameObject* other = GameObject::create("Other");
    other->transform().setPosition({0.0f, 0.0f, 5.0f});
    root->transform().setPosition({4.0f, 0.0f, 0.0f});
    changed();
    leaf->transform().setParent(&other->transform(), false);
    EXPECT_TRUE(changed());
    expectVec(t.position(), {0.0f, 0.0f, 5.0f});
    root->transform().setPosition({9.0f, 0.0f, 0.0f});
    EXPECT_FALSE(changed());  // no longer its ancestor
    other->transform().setPosition({0.0f, 1.0f, 5.0f});
    EXPECT_TRUE(changed());
    expectVec(t.position(), {0.0f, 1.0f, 5.0f});
    // A change of its own below a parent that was read since its last change.
    const std::uint64_t stamp = Transform::changeStamp();
    EXPECT_FALSE(t.changedSince(stamp));
    leaf->transform().setLocalPosition({1.0f, 0.0f, 0.0f});
    (void)other->transform().position();
    EXPECT_TRUE(t.changedSince(stamp));
    EXPECT_TRUE(changed());
    EXPECT_FALSE(changed());
}

// The world rotation and scale are kept with the world matrix: every change up the chain must
// reach a child that was read (and so cached) before it.
TEST(TransformTest, WorldRotationAndScaleFollowEveryChangeUpTheChain) {
    Engine engine;
    GameObject* root = GameObject::create("Root");
    GameObject* mid = GameObject::create("Mid", root);
    GameObject* leaf = GameObject::create("Leaf", mid);
    GameObject* other = GameObject::create("Other");
    leaf->transform().setLocalEulerAngles({0.0f, 10.0f, 0.0f});
    other->transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    other->transform().setLocalScale({1.0f, 5.0f, 1.0f});
    Transform& t = leaf->transform();
    struct Step {
        const char* what;
        std::function<void()> change;
        glm::vec3 euler;  // the leaf's world rotation after it, degrees
        glm::vec3 scale;  // the leaf's world scale after it
    };
    const Step steps[] = {
        {"root turned",
         [&] {
             root->transform().setLocalEulerAngles({0.0f, 30.0f, 0.0f});
         },
         {0.0f, 40.0f, 0.0f},
         {1.0f, 1.0f, 1.0f}},
        {"mid turned and scaled",
         [&] {
             mid->transform().setLocalEulerAngles({0.0f, 20.0f, 0.0f});
             mid->transform().setLocalScale({2.0f, 2.0f, 2.0f});
         },
         {0.0f, 60.0f, 0.0f},
         {2.0f, 2.0f, 2.0f}},
        // The mid read first: the root's change must still pass through it to the leaf.
        {"root turned after the mid was read",
         [&] {
             (void)mid->transform().rotation();
             root->transform().setRotation(Transform::fromEuler({0.0f, 100.0f, 0.0f}));
         },
         {0.0f, 130.0f, 0.0f},
         {2.0f, 2.0f, 2.0f}},
        {"root scaled twice without a read",
         [&] {
             root->transform().setLocalScale({3.0f, 3.0f, 3.0f});
             root->transform().setLocalScale({0.5f, 0.5f, 0.5f});
         },
         {0.0f, 130.0f, 0.0f},
         {1.0f, 1.0f, 1.0f}},
        {"moved under another parent",
         [&] { leaf->transform().setParent(&other->transform(), false); },
         {0.0f, 100.0f, 0.0f},
         {1.0f, 5.0f, 1.0f}},
        {"old parent turned",
         [&] {
             root->transform().setLocalEulerAngles({0.0f, 0.0f, 0.0f});
         },
         {0.0f, 100.0f, 0.0f},
         {1.0f, 5.0f, 1.0f}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const glm::quat want = Transform::fromEuler(step.euler);
        EXPECT_NEAR(std::abs(glm::dot(t.rotation(), want)), 1.0f, 1e-5f);
        expectVec(t.lossyScale(), step.scale);
        expectVec(t.forward(), want * glm::vec3(0.0f, 0.0f, 1.0f));
    }
}

}  // namespace
}  // namespace engine
