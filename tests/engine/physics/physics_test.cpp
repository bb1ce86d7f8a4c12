// Rigid bodies, colliders, contacts and queries, driven through whole engine frames the way the
// game drives them: one physics step per 0.02 s frame.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Counts the contact and trigger events its object receives; can destroy or deactivate the
// object on the first enter.
class Recorder : public Component {
    ENGINE_COMPONENT(Recorder)
public:
    // What the recorder does on an enter. IgnorePair works for collisions only: onCollisionEnter
    // handles it itself, because ending a pair takes both colliders, and act() has no branch for
    // it.
    enum class Action { None, DestroyObject, DeactivateObject, IgnorePair };
    Action onEnter = Action::None;
    int collisionEnters = 0;
    int collisionExits = 0;
    int triggerEnters = 0;
    int triggerExits = 0;
    int* enterTally = nullptr;  // also counts enters here (outlives a destroyed object)
    // Adds up collision and trigger exits alike. The int belongs to the test and has to stay alive
    // for as long as steps can still deliver exits.
    int* exitTally = nullptr;
    // A copy of the latest enter, overwritten by the next one. It holds nothing useful until
    // collisionEnters is above 0.
    Collision lastCollision;
    // Names in order of arrival, repeats included. They are kept as strings so they can still be
    // read after the other object has been destroyed.
    std::vector<std::string> others;

    // Records first and acts last, because acting may end the pair or take this object out of the
    // simulation.
    void onCollisionEnter(const Collision& c) override {
        ++collisionEnters;
        lastCollision = c;
        others.push_back(c.other->name());
        // Ends the pair while its enter is still being handed out, which is what
        // AnEnterIsDroppedOnceAHandlerEndsThePair depends on.
        if (onEnter == Action::IgnorePair) PhysicsWorld::get().ignoreCollision(*c.thisCollider, *c.otherCollider);
        act();
    }
    void onCollisionExit(const Collision&) override {
        ++collisionExits;
        if (exitTally) ++*exitTally;
    }
    void onTriggerEnter(Collider& other) override {
        ++triggerEnters;
        others.push_back(other.name());
        act();
    }
    void onTriggerExit(Collider&) override {
        ++triggerExits;
        if (exitTally) ++*exitTally;
    }
    int enters() const { return collisionEnters + triggerEnters; }

private:
    // Runs on each enter, with no once-only guard. A test that expects a single enter therefore
    // proves that the object really stopped receiving events.
    void act() {
        // Tallied before the action, so the enter that destroys the object is counted too.
        if (enterTally) ++*enterTally;
        if (onEnter == Action::DestroyObject) GameObject::destroy(&gameObject());
        if (onEnter == Action::DeactivateObject) gameObject().setActive(false);
    }
};

// Sets one vec3 field by name, as the console's `set` does.
class SetVec3 final : public NullFieldVisitor {
public:
    SetVec3(const char* name, glm::vec3 value) : m_name(name), m_value(value) {}
    using NullFieldVisitor::field;
    // The using-declaration above keeps the base class's overloads for other types visible, which
    // this one would otherwise hide. Names are compared by content, and a name that matches no
    // vec3 field changes nothing and raises no error.
    void field(const char* name, glm::vec3& value) override {
        if (std::string(name) == m_name) value = m_value;
    }

private:
    std::string m_name;
    glm::vec3 m_value;
};

// GoogleTest builds a new fixture for each TEST_F, so each test starts with its own Engine. The
// cases inside one test share that engine, which is why loops either space their objects apart or
// destroy them before the next case.
class PhysicsTest : public ::testing::Test {
protected:
    // One frame of exactly one physics step.
    void steps(int n) {
        // Frames equal steps only while the time scale is 1; at 0 the frames run but no step is
        // taken. With 0.02 s each, steps(50) is one simulated second.
        for (int i = 0; i < n; ++i) engine.runFrame(Engine::kFixedDeltaTime);
    }
    // A box of `size` at `pos`; mass 0 makes it static.
    GameObject* box(const std::string& name, glm::vec3 pos, glm::vec3 size, float mass = 0.0f) {
        // The collider goes on before the body, so the body has to pick up a collider that is
        // already there.
        GameObject* go = GameObject::create(name);
        go->transform().setPosition(pos);
        go->addComponent<BoxCollider>(size);
        // A negative mass also gives a static object, since only a mass above 0 adds a Rigidbody.
        if (mass > 0.0f) go->addComponent<Rigidbody>()->setMass(mass);
        return go;
    }
    // The centre at -0.5 and the height of 1 put the top face at y = 0, so a unit box at rest has
    // its centre at 0.5. The floor reaches 20 units from its centre along x and z.
    GameObject* floor() { return box("Floor", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}); }
    PhysicsWorld& world() { return PhysicsWorld::get(); }

    Engine engine;
};

TEST_F(PhysicsTest, BodiesFallAndComeToRestOnAStaticFloor) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> addShape;
        float restHeight;  // centre above the floor when resting
    };
    // The rest height is half the vertical extent. The capsule lies along x, so it rests on its
    // radius of 0.5 and its length of 3 does not count; the unit box scaled by 2 is 2 high and
    // rests at 1.0.
    const std::vector<Case> cases = {
        {"box", [](GameObject& o) { o.addComponent<BoxCollider>(glm::vec3(1.0f)); }, 0.5f},
        {"sphere", [](GameObject& o) { o.addComponent<SphereCollider>(0.5f); }, 0.5f},
        {"capsule lying",
         [](GameObject& o) { o.addComponent<CapsuleCollider>(0.5f, 3.0f, CapsuleCollider::Direction::X); }, 0.5f},
        {"scaled box",
         [](GameObject& o) {
             o.transform().setLocalScale(glm::vec3(2.0f));
             o.addComponent<BoxCollider>(glm::vec3(1.0f));
         },
         1.0f},
    };
    floor();
    // The bodies stand at x = -15, -7, 1 and 9: far enough apart not to touch, and all of them
    // over the floor, which ends at 20.
    float x = -15.0f;
    std::vector<GameObject*> bodies;
    for (const Case& c : cases) {
        GameObject* go = GameObject::create(c.name);
        go->transform().setPosition({x, 4.0f, 0.0f});
        c.addShape(*go);
        go->addComponent<Rigidbody>()->setMass(2.0f);
        bodies.push_back(go);
        x += 8.0f;
    }
    // Four seconds. The longest drop, from 4.0 to 0.5, takes about 0.85 s, so the rest is time to
    // settle.
    steps(200);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const glm::vec3 p = bodies[i]->transform().position();
        EXPECT_NEAR(p.y, cases[i].restHeight, 0.03f);
        // The height alone could match a body that is still moving through it; the speed shows
        // that it has come to rest.
        EXPECT_LT(glm::length(bodies[i]->getComponent<Rigidbody>()->velocity()), 0.05f);
    }
}

TEST_F(PhysicsTest, ImpulseLiftsABodyToTheHeightPhysicsPredicts) {
    // The jump: addForce(up x 3000, Impulse); v = J / m, h = v^2 / 2g.
    const std::vector<float> masses = {100.0f, 200.0f, 300.0f};
    std::vector<Rigidbody*> bodies;
    std::vector<float> peak;
    for (std::size_t i = 0; i < masses.size(); ++i) {
        // There is no floor here: the jumpers start at y = 0 in free space, 10 apart, so that only
        // gravity acts on them after the impulse.
        GameObject* go = box("Jumper", {10.0f * static_cast<float>(i), 0.0f, 0.0f}, glm::vec3(1.0f), masses[i]);
        Rigidbody* rb = go->getComponent<Rigidbody>();
        rb->addForce({0.0f, 3000.0f, 0.0f}, ForceMode::Impulse);
        // The impulse must show in velocity() at once, before any step has run: 3000 / 100 = 30
        // m/s for the lightest body.
        EXPECT_NEAR(rb->velocity().y, 3000.0f / masses[i], 1e-3f);
        bodies.push_back(rb);
        peak.push_back(0.0f);
    }
    // Six seconds, enough for the slowest rise: 30 m/s against 9.81 m/s^2 peaks after about 3.1 s.
    for (int s = 0; s < 300; ++s) {
        steps(1);
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            // The height is sampled once per step, so the true top may fall between two samples.
            // The 3 % tolerance below leaves room for that.
            peak[i] = std::max(peak[i], bodies[i]->transform().position().y);
        }
    }
    for (std::size_t i = 0; i < masses.size(); ++i) {
        SCOPED_TRACE(masses[i]);
        const float v = 3000.0f / masses[i];
        // For 100, 200 and 300 kg this gives about 45.9, 11.5 and 5.1: twice the mass means a
        // quarter of the height.
        const float predicted = v * v / (2.0f * 9.81f);
        EXPECT_NEAR(peak[i], predicted, predicted * 0.03f);
    }
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirUnits) {
    struct Case {
        ForceMode mode;
        float amount;
        float expectedDeltaV;  // for a 2 kg body over one 0.02 s step
    };
    // With m = 2 and t = 0.02: Impulse is 10 / 2 = 5, VelocityChange ignores the mass and stays
    // 10, Force is 100 * 0.02 / 2 = 1, and Acceleration is 50 * 0.02 = 1, again without the mass.
    const std::vector<Case> cases = {
        {ForceMode::Impulse, 10.0f, 5.0f},
        {ForceMode::VelocityChange, 10.0f, 10.0f},
        {ForceMode::Force, 100.0f, 1.0f},
        {ForceMode::Acceleration, 50.0f, 1.0f},
    };
    std::vector<Rigidbody*> bodies;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Rigidbody* rb =
            box("B", {0.0f, 0.0f, 10.0f * static_cast<float>(i)}, glm::vec3(1.0f), 2.0f)->getComponent<Rigidbody>();
        // Without this the fall would add to the y velocity, which is expected to stay 0 below.
        rb->setUseGravity(false);
        rb->addForce({cases[i].amount, 0.0f, 0.0f}, cases[i].mode);
        bodies.push_back(rb);
    }
    // Exactly one step: Force and Acceleration act over time, so their expected values hold for
    // this step length and no other.
    steps(1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(cases[i].mode));
        EXPECT_NEAR(bodies[i]->velocity().x, cases[i].expectedDeltaV, 1e-3f);
        EXPECT_NEAR(bodies[i]->velocity().y, 0.0f, 1e-4f);
    }
}

TEST_F(PhysicsTest, ExplosionPushesAwayWithDistanceFalloffAndNothingBeyondRadius) {
    struct Case {
        glm::vec3 position;
        float expectedSpeed;  // strength 100 x (1 - d / 10) on 1 kg, as an impulse
    };
    // Distance 5 gives 100 * (1 - 0.5) = 50 and distance 2 gives 80; 15 lies outside the radius of
    // 10. The distance counts to the body's centre: measured to the near face of the 0.5 box,
    // 4.75, the first speed would be 52.5.
    const std::vector<Case> cases = {
        {{5.0f, 0.0f, 0.0f}, 50.0f},
        {{0.0f, 0.0f, -2.0f}, 80.0f},
        {{15.0f, 0.0f, 0.0f}, 0.0f},
    };
    std::vector<Rigidbody*> bodies;
    for (const Case& c : cases) {
        Rigidbody* rb = box("B", c.position, glm::vec3(0.5f), 1.0f)->getComponent<Rigidbody>();
        rb->setUseGravity(false);
        // No step follows before the velocities are read, so the push has to take effect at once.
        rb->addExplosionForce(100.0f, glm::vec3(0.0f), 10.0f, 0.0f, ForceMode::Impulse);
        bodies.push_back(rb);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const glm::vec3 v = bodies[i]->velocity();
        EXPECT_NEAR(glm::length(v), cases[i].expectedSpeed, 1e-2f);
        if (cases[i].expectedSpeed > 0.0f) {
            // A positive dot product means the velocity points away from the origin, where the
            // explosion was. The body out of reach is skipped, because its dot product is 0.
            EXPECT_GT(glm::dot(v, cases[i].position), 0.0f);
        }
    }
}

TEST_F(PhysicsTest, FrozenAxesDoNotMove) {
    Rigidbody* rb = box("B", {0.0f, 5.0f, 0.0f}, glm::vec3(1.0f), 1.0f)->getComponent<Rigidbody>();
    // Only x is frozen: z must still follow the push and y must still fall, which shows that
    // freezing one axis leaves the others alone.
    rb->setFreezePosition(true, false, false);
    rb->setFreezeRotation(true, true, true);
    rb->addForce({5.0f, 0.0f, 3.0f}, ForceMode::VelocityChange);
    rb->addTorque({0.0f, 10.0f, 0.0f}, ForceMode::VelocityChange);
    // 20 steps are 0.4 s, hence the expected z of 3 * 0.4 = 1.2.
    steps(20);
    const glm::vec3 p = rb->transform().position();
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_NEAR(p.z, 3.0f * 0.4f, 0.02f);
    EXPECT_LT(p.y, 5.0f);
    // The dot product with the identity rotation is 1 for no turn at all. The absolute value is
    // needed because q and -q describe the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(rb->transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f))), 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, StaticObjectGivenARigidbodyIsPushedAndIsStaticAgainOnceItIsRemoved) {
    floor();
    GameObject* crate = box("Crate", {0.0f, 0.5f, 0.0f}, glm::vec3(1.0f));
    BoxCollider* collider = crate->getComponent<BoxCollider>();
    // Lets the crate take part as a static collider first, so that the body added below changes
    // something the simulation already knows.
    steps(2);
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);

    // Knock it away: a body added at run time can be pushed in the same frame.
    Rigidbody* rb = crate->addComponent<Rigidbody>();
    // The mass must be set before the impulse, which is divided by it: (0, 60, 40) / 10 gives 6
    // m/s up and 4 m/s along z.
    rb->setMass(10.0f);
    rb->addForce({0.0f, 60.0f, 40.0f}, ForceMode::Impulse);
    // The collider must name its new body without waiting for a step.
    EXPECT_EQ(collider->attachedRigidbody(), rb);
    steps(150);
    const glm::vec3 knocked = crate->transform().position();
    EXPECT_GT(knocked.z, 2.0f);
    EXPECT_NEAR(knocked.y, 0.5f, 0.1f);  // landed again

    // Destroys the component alone; the crate and its collider stay. The removal is checked only
    // after a frame has run.
    GameObject::destroy(rb);
    steps(1);
    EXPECT_EQ(crate->getComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);

    // Static again: a heavy box dropped on it lands on top without moving it.
    const glm::vec3 rest = crate->transform().position();
    // The heavy cube is 0.8 high, so it should rest half the crate plus half itself, 0.5 + 0.4,
    // above the crate's centre.
    GameObject* heavy = box("Heavy", rest + glm::vec3(0.0f, 3.0f, 0.0f), glm::vec3(0.8f), 500.0f);
    steps(150);
    // Compared exactly on purpose: a static collider must not give way at all, not even slightly,
    // under 500 kg.
    EXPECT_EQ(crate->transform().position(), rest);
    EXPECT_NEAR(heavy->transform().position().y, rest.y + 0.5f + 0.4f, 0.05f);
}

TEST_F(PhysicsTest, CollidersOnChildObjectsJoinTheBodyOfTheirParent) {
    floor();
    // The cart has no collider of its own; its whole shape comes from the two children.
    GameObject* cart = GameObject::create("Cart");
    cart->transform().setPosition({0.0f, 3.0f, 0.0f});
    GameObject* left = GameObject::create("Left", cart);
    left->transform().setLocalPosition({-1.5f, 0.0f, 0.0f});
    left->addComponent<BoxCollider>(glm::vec3(1.0f));
    GameObject* right = GameObject::create("Right", cart);
    right->transform().setLocalPosition({1.5f, 0.0f, 0.0f});
    right->addComponent<BoxCollider>(glm::vec3(1.0f));
    // Added after the children have their colliders, so the body must collect shapes that already
    // exist below it.
    Rigidbody* rb = cart->addComponent<Rigidbody>();
    rb->setMass(5.0f);
    steps(150);
    // Both ends rest on the floor and the child transforms follow the body.
    EXPECT_NEAR(left->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(right->transform().position().y, 0.5f, 0.03f);
    // The children sit at -1.5 and 1.5, so they stay 3 apart as long as they move as one rigid
    // piece.
    EXPECT_NEAR(glm::length(right->transform().position() - left->transform().position()), 3.0f, 1e-3f);

    RaycastHit hit;
    // Straight down onto the right-hand box: from y = 5 to its top at y = 1 is a distance of 4.
    // The hit must name the child's collider but the parent's body.
    ASSERT_TRUE(world().raycast({1.5f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, hit));
    EXPECT_EQ(hit.collider, right->getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.distance, 4.0f, 0.03f);
}

TEST_F(PhysicsTest, EnterFiresOncePerEntryAndExitFiresWhenApart) {
    struct Case {
        const char* name;
        bool zoneIsTrigger;
    };
    for (const Case& c : {Case{"collision", false}, Case{"trigger", true}}) {
        SCOPED_TRACE(c.name);
        // The zones stand at x = -20 and x = 20, because the objects of the first case stay in the
        // world while the second one runs.
        GameObject* zone =
            box(std::string("Zone-") + c.name, {c.zoneIsTrigger ? 20.0f : -20.0f, 0.0f, 0.0f}, {4.0f, 1.0f, 4.0f});
        zone->getComponent<BoxCollider>()->setIsTrigger(c.zoneIsTrigger);
        Recorder* zoneLog = zone->addComponent<Recorder>();
        GameObject* ball = GameObject::create("Ball");
        // Half the zone's height plus the ball's radius: the ball starts just touching the top
        // face.
        ball->transform().setPosition(zone->transform().position() + glm::vec3(0.0f, 0.5f + 0.5f, 0.0f));
        ball->addComponent<SphereCollider>(0.5f);
        Rigidbody* rb = ball->addComponent<Rigidbody>();
        // With gravity on, the ball would fall out of the trigger zone and add exits the test does
        // not expect.
        rb->setUseGravity(false);
        Recorder* ballLog = ball->addComponent<Recorder>();

        // Touching (or inside) for many steps: one enter each.
        rb->setVelocity({0.0f, -0.5f, 0.0f});
        // 60 steps at 0.5 m/s are 0.6 units at most. In the trigger the ball sinks from 1.0 to 0.4
        // above the zone's centre and still overlaps it, so no exit may come.
        steps(60);
        const int enter = c.zoneIsTrigger ? ballLog->triggerEnters : ballLog->collisionEnters;
        EXPECT_EQ(enter, 1);
        // The zone has no body, yet it must hear of the entry just as the ball does.
        EXPECT_EQ(zoneLog->enters(), 1);
        EXPECT_EQ(ballLog->collisionExits + ballLog->triggerExits, 0);
        ASSERT_EQ(zoneLog->others.size(), 1u);
        EXPECT_EQ(zoneLog->others[0], "Ball");

        // Lifted clear: one exit each; back in: a second enter.
        rb->setVelocity(glm::vec3(0.0f));
        // The velocity was cleared just before, so the ball stays where it is put: its lowest
        // point is 4 above the zone's top face.
        ball->transform().setPosition(zone->transform().position() + glm::vec3(0.0f, 5.0f, 0.0f));
        steps(3);
        EXPECT_EQ(ballLog->collisionExits + ballLog->triggerExits, 1);
        EXPECT_EQ(zoneLog->collisionExits + zoneLog->triggerExits, 1);
        // At 0.3 above the centre the ball is well inside the zone again, so a collision may push
        // it out afterwards; only the number of enters is checked from here on.
        ball->transform().setPosition(zone->transform().position() + glm::vec3(0.0f, 0.3f, 0.0f));
        steps(3);
        EXPECT_EQ(ballLog->enters(), 2);
        EXPECT_EQ(zoneLog->enters(), 2);
    }
}

TEST_F(PhysicsTest, CollisionDetailsDescribeTheImpact) {
    GameObject* ground = floor();
    Recorder* groundLog = ground->addComponent<Recorder>();
    GameObject* ball = GameObject::create("Ball");
    // The gap to the floor is 0.1, and at 6 m/s the ball covers 0.12 in a step, so the impact
    // falls well within the five steps.
    ball->transform().setPosition({0.0f, 0.6f, 0.0f});
    SphereCollider* sphere = ball->addComponent<SphereCollider>(0.5f);
    Rigidbody* rb = ball->addComponent<Rigidbody>();
    Recorder* ballLog = ball->addComponent<Recorder>();
    rb->setVelocity({0.0f, -6.0f, 0.0f});
    steps(5);
    // An ASSERT, since the details below mean nothing if no collision was recorded.
    ASSERT_EQ(ballLog->collisionEnters, 1);
    const Collision& c = ballLog->lastCollision;
    EXPECT_EQ(c.other, ground);
    EXPECT_EQ(c.otherCollider, ground->getComponent<BoxCollider>());
    EXPECT_EQ(c.thisCollider, sphere);
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);  // from the floor towards the ball
    EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
    // This has to be the speed of approach; after the floor has stopped the ball there would be
    // next to nothing left to measure.
    EXPECT_GT(c.relativeVelocity.y, 5.0f);  // the floor approaches the ball at about 6 m/s
    ASSERT_EQ(groundLog->collisionEnters, 1);
    // Each side gets the contact from its own point of view, so the floor's normal is the ball's
    // turned round.
    EXPECT_NEAR(groundLog->lastCollision.normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(groundLog->lastCollision.other, ball);
}

TEST_F(PhysicsTest, WhichPairsReportWhichEvents) {
    enum class Kind { Static, StaticTrigger, Kinematic, KinematicTrigger, Dynamic };
    struct Case {
        const char* name;
        Kind a;
        Kind b;
        int collisions;  // enters each side gets
        int triggers;
    };
    // A collision needs a dynamic body on at least one side and no trigger. A trigger reports in
    // all its pairs here, even against a static object, where neither side has a body.
    const std::vector<Case> cases = {
        {"dynamic-static", Kind::Dynamic, Kind::Static, 1, 0},
        {"dynamic-kinematic", Kind::Dynamic, Kind::Kinematic, 1, 0},
        {"dynamic-dynamic", Kind::Dynamic, Kind::Dynamic, 1, 0},
        {"kinematic-static", Kind::Kinematic, Kind::Static, 0, 0},
        {"kinematic-kinematic", Kind::Kinematic, Kind::Kinematic, 0, 0},
        {"static trigger-static", Kind::StaticTrigger, Kind::Static, 0, 1},
        {"static trigger-kinematic", Kind::StaticTrigger, Kind::Kinematic, 0, 1},
        {"kinematic trigger-static", Kind::KinematicTrigger, Kind::Static, 0, 1},
        {"static trigger-dynamic", Kind::StaticTrigger, Kind::Dynamic, 0, 1},
    };
    // Builds one side of a pair. The two static kinds get no Rigidbody; the other kinds get one,
    // and only Dynamic is left non-kinematic.
    auto make = [](const std::string& name, Kind kind, glm::vec3 pos) {
        GameObject* go = GameObject::create(name);
        go->transform().setPosition(pos);
        auto* col = go->addComponent<BoxCollider>(glm::vec3(1.0f));
        col->setIsTrigger(kind == Kind::StaticTrigger || kind == Kind::KinematicTrigger);
        if (kind == Kind::Kinematic || kind == Kind::KinematicTrigger || kind == Kind::Dynamic) {
            auto* rb = go->addComponent<Rigidbody>();
            rb->setIsKinematic(kind != Kind::Dynamic);
            // Keeps a dynamic body from falling away from its partner before the events are
            // counted.
            rb->setUseGravity(false);
        }
        // The recorder is in place before the first step, so it cannot miss the enter that the
        // overlap causes right away.
        return go->addComponent<Recorder>();
    };
    std::vector<std::pair<Recorder*, Recorder*>> logs;
    float z = 0.0f;
    for (const Case& c : cases) {
        // Overlapping a little, so every pair is touching from the first step.
        logs.emplace_back(make(std::string(c.name) + "-a", c.a, {0.0f, 0.0f, z}),
                          make(std::string(c.name) + "-b", c.b, {0.0f, 0.95f, z}));
        // Ten units between pairs, with boxes 1 wide, so no pair can touch the next.
        z += 10.0f;
    }
    steps(3);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Both sides must hear the same number of events, whichever of them carries the body or
        // the trigger.
        for (Recorder* r : {logs[i].first, logs[i].second}) {
            EXPECT_EQ(r->collisionEnters, cases[i].collisions);
            EXPECT_EQ(r->triggerEnters, cases[i].triggers);
        }
    }
}

TEST_F(PhysicsTest, LayerMatrixAndIgnoredPairsSuppressContactsAndEvents) {
    struct Case {
        const char* name;
        // Runs before the first step, so the rule is in force before the crate can meet the floor.
        std::function<void(PhysicsWorld&, Collider& box, Collider& ground)> setUp;
        bool collides;
    };
    const std::vector<Case> cases = {
        {"default", [](PhysicsWorld&, Collider&, Collider&) {}, true},
        {"layers off",
         [](PhysicsWorld& w, Collider& b, Collider& g) {
             b.gameObject().setLayer(8);
             g.gameObject().setLayer(9);
             w.setLayerCollision(8, 9, false);
         },
         false},
        {"layers off then on",
         [](PhysicsWorld& w, Collider& b, Collider& g) {
             b.gameObject().setLayer(8);
             g.gameObject().setLayer(9);
             // Switched off as (9, 8) and on again as (8, 9): the order of the layers must not
             // matter, or the crate would still fall through.
             w.setLayerCollision(9, 8, false);
             w.setLayerCollision(8, 9, true);
         },
         true},
        {"ignored pair", [](PhysicsWorld& w, Collider& b, Collider& g) { w.ignoreCollision(b, g); }, false},
        {"ignored then restored",
         [](PhysicsWorld& w, Collider& b, Collider& g) {
             w.ignoreCollision(b, g);
             w.ignoreCollision(b, g, false);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* ground = floor();
        GameObject* crate = box("Crate", {0.0f, 2.0f, 0.0f}, glm::vec3(1.0f), 1.0f);
        Recorder* log = crate->addComponent<Recorder>();
        c.setUp(world(), *crate->getComponent<BoxCollider>(), *ground->getComponent<BoxCollider>());
        // Two seconds. A crate that meets the floor drops 1.5 and settles; one that does not falls
        // almost 20 units, far below the -5 checked for.
        steps(100);
        EXPECT_EQ(log->collisionEnters, c.collides ? 1 : 0);
        if (c.collides) {
            EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
        } else {
            EXPECT_LT(crate->transform().position().y, -5.0f);  // fell through
        }
        GameObject::destroy(ground);
        GameObject::destroy(crate);
        // The layer matrix belongs to the world, which outlives the case, so a pair left switched
        // off would leak into the next one.
        world().setLayerCollision(8, 9, true);
        // Lets the destroyed floor and crate leave before the next case builds its own at the same
        // place.
        steps(1);
    }
    EXPECT_TRUE(world().layersCollide(8, 9));
}

TEST_F(PhysicsTest, IgnoringAPairMidContactStopsItsEvents) {
    GameObject* ground = floor();
    // Placed with its bottom exactly on the floor, so that the contact exists within the first few
    // steps.
    GameObject* crate = box("Crate", {0.0f, 0.5f, 0.0f}, glm::vec3(1.0f), 1.0f);
    Recorder* log = crate->addComponent<Recorder>();
    steps(5);
    ASSERT_EQ(log->collisionEnters, 1);
    world().ignoreCollision(*crate->getComponent<BoxCollider>(), *ground->getComponent<BoxCollider>());
    // One second of free fall is about 4.9 units, so the crate is far below -1 if the existing
    // contact really lets go.
    steps(50);
    EXPECT_EQ(log->collisionEnters, 1);
    EXPECT_LT(crate->transform().position().y, -1.0f);
}

TEST_F(PhysicsTest, RaysAndCastsHitTheFirstColliderOfTheMask) {
    // Along +X: a box on layer 1 at x=5, one on layer 2 at x=10, a trigger on layer 3 at x=15.
    GameObject* near = box("Near", {5.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
    near->setLayer(1);
    GameObject* far = box("Far", {10.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
    far->setLayer(2);
    GameObject* zone = box("Zone", {15.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
    zone->setLayer(3);
    zone->getComponent<BoxCollider>()->setIsTrigger(true);
    struct Case {
        const char* name;
        std::uint32_t mask;
        bool hitTriggers;
        const char* expected;  // null: no hit
        float distance;
    };
    // The distances run to the near face, half a unit before each centre. The mask ~(1u << 1) has
    // only bit 1 cleared, so the ray passes through Near and goes on to Far.
    const std::vector<Case> cases = {
        {"all layers", PhysicsWorld::kAllLayers, false, "Near", 4.5f},
        {"skip layer 1", ~(1u << 1), false, "Far", 9.5f},
        {"only triggers layer, triggers off", 1u << 3, false, nullptr, 0.0f},
        {"only triggers layer, triggers on", 1u << 3, true, "Zone", 14.5f},
        {"layer nobody is on", 1u << 7, true, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool got = Physics::raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, hit, c.mask, c.hitTriggers);
        ASSERT_EQ(got, c.expected != nullptr);
        // There is nothing to check in `hit` after a miss, and the sphere cast below expects the
        // same target.
        if (!got) continue;
        EXPECT_EQ(hit.gameObject->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);

        // The swept distance is that of the sphere's centre, which stops one radius short of the
        // face: 4.5 - 0.25 = 4.25 for Near.
        RaycastHit swept;
        ASSERT_TRUE(
            Physics::sphereCast({0.0f, 0.0f, 0.0f}, 0.25f, {1.0f, 0.0f, 0.0f}, 100.0f, swept, c.mask, c.hitTriggers));
        EXPECT_EQ(swept.gameObject->name(), c.expected);
        EXPECT_NEAR(swept.distance, c.distance - 0.25f, 0.02f);
    }
    // A ray shorter than the gap hits nothing.
    RaycastHit hit;
    // Near's face is at 4.5, so a length of 4 ends before it.
    EXPECT_FALSE(Physics::raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 4.0f, hit));

    struct Overlap {
        glm::vec3 centre;
        float radius;
        std::uint32_t mask;
        bool hitTriggers;
        std::size_t count;
    };
    // The spheres sit midway between two boxes. From x = 7.5 the faces at 5.5 and 9.5 are both 2.0
    // away, so radius 2.1 reaches both and 1.9 reaches neither. From 12.5 one of the two is the
    // trigger, which counts only when asked for.
    for (const Overlap& o : {Overlap{{7.5f, 0.0f, 0.0f}, 2.1f, PhysicsWorld::kAllLayers, false, 2u},
                             Overlap{{7.5f, 0.0f, 0.0f}, 1.9f, PhysicsWorld::kAllLayers, false, 0u},
                             Overlap{{12.5f, 0.0f, 0.0f}, 2.1f, PhysicsWorld::kAllLayers, false, 1u},
                             Overlap{{12.5f, 0.0f, 0.0f}, 2.1f, PhysicsWorld::kAllLayers, true, 2u},
                             Overlap{{7.5f, 0.0f, 0.0f}, 2.1f, 1u << 2, false, 1u}}) {
        EXPECT_EQ(Physics::overlapSphere(o.centre, o.radius, o.mask, o.hitTriggers).size(), o.count)
            << o.centre.x << " r=" << o.radius;
    }
}

TEST_F(PhysicsTest, ShapesFollowTheObjectsWorldScale) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> addShape;
        glm::vec3 scale;
        float hitDistance;  // ray from x=0 towards the object at x=10
    };
    // Each distance is 10 minus the scaled reach towards the ray. The uneven sphere stays round
    // and takes the largest scale, 0.5 * 4 = 2, although x is not scaled. The capsule reaches 1.5
    // * 2 = 3. The offset box has its centre moved by -1 * 2 and reaches 1 further, so it is hit
    // at 7.
    const std::vector<Case> cases = {
        {"box x2", [](GameObject& o) { o.addComponent<BoxCollider>(glm::vec3(1.0f)); }, glm::vec3(2.0f), 9.0f},
        {"box stretched x",
         [](GameObject& o) { o.addComponent<BoxCollider>(glm::vec3(1.0f)); },
         {4.0f, 1.0f, 1.0f},
         8.0f},
        {"sphere x3", [](GameObject& o) { o.addComponent<SphereCollider>(0.5f); }, glm::vec3(3.0f), 8.5f},
        {"sphere uneven", [](GameObject& o) { o.addComponent<SphereCollider>(0.5f); }, {1.0f, 4.0f, 1.0f}, 8.0f},
        {"capsule along x",
         [](GameObject& o) { o.addComponent<CapsuleCollider>(0.5f, 3.0f, CapsuleCollider::Direction::X); },
         {2.0f, 1.0f, 1.0f},
         7.0f},
        {"offset centre",
         [](GameObject& o) { o.addComponent<BoxCollider>(glm::vec3(1.0f), glm::vec3(-1.0f, 0.0f, 0.0f)); },
         glm::vec3(2.0f), 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scale comes from a parent, so the world (lossy) scale is what counts.
        GameObject* parent = GameObject::create("Parent");
        parent->transform().setLocalScale(c.scale);
        parent->transform().setPosition({10.0f, 0.0f, 0.0f});
        GameObject* child = GameObject::create("Shape", parent);
        c.addShape(*child);
        RaycastHit hit;
        // No step has run since the shape was made, so the query itself must see new objects.
        ASSERT_TRUE(world().raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 50.0f, hit));
        EXPECT_NEAR(hit.distance, c.hitDistance, 1e-3f);
        // Scale changed at run time: the shape follows.
        parent->transform().setLocalScale(c.scale * 0.5f);
        // Again without a step between the change and the ray.
        ASSERT_TRUE(world().raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 50.0f, hit));
        // Half the scale halves the reach: a hit at 9.0 moves to 10 - 1.0 * 0.5 = 9.5. The offset
        // centre shrinks with it, so 7.0 becomes 8.5.
        EXPECT_NEAR(hit.distance, 10.0f - (10.0f - c.hitDistance) * 0.5f, 1e-3f);
        // The child goes with its parent. A shape left at x = 10 would be hit in the next case.
        GameObject::destroy(parent);
        steps(1);
    }
}

TEST_F(PhysicsTest, SizeAndTriggerChangedAtRunTimeTakeEffect) {
    // The barrel: a solid collider becomes a trigger and grows, and then reports what it now covers.
    struct Case {
        const char* name;
        std::function<void(BoxCollider&)> change;
    };
    // The same change by two routes: through the setters, and by writing the field through
    // reflect(), which does not call setSize() from here. The shape has to follow both.
    const std::vector<Case> cases = {
        {"setters",
         [](BoxCollider& b) {
             b.setIsTrigger(true);
             b.setSize(glm::vec3(6.0f));
         }},
        {"console fields",
         [](BoxCollider& b) {
             SetVec3 size("size", glm::vec3(6.0f));
             b.reflect(size);
             b.setIsTrigger(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* ground = floor();
        GameObject* barrel = box("Barrel", {0.0f, 0.5f, 0.0f}, glm::vec3(1.0f));
        Recorder* barrelLog = barrel->addComponent<Recorder>();
        // The barrel ends at x = 0.5 and the crate starts at 1.5, so they are apart at first. At
        // size 6 the barrel reaches x = 3 and covers the crate whole.
        GameObject* crate = box("Crate", {2.0f, 0.5f, 0.0f}, glm::vec3(1.0f), 1.0f);
        Recorder* crateLog = crate->addComponent<Recorder>();
        steps(10);
        // Barrel and floor touch, but both are static and solid, so nothing is reported yet.
        EXPECT_EQ(barrelLog->enters(), 0);
        c.change(*barrel->getComponent<BoxCollider>());
        steps(10);
        // A trigger reports statics too: the floor it stands on and the crate it now covers.
        EXPECT_EQ(barrelLog->triggerEnters, 2);
        EXPECT_EQ(crateLog->triggerEnters, 1);
        // Both enters may come in the same step and their order is not part of what is tested, so
        // the names are sorted before they are compared.
        std::sort(barrelLog->others.begin(), barrelLog->others.end());
        EXPECT_EQ(barrelLog->others, (std::vector<std::string>{"Crate", "Floor"}));
        EXPECT_NEAR(crate->transform().position().x, 2.0f, 1e-3f);  // a trigger pushes nothing
        GameObject::destroy(ground);
        GameObject::destroy(barrel);
        GameObject::destroy(crate);
        steps(1);
    }
}

TEST_F(PhysicsTest, HandlerThatDestroysOrDeactivatesItsObjectStopsFurtherEvents) {
    for (Recorder::Action action : {Recorder::Action::DestroyObject, Recorder::Action::DeactivateObject}) {
        SCOPED_TRACE(static_cast<int>(action));
        // Lands on two floor tiles in the same step: the first enter removes the crate.
        GameObject* tileA = box("TileA", {-0.6f, -0.5f, 0.0f}, {1.2f, 1.0f, 4.0f});
        GameObject* tileB = box("TileB", {0.6f, -0.5f, 0.0f}, {1.2f, 1.0f, 4.0f});
        // The tiles meet at x = 0 and the crate is 2 wide, so it covers both. It starts 0.05 above
        // them and lands after about 0.1 s, within the ten steps.
        GameObject* crate = box("Crate", {0.0f, 0.55f, 0.0f}, {2.0f, 1.0f, 2.0f}, 1.0f);
        // The counts live in the test rather than in the recorders, because DestroyObject takes
        // the recorders away with the crate.
        int firstEnters = 0;
        int secondEnters = 0;
        int exits = 0;
        Recorder* first = crate->addComponent<Recorder>();
        first->onEnter = action;
        first->enterTally = &firstEnters;
        first->exitTally = &exits;
        // A second recorder on the same object, added after the acting one: it must not hear even
        // the enter that made the first one act.
        Recorder* second = crate->addComponent<Recorder>();
        second->enterTally = &secondEnters;
        second->exitTally = &exits;
        Recorder* tileLog = tileA->addComponent<Recorder>();
        steps(10);
        // One, not two: the enter from the other tile must be dropped once the crate is gone or
        // inactive.
        EXPECT_EQ(firstEnters, 1);
        EXPECT_EQ(secondEnters, 0);
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(tileLog->collisionExits, 0);  // no exit from an object that left
        GameObject::destroy(tileA);
        GameObject::destroy(tileB);
        // Only the deactivated crate still exists. After DestroyObject the pointer no longer
        // refers to a live object and must not be used again.
        if (action == Recorder::Action::DeactivateObject) GameObject::destroy(crate);
        steps(1);
    }
}

TEST_F(PhysicsTest, AnEnterIsDroppedOnceAHandlerEndsThePair) {
    // Both sides end the pair in their enter handler: whichever runs first, the other hears nothing.
    GameObject* ground = floor();
    GameObject* crate = box("Crate", {0.0f, 0.55f, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f);
    Recorder* groundLog = ground->addComponent<Recorder>();
    Recorder* crateLog = crate->addComponent<Recorder>();
    // Both sides get the same action because the test does not assume which of them is told first.
    groundLog->onEnter = crateLog->onEnter = Recorder::Action::IgnorePair;
    steps(10);
    // The sum is checked for the same reason: either side may be the one that heard the enter.
    // Ending the pair this way must not produce an exit either.
    EXPECT_EQ(groundLog->collisionEnters + crateLog->collisionEnters, 1);
    EXPECT_EQ(groundLog->collisionExits + crateLog->collisionExits, 0);
}

TEST_F(PhysicsTest, InactiveObjectsAndDisabledCollidersTakeNoPart) {
    floor();
    GameObject* crate = box("Crate", {0.0f, 3.0f, 0.0f}, glm::vec3(1.0f), 1.0f);
    // Switched off before the first step, so the body must not take part even once. One second of
    // falling would otherwise carry it about 4.9 down.
    crate->setActive(false);
    steps(50);
    EXPECT_FLOAT_EQ(crate->transform().position().y, 3.0f);
    crate->setActive(true);
    steps(100);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);

    BoxCollider* floorCollider = GameObject::find("Floor")->getComponent<BoxCollider>();
    // The object stays active and only its collider is disabled. The resting crate has to notice
    // that its support is gone.
    floorCollider->setEnabled(false);
    steps(50);
    EXPECT_LT(crate->transform().position().y, -1.0f);
    RaycastHit hit;
    // Aimed at z = 5, clear of the crate but over the floor, so a hit could only mean that the
    // disabled collider still answers queries.
    EXPECT_FALSE(world().raycast({0.0f, 5.0f, 5.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, hit));
}

TEST_F(PhysicsTest, TimeScaleZeroHoldsTheSimulation) {
    GameObject* crate = box("Crate", {0.0f, 10.0f, 0.0f}, glm::vec3(1.0f), 1.0f);
    steps(10);
    const glm::vec3 before = crate->transform().position();
    const std::uint64_t stepsBefore = world().stepCount();
    EXPECT_EQ(stepsBefore, 10u);
    // The scale is set through a static call, not on this test's engine, so it is put back to 1
    // before the simulation goes on.
    Time::setTimeScale(0.0f);
    steps(50);
    EXPECT_EQ(crate->transform().position(), before);
    EXPECT_EQ(world().stepCount(), stepsBefore);
    Time::setTimeScale(1.0f);
    steps(10);
    EXPECT_LT(crate->transform().position().y, before.y);
    // Exactly ten more: the 50 held frames must not be saved up and made good once time runs
    // again.
    EXPECT_EQ(world().stepCount(), stepsBefore + 10u);
}

TEST_F(PhysicsTest, MovedStaticColliderIsMetAtItsNewPlace) {
    GameObject* ground = floor();
    GameObject* crate = box("Crate", {0.0f, 0.5f, 0.0f}, glm::vec3(1.0f), 1.0f);
    steps(100);  // settled and asleep
    ASSERT_NEAR(crate->transform().position().y, 0.5f, 0.03f);

    RaycastHit hit;
    ground->transform().setPosition({0.0f, -0.5f, 100.0f});
    // Asked straight after the move, without a step, at the floor's old place. z = -5 keeps the
    // ray clear of the crate.
    EXPECT_FALSE(world().raycast({0.0f, 5.0f, -5.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, hit));
    ASSERT_TRUE(world().raycast({0.0f, 5.0f, 100.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, hit));
    EXPECT_EQ(hit.gameObject, ground);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    // The floor left from under the resting crate: it falls.
    steps(30);
    // 30 steps are 0.6 s, a fall of about 1.8 from 0.5, so it passes -1 only if the sleeping crate
    // wakes almost at once.
    EXPECT_LT(crate->transform().position().y, -1.0f);
}

// A static collider walked in small steps (a pedestrian, a car) keeps a wider box in the
// broadphase; what it meets must still be decided by its exact shape at its current place.
TEST_F(PhysicsTest, StaticColliderWalkedInSmallStepsMeetsWhatItsShapeReaches) {
    GameObject* zone = box("Zone", {3.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
    zone->getComponent<BoxCollider>()->setIsTrigger(true);
    Recorder* zoneLog = zone->addComponent<Recorder>();
    GameObject* walker = box("Walker", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
    GameObject* ground = floor();
    // The floor now spans z from 10 to 50, while the walk takes place at z = 0.
    ground->transform().setPosition({0.0f, -0.5f, 30.0f});  // out of the way of the walk
    GameObject* crate = box("Crate", {0.0f, 0.5f, 30.0f}, glm::vec3(1.0f), 1.0f);
    steps(100);  // the crate settled and asleep
    // The crate may have shifted slightly while settling, so the push is measured from where it
    // really rests.
    const float crateX = crate->transform().position().x;

    // 2 m/s in 0.02 s steps: the faces meet when the walker's centre reaches x = 2, part past 4.
    int enteredAt = -1;
    int exitedAt = -1;
    for (int i = 1; i <= 250; ++i) {
        walker->transform().setPosition({0.04f * static_cast<float>(i), 0.0f, 0.0f});
        steps(1);
        // Keeps only the first step at which the count reads 1; the check for a negative value
        // stops later steps from overwriting it.
        if (enteredAt < 0 && zoneLog->triggerEnters == 1) enteredAt = i;
        if (exitedAt < 0 && zoneLog->triggerExits == 1) exitedAt = i;
    }
    // At 0.04 per step, x = 2 is reached at step 50 and x = 4 at step 100. Entering much too early
    // would mean that the wider box had been taken for the shape.
    EXPECT_NEAR(enteredAt, 50, 1);
    EXPECT_NEAR(exitedAt, 100, 2);
    // A single enter over the whole walk: moving in small steps must not break the contact and
    // start it again.
    EXPECT_EQ(zoneLog->triggerEnters, 1);

    // Rays see the shape where it is now, not anywhere in its wider box.
    RaycastHit hit;
    ASSERT_TRUE(world().raycast({10.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, hit));
    EXPECT_EQ(hit.gameObject, walker);
    // After 250 steps the walker is at x = 10 and spans 9.5 to 10.5. This ray and the next pass
    // 0.2 outside it, one on each side.
    EXPECT_FALSE(world().raycast({10.7f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, hit));
    EXPECT_FALSE(world().raycast({9.3f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, hit));

    // Walked slowly into the sleeping crate: the crate wakes and is pushed aside.
    walker->transform().setPosition({-3.0f, 0.5f, 30.0f});
    // The walker goes from x = -3 to -0.6. Its face meets the crate's at about step 50, and the
    // last ten steps push on by 0.4, twice what the check below asks for.
    for (int i = 1; i <= 60; ++i) {
        walker->transform().setPosition({-3.0f + 0.04f * static_cast<float>(i), 0.5f, 30.0f});
        steps(1);
    }
    EXPECT_GT(crate->transform().position().x, crateX + 0.2f);
}

// A static collider is looked at only when its transform tells it moved: every way a transform
// can move, or change layer, must still reach the simulation by the next step or query.
TEST_F(PhysicsTest, StaticCollidersFollowEveryKindOfChange) {
    struct Case {
        const char* what;
        std::function<GameObject*()> make;        // the object whose collider is looked for
        std::function<void(GameObject*)> change;  // moves it to x = 20 (or changes its layer)
        // Only the layer case narrows this, so that its ray finds nothing unless the new layer has
        // arrived.
        std::uint32_t mask = PhysicsWorld::kAllLayers;
    };
    const Case cases[] = {
        {"moved itself",
         [&] {
             return box("A", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
         },
         [](GameObject* o) {
             o->transform().setPosition({20.0f, 0.0f, 0.0f});
         }},
        {"its parent moved",
         [&] {
             GameObject* parent = GameObject::create("Parent");
             GameObject* o = box("A", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
             // The box is made on its own and parented afterwards, with both objects at the
             // origin, so it starts in the same place as in the other cases.
             o->transform().setParent(&parent->transform(), false);
             return o;
         },
         [](GameObject* o) {
             // Only the parent is touched, so the news of the move has to travel down to the
             // child's collider.
             o->transform().parent()->setPosition({20.0f, 0.0f, 0.0f});
         }},
        {"read by someone between two moves",
         [&] {
             return box("A", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
         },
         [](GameObject* o) {
             o->transform().setPosition({10.0f, 0.0f, 0.0f});
             (void)o->transform().position();
             // The read in between must not use up the notice of a move: this second one has to
             // reach the collider as well.
             o->transform().setPosition({20.0f, 0.0f, 0.0f});
         }},
        {"second collider on the same object",
         [&] {
             GameObject* o = box("A", {0.0f, 0.0f, 0.0f}, glm::vec3(0.2f));
             // Only this larger box gives the expected distance of 4.5; the 0.2 one would be hit
             // at 4.9. The test therefore fails if just the first collider on the object follows.
             o->addComponent<BoxCollider>(glm::vec3(1.0f), glm::vec3(0.0f, 0.0f, 0.0f));
             return o;
         },
         [](GameObject* o) {
             o->transform().setPosition({20.0f, 0.0f, 0.0f});
         }},
        {"moved while disabled",
         [&] {
             return box("A", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
         },
         [this](GameObject* o) {
             o->setActive(false);
             steps(2);
             // Moved while it takes no part; reactivating it must bring it back at the new place,
             // not where it was last seen.
             o->transform().setPosition({20.0f, 0.0f, 0.0f});
             o->setActive(true);
         }},
        {"centre moved",
         [&] {
             return box("A", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
         },
         [](GameObject* o) {
             // The transform stays at the origin here, so the change must be noticed through the
             // collider itself.
             o->getComponent<BoxCollider>()->setCenter({20.0f, 0.0f, 0.0f});
         }},
        {"centre set from the console",
         [&] {
             return box("A", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
         },
         [](GameObject* o) {
             // As above but through reflect(), which writes the field without this test calling
             // setCenter().
             SetVec3 centre("center", {20.0f, 0.0f, 0.0f});
             o->getComponent<BoxCollider>()->reflect(centre);
         }},
        {"put on another layer",
         [&] {
             return box("A", {20.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
         },
         [](GameObject* o) { o->setLayer(5); }, 1u << 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o = c.make();
        steps(5);  // built, quiet
        c.change(o);
        // Checked twice: first with no step since the change, so the query must bring itself up to
        // date, then after a step, which must not undo it.
        for (const bool afterAStep : {false, true}) {
            if (afterAStep) steps(1);
            RaycastHit hit;
            ASSERT_TRUE(world().raycast({20.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, hit, c.mask));
            EXPECT_EQ(hit.gameObject, o);
            EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
            // The old place must be empty too, or the shape would have been copied rather than
            // moved. This ray uses all layers.
            EXPECT_FALSE(world().raycast({0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, hit));
        }
        // Starts from the root so that the parent made in one case is removed along with its
        // child.
        GameObject::destroy(&o->transform().root()->gameObject());
        steps(1);
    }
}

TEST_F(PhysicsTest, CodeMovingATransformCarriesItsBodyAndKeepsItsVelocity) {
    // The dinosaur walks by moving its transform while its body jumps and falls.
    GameObject* dino = box("Dino", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), 100.0f);
    Rigidbody* rb = dino->getComponent<Rigidbody>();
    rb->addForce({0.0f, 1000.0f, 0.0f}, ForceMode::Impulse);  // 10 m/s up
    for (int i = 0; i < 10; ++i) {
        // The transform is moved before each step, while the body is in flight; ten moves of 0.5
        // add up to the 5.0 expected in x.
        dino->transform().translate({0.5f, 0.0f, 0.0f}, Transform::Space::World);
        steps(1);
    }
    EXPECT_NEAR(dino->transform().position().x, 5.0f, 1e-4f);
    // 0.2 s of gravity takes 10 down to about 8.04 m/s. If moving the transform reset the body,
    // the upward speed would be lost.
    EXPECT_NEAR(rb->velocity().y, 10.0f - 9.81f * 0.2f, 0.01f);
    // The ballistic height at 0.2 s: 2.0 - 0.196, or about 1.80.
    EXPECT_NEAR(dino->transform().position().y, 10.0f * 0.2f - 0.5f * 9.81f * 0.04f, 0.05f);

    // A kinematic body goes wherever its transform is put and does not fall.
    GameObject* lift = box("Lift", {20.0f, 0.0f, 0.0f}, glm::vec3(1.0f), 1.0f);
    lift->getComponent<Rigidbody>()->setIsKinematic(true);
    steps(10);
    EXPECT_EQ(lift->transform().position(), glm::vec3(20.0f, 0.0f, 0.0f));
    // The ray below follows without a step, so the move of a kinematic body must reach queries
    // directly.
    lift->transform().setPosition({20.0f, 0.0f, 30.0f});
    RaycastHit hit;
    ASSERT_TRUE(world().raycast({20.0f, 5.0f, 30.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, hit));
    EXPECT_EQ(hit.gameObject, lift);
}

TEST_F(PhysicsTest, InstantiatedCopyIsAnIndependentBody) {
    floor();
    GameObject* original = box("Crate", {0.0f, 3.0f, 0.0f}, glm::vec3(1.0f), 2.0f);
    // A value other than the default of 0, so that the drag check below can tell a copied setting
    // from a fresh component.
    original->getComponent<Rigidbody>()->setDrag(0.5f);
    GameObject* copy = GameObject::instantiate(*original, {5.0f, 3.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Rigidbody* copyBody = copy->getComponent<Rigidbody>();
    ASSERT_NE(copyBody, nullptr);
    EXPECT_NE(copyBody, original->getComponent<Rigidbody>());
    EXPECT_FLOAT_EQ(copyBody->mass(), 2.0f);
    EXPECT_FLOAT_EQ(copyBody->drag(), 0.5f);
    // The copied collider must belong to the copied body, not still point to the original's.
    EXPECT_EQ(copy->getComponent<BoxCollider>()->attachedRigidbody(), copyBody);

    copyBody->addForce({0.0f, 0.0f, 20.0f}, ForceMode::Impulse);
    // Destroyed while the copy is in use: the copy must go on falling, landing and sliding without
    // it.
    GameObject::destroy(original);
    steps(100);
    EXPECT_NEAR(copy->transform().position().y, 0.5f, 0.03f);
    EXPECT_GT(copy->transform().position().z, 1.0f);
    EXPECT_NEAR(copy->transform().position().x, 5.0f, 0.05f);
    // Only the copy's body is left. The original's is gone, and the floor, which has no Rigidbody,
    // does not count.
    EXPECT_EQ(world().bodyCount(), 1u);
}

TEST_F(PhysicsTest, BadSettingsAreLoggedAndTheOldValueKept) {
    GameObject* go = GameObject::create("Thing");
    // Made without arguments, so the checks below also pin the defaults that must survive: size 1,
    // radius 0.5, mass 1 and drag 0.
    auto* boxCol = go->addComponent<BoxCollider>();
    auto* sphere = go->addComponent<SphereCollider>();
    auto* rb = go->addComponent<Rigidbody>();
    // In place before the first bad call, since the messages are looked for in what it captured.
    LogCapture cap;
    rb->setMass(-3.0f);
    // NaN needs its own case: any ordered comparison with it is false, so a plain "less than 0"
    // test would let it through.
    rb->setDrag(std::nanf(""));
    // One side of zero is enough to refuse the whole size; the two good sides must not be taken
    // over.
    boxCol->setSize({1.0f, 0.0f, 1.0f});
    sphere->setRadius(-1.0f);
    // Layers are bits in a 32-bit mask, so 40 has no place in it.
    world().setLayerCollision(40, 1, false);
    EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
    EXPECT_FLOAT_EQ(rb->drag(), 0.0f);
    EXPECT_EQ(boxCol->size(), glm::vec3(1.0f));
    EXPECT_FLOAT_EQ(sphere->radius(), 0.5f);
    EXPECT_TRUE(cap.contains("ignoring mass -3"));
    EXPECT_TRUE(cap.contains("ignoring drag"));
    EXPECT_TRUE(cap.contains("ignoring size"));
    EXPECT_TRUE(cap.contains("ignoring radius -1"));
    EXPECT_TRUE(cap.contains("ignoring layers 40"));
    RaycastHit hit;
    // A zero vector cannot be normalised. The query must report a miss, even though the ray starts
    // inside the colliders at the origin.
    EXPECT_FALSE(world().raycast(glm::vec3(0.0f), glm::vec3(0.0f), 10.0f, hit));  // no direction
    // Those same colliders lie at the centre of this sphere, so an empty result comes from the
    // negative radius and not from an empty world.
    EXPECT_TRUE(world().overlapSphere(glm::vec3(0.0f), -1.0f).empty());
}

}  // namespace
}  // namespace engine
