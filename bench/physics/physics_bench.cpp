// One physics step of a city block: 500 static box colliders (ground tiles and buildings) and 100
// bodies kept moving, once through the engine's components (PhysicsWorld with its transform sync,
// write-back and contact events) and once on a bare Bullet world doing the same simulation.
// The ratio of the two is the cost of the component layer; the goal is at most 1.3x.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace {

constexpr int kStatics = 500;
constexpr int kBodies = 100;
constexpr int kKickEvery = 90;  // steps between relaunches (1.8 s), before the bodies fall asleep
constexpr float kDt = 0.02f;

// Layout shared by both variants: a 20 x 20 floor of 4 m tiles and 100 buildings on it.
struct Placement {
    glm::vec3 position;
    glm::vec3 size;
};

std::vector<Placement> staticLayout() {
    std::vector<Placement> out;
    for (int x = 0; x < 20; ++x) {
        for (int z = 0; z < 20; ++z) {
            out.push_back({{x * 4.0f - 40.0f, -0.5f, z * 4.0f - 40.0f}, {4.0f, 1.0f, 4.0f}});
        }
    }
    for (int i = 0; static_cast<int>(out.size()) < kStatics; ++i) {
        out.push_back({{(i % 10) * 8.0f - 36.0f, 2.0f, (i / 10) * 8.0f - 36.0f}, {2.0f, 4.0f, 2.0f}});
    }
    return out;
}

glm::vec3 bodyStart(int i) { return {(i % 10) * 6.0f - 27.0f, 3.0f + (i % 3), (i / 10) * 6.0f - 27.0f}; }

// Up and sideways (back and forth, so nobody leaves the block): about 0.6 s in the air, then
// sliding and bumping into buildings.
glm::vec3 kick(int i, int round) {
    const float side = round % 2 == 0 ? 1.0f : -1.0f;
    return {((i * 7) % 5 - 2) * 2.0f * side, 3.0f, ((i * 3) % 5 - 2) * 2.0f * side};
}

void BM_StepComponents(benchmark::State& state) {
    engine::Engine engine;
    for (const Placement& p : staticLayout()) {
        engine::GameObject* go = engine::GameObject::create("Static");
        go->transform().setPosition(p.position);
        go->addComponent<engine::BoxCollider>(p.size);
    }
    std::vector<engine::Rigidbody*> bodies;
    for (int i = 0; i < kBodies; ++i) {
        engine::GameObject* go = engine::GameObject::create("Body");
        go->transform().setPosition(bodyStart(i));
        go->addComponent<engine::BoxCollider>(glm::vec3(1.0f));
        auto* rb = go->addComponent<engine::Rigidbody>();
        rb->setMass(10.0f);
        bodies.push_back(rb);
    }
    engine::PhysicsWorld& world = engine::PhysicsWorld::get();
    int step = 0;
    double manifolds = 0.0;
    for (auto _ : state) {
        if (step % kKickEvery == 0) {
            for (int i = 0; i < kBodies; ++i)
                bodies[static_cast<std::size_t>(i)]->setVelocity(kick(i, step / kKickEvery));
        }
        world.step(kDt);
        manifolds += world.bulletWorld().getDispatcher()->getNumManifolds();
        ++step;
    }
    state.counters["bodies"] = static_cast<double>(world.bodyCount());
    int grounded = 0;
    for (const auto* rb : bodies) grounded += rb->transform().position().y > -1.0f ? 1 : 0;
    state.counters["onBlock"] = grounded;
    state.counters["manifolds/step"] = manifolds / step;
    state.counters["colliders"] = static_cast<double>(world.colliderCount());
}
BENCHMARK(BM_StepComponents)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_StepBareBullet(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    world.setForceUpdateAllAabbs(false);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (const Placement& p : staticLayout()) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(p.size.x, p.size.y, p.size.z) * 0.5f));
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shapes.back().get());
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        object->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(p.position.x, p.position.y, p.position.z)));
        object->setFriction(0.6f);
        object->setActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
        objects.push_back(std::move(object));
    }
    // Bodies as the component layer builds them: a compound holding one box.
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    auto box = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    for (int i = 0; i < kBodies; ++i) {
        compounds.push_back(std::make_unique<btCompoundShape>());
        compounds.back()->addChildShape(btTransform::getIdentity(), box.get());
        btVector3 inertia(0, 0, 0);
        compounds.back()->calculateLocalInertia(10.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(10.0f, nullptr, compounds.back().get(), inertia);
        info.m_friction = 0.6f;
        const glm::vec3 p = bodyStart(i);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
    int step = 0;
    double manifolds = 0.0;
    for (auto _ : state) {
        if (step % kKickEvery == 0) {
            for (int i = 0; i < kBodies; ++i) {
                const glm::vec3 v = kick(i, step / kKickEvery);
                bodies[static_cast<std::size_t>(i)]->setLinearVelocity(btVector3(v.x, v.y, v.z));
                bodies[static_cast<std::size_t>(i)]->activate(true);
            }
        }
        world.stepSimulation(kDt, 0);
        manifolds += dispatcher.getNumManifolds();
        ++step;
    }
    state.counters["manifolds/step"] = manifolds / step;
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_StepBareBullet)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
