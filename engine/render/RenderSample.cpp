/*
 * Fills a scene with fixed content in one pass: renderer settings first, then the camera and sun,
 * the ground and roads, the buildings, the trees, and finally single landmark shapes and two
 * particle emitters. Solid shapes go through one helper that creates the object, places it and
 * gives it a mesh and a plain colour. Roads and buildings share a 16-unit spacing, so changing one
 * means changing the other. Building variety comes from a local generator with a constant seed,
 * which makes every run give the same city. Nothing already in the scene is removed, and the
 * render settings not assigned here keep their earlier values.
 */
#include "engine/render/RenderSample.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"

#include <array>
#include <cstdint>

namespace engine {
namespace {

// Position and scale are local: with a parent they are multiplied by the parent's own scale, which
// the roof boxes below have to undo.
GameObject* addShape(Scene& scene, const char* name, std::shared_ptr<const Mesh> mesh, const glm::vec3& position,
                     const glm::vec3& scale, const glm::vec4& color, GameObject* parent = nullptr) {
    GameObject* go = parent ? GameObject::create(name, parent) : scene.createObject(name);
    go->transform().setLocalPosition(position);
    go->transform().setLocalScale(scale);
    go->addComponent<MeshRenderer>(std::move(mesh), Material{color});
    return go;
}

}  // namespace

void buildRenderSample(Scene& scene) {
    // Shared by the fog and the camera background, so distant shapes fade into the backdrop
    // instead of standing out against it.
    const glm::vec3 sky(0.56f, 0.74f, 0.92f);
    RenderSettings& settings = Renderer::get().settings();
    settings.ambientColor = {0.46f, 0.50f, 0.58f};
    settings.fog = true;
    settings.fogColor = sky;
    settings.fogStart = 30.0f;
    settings.fogEnd = 120.0f;

    GameObject* cameraObject = scene.createObject("Main Camera");
    cameraObject->setTag("MainCamera");
    cameraObject->transform().setPosition({0.0f, 14.0f, -30.0f});
    // Must follow setPosition, because the direction is worked out from where the camera stands.
    cameraObject->transform().lookAt({0.0f, 2.0f, 6.0f});
    Camera* camera = cameraObject->addComponent<Camera>();
    camera->setBackgroundColor(glm::vec4(sky, 1.0f));
    camera->setClipPlanes(0.3f, 400.0f);

    GameObject* sun = scene.createObject("Sun");
    sun->transform().setEulerAngles({50.0f, -35.0f, 0.0f});
    Light* light = sun->addComponent<Light>();
    light->setColor({1.0f, 0.95f, 0.85f});
    light->setIntensity(0.85f);

    addShape(scene, "Ground", Mesh::plane(), {0.0f, 0.0f, 40.0f}, {24.0f, 1.0f, 24.0f}, {0.40f, 0.58f, 0.32f, 1.0f});
    // Roads: a cross of dark strips just above the grass.
    const glm::vec4 asphalt(0.28f, 0.29f, 0.31f, 1.0f);
    // Centre lines at x = -32, -16, 0, 16 and 32.
    for (int i = -2; i <= 2; ++i) {
        addShape(scene, "Road", Mesh::box(), {static_cast<float>(i) * 16.0f, 0.02f, 40.0f}, {5.0f, 0.04f, 200.0f},
                 asphalt);
    }
    // Cross roads at z = -4, 12, up to 108. They lie 0.01 higher than the others so that the
    // surfaces do not flicker where they overlap.
    for (int j = 0; j < 8; ++j) {
        addShape(scene, "Road", Mesh::box(), {0.0f, 0.03f, static_cast<float>(j) * 16.0f - 4.0f}, {200.0f, 0.04f, 5.0f},
                 asphalt);
    }

    // Buildings between the roads, heights and colours from a fixed pseudo-random sequence.
    const std::array<glm::vec4, 5> walls = {glm::vec4(0.82f, 0.78f, 0.70f, 1.0f), glm::vec4(0.62f, 0.66f, 0.72f, 1.0f),
                                            glm::vec4(0.86f, 0.62f, 0.42f, 1.0f), glm::vec4(0.55f, 0.70f, 0.80f, 1.0f),
                                            glm::vec4(0.92f, 0.88f, 0.60f, 1.0f)};
    std::uint32_t seed = 7u;
    // Unsigned overflow wraps, which the sequence relies on. Fifteen bits give a value from 0 to
    // 1, both ends included; the first is 19564 / 32767, about 0.597, making the first building
    // about 8.37 high.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 16) & 0x7fffu) / 32767.0f;
    };
    // Block centres fall midway between roads, 8 units from each centre line.
    for (int bx = -3; bx < 3; ++bx) {
        for (int bz = 0; bz < 7; ++bz) {
            const float cx = static_cast<float>(bx) * 16.0f + 8.0f;
            const float cz = static_cast<float>(bz) * 16.0f + 4.0f;
            // Four buildings per block, one in each corner. Each reaches 2.8 + 2.3 = 5.1 from the
            // block centre, and the road edge is at 8 - 2.5 = 5.5.
            for (int k = 0; k < 4; ++k) {
                const float ox = (k % 2 == 0 ? -2.8f : 2.8f);
                const float oz = (k < 2 ? -2.8f : 2.8f);
                // Height, colour and roof each take one value in this order; an extra call to
                // next() would change every later building.
                const float h = 3.0f + next() * 9.0f;
                // The factor stays below 5 because next() can return exactly 1, which would
                // otherwise index past the last colour.
                const glm::vec4 colour = walls[static_cast<std::size_t>(next() * 4.99f)];
                GameObject* b =
                    addShape(scene, "Building", Mesh::box(), {cx + ox, h * 0.5f, cz + oz}, {4.6f, h, 4.6f}, colour);
                // Dividing by h cancels the building's vertical scale, keeping each roof box 0.8
                // high. For h = 8 its centre is at 4 + 8 * 0.55 = 8.4, so it rests on the top at
                // 8.
                if (next() > 0.6f) {
                    // A roof box in a darker tone on some buildings.
                    addShape(scene, "Roof", Mesh::box(), {0.0f, 0.5f + 0.4f / h, 0.0f}, {0.8f, 0.8f / h, 0.8f},
                             glm::vec4(glm::vec3(colour) * 0.6f, 1.0f), b);
                }
            }
        }
    }

    // Trees along the front road.
    for (int i = 0; i < 10; ++i) {
        const float x = -27.0f + static_cast<float>(i) * 6.0f;
        // Drops the trees at x = -3 and 3, leaving eight and a gap around the middle road.
        if (std::abs(x) < 4.0f) continue;
        addShape(scene, "Trunk", Mesh::cylinder(), {x, 0.8f, -9.0f}, {0.35f, 0.8f, 0.35f}, {0.45f, 0.32f, 0.20f, 1.0f});
        addShape(scene, "Crown", Mesh::sphere(), {x, 2.4f, -9.0f}, {2.2f, 2.2f, 2.2f}, {0.25f, 0.55f, 0.22f, 1.0f});
    }

    addShape(scene, "RedBox", Mesh::box(), {0.0f, 2.0f, -12.0f}, {4.0f, 4.0f, 4.0f}, {0.85f, 0.15f, 0.12f, 1.0f});
    // The heights treat a cylinder as two units tall and a cone as one: the tower ends at 6, where
    // its roof begins.
    addShape(scene, "Tower", Mesh::cylinder(), {-8.0f, 3.0f, -14.0f}, {2.0f, 3.0f, 2.0f}, {0.75f, 0.75f, 0.78f, 1.0f});
    addShape(scene, "TowerRoof", Mesh::cone(), {-8.0f, 7.0f, -14.0f}, {2.6f, 2.0f, 2.6f}, {0.30f, 0.35f, 0.65f, 1.0f});
    addShape(scene, "Ball", Mesh::sphere(), {8.0f, 1.5f, -14.0f}, {3.0f, 3.0f, 3.0f}, {0.95f, 0.80f, 0.20f, 1.0f});
    // A burning wreck on the right: fire with smoke rising from it.
    addShape(scene, "Wreck", Mesh::box(), {12.0f, 0.6f, -3.0f}, {3.0f, 1.2f, 2.0f}, {0.22f, 0.20f, 0.19f, 1.0f});
    GameObject* fire = scene.createObject("Fire");
    fire->transform().setPosition({12.0f, 1.2f, -3.0f});
    // Turns the emitter's forward axis straight up.
    fire->transform().setEulerAngles({-90.0f, 0.0f, 0.0f});
    ParticleSettings flames;
    flames.looping = true;
    // About 60 * 0.7 = 42 flames are alive at once, before randomness.
    flames.rateOverTime = 60.0f;
    flames.lifetime = 0.7f;
    flames.lifetimeRandomness = 0.4f;
    flames.startSpeed = 3.0f;
    flames.speedRandomness = 0.5f;
    flames.coneAngle = 15.0f;
    flames.radius = 0.8f;
    flames.startSize = 1.4f;
    flames.endSize = 0.4f;
    flames.startColor = {1.0f, 0.75f, 0.25f, 0.9f};
    flames.endColor = {0.9f, 0.2f, 0.05f, 0.0f};
    flames.blend = ParticleBlend::Additive;
    fire->addComponent<ParticleEmitter>(flames);
    GameObject* smoke = scene.createObject("Smoke");
    smoke->transform().setPosition({12.0f, 2.5f, -3.0f});
    smoke->transform().setEulerAngles({-90.0f, 0.0f, 0.0f});
    // Slower, longer-lived and growing, unlike the shrinking flames; about 14 * 3.5 = 49 puffs
    // overlap, and their alpha reaches zero so none vanishes abruptly.
    ParticleSettings puff;
    puff.looping = true;
    puff.rateOverTime = 14.0f;
    puff.lifetime = 3.5f;
    puff.lifetimeRandomness = 0.3f;
    puff.startSpeed = 2.2f;
    puff.coneAngle = 12.0f;
    puff.radius = 0.5f;
    puff.startSize = 1.2f;
    puff.endSize = 4.5f;
    puff.startColor = {0.25f, 0.24f, 0.23f, 0.75f};
    puff.endColor = {0.55f, 0.55f, 0.56f, 0.0f};
    puff.drag = 0.3f;
    smoke->addComponent<ParticleEmitter>(puff);

    addShape(scene, "Pill", Mesh::capsule(), {13.0f, 1.5f, -12.0f}, {1.2f, 1.5f, 1.2f}, {0.60f, 0.30f, 0.70f, 1.0f});
}

}  // namespace engine
