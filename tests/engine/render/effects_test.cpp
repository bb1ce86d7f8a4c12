// Particles (simulation on game time, also headless) and lines, plus their drawing.
#include "render_fixture.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEmitter.h"

using engine::Camera;
using engine::GameObject;
using engine::ParticleEmitter;
using engine::ParticleSettings;
using engine::Renderer;
using rendertest::colorNear;
using rendertest::RenderTest;

namespace {

// The transform is set before the component is added, because a burst is emitted inside
// addComponent: particles born there take their start and direction from wherever the object
// stands at that moment.
ParticleEmitter* addEmitter(const ParticleSettings& s, const glm::vec3& position = glm::vec3(0.0f),
                            const glm::vec3& eulerDeg = glm::vec3(0.0f)) {
    GameObject* go = GameObject::create("Fx");
    go->transform().setPosition(position);
    go->transform().setEulerAngles(eulerDeg);
    return go->addComponent<ParticleEmitter>(s);
}

// With the rate at zero, the burst is the only source of particles, so a test can compare exact
// counts. Fields not set here keep their defaults, among them the duration and playOnEnable.
ParticleSettings burst(int count, float lifetime) {
    ParticleSettings s;
    s.burstCount = count;
    s.rateOverTime = 0.0f;
    s.lifetime = lifetime;
    return s;
}

}  // namespace

class ParticleTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        openHeadless();  // simulation must not need a window
    }
};

TEST_F(ParticleTest, BurstLivesItsLifetimeOnGameTime) {
    ParticleEmitter* fx = addEmitter(burst(20, 1.0f));
    EXPECT_EQ(fx->particleCount(), 20u) << "playOnEnable emits the burst at once";
    EXPECT_TRUE(fx->isAlive());

    engine->runFrame(0.5f);
    EXPECT_EQ(fx->particleCount(), 20u);
    EXPECT_TRUE(fx->isEmitting()) << "one-second cycle: still running at 0.5 s";

    engine::Time::setTimeScale(0.0f);
    // Ten frames of one second would outlast the one-second lifetime ten times over if particles
    // aged on unscaled time.
    for (int i = 0; i < 10; ++i) engine->runFrame(1.0f);
    EXPECT_EQ(fx->particleCount(), 20u) << "a time scale of 0 holds particles";

    engine::Time::setTimeScale(1.0f);
    // The held frames added no age, so the total is 0.5 + 0.6 = 1.1 s of game time, past both the
    // lifetime and the one-second cycle.
    engine->runFrame(0.6f);
    EXPECT_EQ(fx->particleCount(), 0u);
    EXPECT_FALSE(fx->isAlive());
}

TEST_F(ParticleTest, RateLoopingAndStop) {
    ParticleSettings s;
    s.rateOverTime = 20.0f;
    // Ten seconds outlasts the whole test, so no particle expires and the live count equals the
    // number emitted so far.
    s.lifetime = 10.0f;
    s.duration = 0.5f;
    s.burstCount = 3;
    s.looping = true;
    ParticleEmitter* fx = addEmitter(s);
    for (int i = 0; i < 55; ++i) engine->runFrame(1.0f / 60.0f);
    // 0.92 s: 18 from the rate, the first burst and one more when the cycle looped at 0.5 s.
    EXPECT_NEAR(static_cast<int>(fx->particleCount()), 18 + 3 + 3, 1);

    fx->stop();
    const std::size_t count = fx->particleCount();
    // Half a second more would have brought about 10 particles from the rate alone, had the
    // emitter kept running.
    engine->runFrame(0.5f);
    EXPECT_EQ(fx->particleCount(), count) << "stopped: no new particles, live ones stay";
    EXPECT_TRUE(fx->isAlive());

    // A one-shot cycle emits for its duration only.
    s.looping = false;
    // Without a burst the count comes from the rate alone: 20 per second over the 0.5 s duration
    // gives 10. The 120 frames last 2 s, so the remaining 1.5 s must add nothing.
    s.burstCount = 0;
    ParticleEmitter* once = addEmitter(s);
    for (int i = 0; i < 120; ++i) engine->runFrame(1.0f / 60.0f);
    EXPECT_NEAR(static_cast<int>(once->particleCount()), 10, 1);
    EXPECT_FALSE(once->isEmitting());
}

TEST_F(ParticleTest, MotionSizeAndColourOverLife) {
    ParticleSettings s = burst(50, 2.0f);
    s.startSpeed = 4.0f;
    // A zero angle leaves no spread, so every particle can be held to the same velocity.
    s.coneAngle = 0.0f;
    s.gravity = 1.0f;
    s.startSize = 1.0f;
    s.endSize = 3.0f;
    s.startColor = {1, 0.5f, 0, 1};
    s.endColor = {0, 0, 0, 0};
    ParticleEmitter* fx = addEmitter(s, {0, 10, 0}, {0, 90, 0});  // cone axis along +X
    // One second is half of the two-second lifetime, so the size is 1 + (3 - 1) * 0.5 = 2 and the
    // alpha falls from 1 to 0.5.
    engine->runFrame(1.0f);
    // Checked with ASSERT because the loop below would pass without testing anything if there were
    // no particles.
    ASSERT_EQ(fx->particleCount(), 50u);
    for (const auto& p : fx->particles()) {
        EXPECT_NEAR(p.velocity.x, 4.0f, 1e-3f) << "straight along the emitter's forward axis";
        // A setting of 1 yields more than 9 units per second after one second, so gravity is a
        // multiplier and not an acceleration in itself.
        EXPECT_LT(p.velocity.y, -9.0f) << "gravity pulled down for a second";
        EXPECT_GT(p.position.x, 3.0f);
        EXPECT_NEAR(fx->sizeOf(p), 2.0f, 0.05f) << "halfway through life";
        EXPECT_NEAR(fx->colorOf(p).w, 0.5f, 0.02f);
    }

    // Sphere emission spreads in all directions.
    s.shape = engine::ParticleShape::Sphere;
    s.gravity = 0.0f;
    s.burstCount = 200;
    // No frame is run before the loop, so the velocities read there are the ones given at birth,
    // with the start speed of 4 still in force.
    ParticleEmitter* ball = addEmitter(s);
    glm::vec3 mean(0.0f);
    bool anyBackwards = false;
    for (const auto& p : ball->particles()) {
        // Dividing by the burst size makes the sum an average. Directions that cancel out bring it
        // near zero, while a burst all going one way would give a length of 4, well over the limit
        // of 1.
        mean += p.velocity / 200.0f;
        anyBackwards = anyBackwards || p.velocity.z < -1.0f;
    }
    EXPECT_TRUE(anyBackwards);
    EXPECT_LT(glm::length(mean), 1.0f);
}

TEST_F(ParticleTest, DeactivationClearsAndBadSettingsAreFixed) {
    ParticleEmitter* fx = addEmitter(burst(5, 1.0f));
    // The particles are gone as soon as the object is deactivated, before another frame runs. The
    // frame after it shows that an inactive emitter does not start again.
    fx->gameObject().setActive(false);
    EXPECT_FALSE(fx->isAlive());
    engine->runFrame(0.1f);
    EXPECT_EQ(fx->particleCount(), 0u);

    // The capture must exist before the emitter is added, since the settings are checked and the
    // complaint logged during that call.
    engine::LogCapture cap;
    ParticleSettings bad = burst(4, -1.0f);
    bad.maxParticles = 2;
    ParticleEmitter* capped = addEmitter(bad);
    EXPECT_TRUE(cap.contains("lifetime"));
    EXPECT_EQ(capped->settings().lifetime, 1.0f);
    EXPECT_EQ(capped->particleCount(), 2u) << "maxParticles caps the burst";

    // Copies (instantiate) take settings, never live particles.
    GameObject* copy = GameObject::instantiate(capped->gameObject());
    // The copy carries the limit of 2, which is why its own burst of 4 also ends at 2.
    EXPECT_EQ(copy->getComponent<ParticleEmitter>()->settings().maxParticles, 2);
    EXPECT_EQ(copy->getComponent<ParticleEmitter>()->particleCount(), 2u) << "the copy plays its own burst";
}

TEST_F(RenderTest, ParticlesAndLinesAreDrawn) {
    openWindow();
    GameObject* camObject = GameObject::create("Cam");
    Camera* cam = camObject->addComponent<Camera>();
    cam->setBackgroundColor({0, 0, 0, 1});

    // An additive burst of big white particles straight ahead.
    ParticleSettings s = burst(30, 5.0f);
    // Without speed the particles stay around the emitter, so they still cover the centre pixel
    // when the picture is taken.
    s.startSpeed = 0.0f;
    s.startSize = s.endSize = 3.0f;
    s.startColor = s.endColor = {1, 1, 1, 1};
    s.blend = engine::ParticleBlend::Additive;
    ParticleEmitter* fx = addEmitter(s, {0, 0, 10});
    engine->runFrame(1.0f / 60.0f);
    engine::PixelImage img = Renderer::get().capture();
    EXPECT_EQ(Renderer::get().stats().particles, 30);
    EXPECT_TRUE(colorNear(img.at(img.width / 2, img.height / 2), {1, 1, 1}, 2)) << "additive centre saturates";
    EXPECT_TRUE(colorNear(img.at(2, 2), {0, 0, 0}, 0));

    // Drawing layers follow the culling mask like meshes.
    fx->gameObject().setLayer(5);
    // Clearing bit 5 hides only layer 5. The particles stay alive but are not drawn, so the count
    // in the statistics drops to 0.
    cam->setCullingMask(~(1u << 5));
    img = Renderer::get().capture();
    EXPECT_EQ(Renderer::get().stats().particles, 0);
    cam->setCullingMask(~0u);
    // The white particles sit at the same place as the line below and would spoil its colour
    // checks.
    fx->gameObject().setActive(false);

    // A horizontal line across the view, in the line object's local space.
    GameObject* lineObject = GameObject::create("Laser");
    lineObject->transform().setPosition({0, 0, 10});
    auto* line = lineObject->addComponent<engine::LineRenderer>();
    line->setUseWorldSpace(false);
    // Two points make one segment, which is the count expected from the statistics.
    line->setPositions({{-20, 0, 0}, {20, 0, 0}});
    line->setWidth(0.5f);
    line->setColor({0, 1, 0, 1});
    img = Renderer::get().capture();
    EXPECT_EQ(Renderer::get().stats().lineSegments, 1);
    EXPECT_TRUE(colorNear(img.at(img.width / 2, img.height / 2), {0, 1, 0}, 1));
    EXPECT_TRUE(colorNear(img.at(img.width / 2, img.height / 4), {0, 0, 0}, 0));

    // Moving the object moves a local-space line with it.
    lineObject->transform().setPosition({0, 3, 10});
    img = Renderer::get().capture();
    const glm::vec3 s3 = cam->worldToScreenPoint({0, 3, 10});
    // Screen points count y from the bottom and image rows from the top, hence the flip with
    // height - 1 - y.
    EXPECT_TRUE(colorNear(img.at(img.width / 2, img.height - 1 - static_cast<int>(s3.y)), {0, 1, 0}, 1));
    EXPECT_TRUE(colorNear(img.at(img.width / 2, img.height / 2), {0, 0, 0}, 0));
}

// However long a step is (a huge time scale), the emitter finishes it and stays within its limit.
TEST_F(ParticleTest, AHugeStepFinishesWithinTheParticleLimit) {
    ParticleSettings s;
    s.rateOverTime = 1.0e6f;
    s.duration = 1.0e-4f;  // seconds: a cycle 10^12 times shorter than the step below
    s.burstCount = 50;
    s.looping = true;
    // The step lasts 0.1 * 1e9 = 1e8 s, far less than this lifetime, so nothing expires and the
    // 300 places stay filled.
    s.lifetime = 1.0e12f;
    s.maxParticles = 300;
    ParticleEmitter* fx = addEmitter(s);
    engine::Time::setTimeScale(1.0e9f);
    // This one frame spans 1e8 / 1e-4 = 1e12 cycles and asks for some 1e14 particles from the
    // rate. Work done per cycle or per particle would never end in practice, so the emitter has to
    // bound it.
    engine->runFrame(0.1f);
    engine::Time::setTimeScale(1.0f);
    EXPECT_EQ(fx->particleCount(), 300u);
    EXPECT_TRUE(fx->isEmitting());
}
