#include "content/enemies/TroopParts.h"

#include "content/Layers.h"
#include "content/enemies/FaceCamera.h"
#include "engine/audio/AudioSynth.h"
#include "engine/render/MeshRenderer.h"

namespace content::troops {

using engine::GameObject;

GameObject* pivot(GameObject& parent, const std::string& name, const glm::vec3& position, const glm::vec3& eulerDeg) {
    GameObject* go = GameObject::create(name, &parent);
    go->setLayer(parent.layer());
    go->transform().setLocalPosition(position);
    go->transform().setLocalEulerAngles(eulerDeg);
    return go;
}

GameObject* part(GameObject& parent, const std::string& name, std::shared_ptr<const engine::Mesh> mesh,
                 const glm::vec3& position, const glm::vec3& scale, const glm::vec3& color, const glm::vec3& eulerDeg,
                 const glm::vec3& emissive) {
    GameObject* go = pivot(parent, name, position, eulerDeg);
    go->transform().setLocalScale(scale);
    engine::Material m;
    m.color = glm::vec4(color, 1.0f);
    m.emissive = emissive;
    go->addComponent<engine::MeshRenderer>(std::move(mesh), m);
    return go;
}

GameObject* box(GameObject& parent, const std::string& name, const glm::vec3& position, const glm::vec3& size,
                const glm::vec3& color, const glm::vec3& eulerDeg) {
    return part(parent, name, engine::Mesh::box(), position, size, color, eulerDeg);
}

engine::ParticleEmitter* muzzleFlash(GameObject& parent, const std::string& name, const glm::vec3& position,
                                     float size) {
    GameObject* go = pivot(parent, name, position);
    engine::ParticleSettings s;
    s.duration = 0.1f;
    s.looping = false;
    s.playOnEnable = false;
    s.burstCount = 12;
    s.rateOverTime = 0.0f;
    s.lifetime = 0.16f;
    s.lifetimeRandomness = 0.3f;
    s.startSpeed = size * 9.0f;
    s.speedRandomness = 0.5f;
    s.coneAngle = 14.0f;
    s.startSize = size;
    s.endSize = size * 0.2f;
    s.startColor = {1.0f, 0.9f, 0.45f, 1.0f};
    s.endColor = {1.0f, 0.3f, 0.05f, 0.0f};
    s.blend = engine::ParticleBlend::Additive;
    s.maxParticles = 40;
    return go->addComponent<engine::ParticleEmitter>(s);
}

GameObject* blast(GameObject& parent, const std::string& name, const glm::vec3& position, float size) {
    GameObject* go = pivot(parent, name, position);
    engine::ParticleSettings fire;
    fire.duration = 0.3f;
    fire.looping = false;
    fire.burstCount = 48;
    fire.rateOverTime = 30.0f;
    fire.lifetime = 0.8f;
    fire.lifetimeRandomness = 0.4f;
    fire.startSpeed = size * 1.6f;
    fire.speedRandomness = 0.6f;
    fire.shape = engine::ParticleShape::Sphere;
    fire.radius = size * 0.15f;
    fire.startSize = size * 0.55f;
    fire.endSize = size * 1.0f;
    fire.startColor = {1.0f, 0.85f, 0.35f, 1.0f};
    fire.endColor = {0.9f, 0.2f, 0.05f, 0.0f};
    fire.drag = 2.0f;
    fire.blend = engine::ParticleBlend::Additive;
    fire.maxParticles = 80;
    go->addComponent<engine::ParticleEmitter>(fire);

    engine::ParticleSettings smoke;
    smoke.duration = 1.2f;
    smoke.looping = false;
    smoke.burstCount = 8;
    smoke.rateOverTime = 14.0f;
    smoke.lifetime = 2.4f;
    smoke.lifetimeRandomness = 0.3f;
    smoke.startSpeed = size * 0.5f;
    smoke.speedRandomness = 0.5f;
    smoke.shape = engine::ParticleShape::Sphere;
    smoke.radius = size * 0.2f;
    smoke.startSize = size * 0.5f;
    smoke.endSize = size * 1.4f;
    smoke.startColor = {0.18f, 0.17f, 0.16f, 0.8f};
    smoke.endColor = {0.45f, 0.45f, 0.45f, 0.0f};
    smoke.gravity = -0.08f;
    smoke.drag = 0.8f;
    smoke.maxParticles = 40;
    pivot(*go, "Smoke")->addComponent<engine::ParticleEmitter>(smoke);

    engine::ParticleSettings sparks;
    sparks.duration = 0.2f;
    sparks.looping = false;
    sparks.burstCount = 24;
    sparks.rateOverTime = 0.0f;
    sparks.lifetime = 1.0f;
    sparks.lifetimeRandomness = 0.5f;
    sparks.startSpeed = size * 3.0f;
    sparks.speedRandomness = 0.5f;
    sparks.shape = engine::ParticleShape::Sphere;
    sparks.startSize = size * 0.08f;
    sparks.endSize = size * 0.04f;
    sparks.startColor = {1.0f, 0.7f, 0.3f, 1.0f};
    sparks.endColor = {0.3f, 0.1f, 0.05f, 0.0f};
    sparks.gravity = 1.5f;
    sparks.blend = engine::ParticleBlend::Additive;
    sparks.maxParticles = 30;
    pivot(*go, "Sparks")->addComponent<engine::ParticleEmitter>(sparks);

    sound(*go, "BlastSound", "blast", 0.8f, true);
    go->setActive(false);
    return go;
}

GameObject* blood(GameObject& parent, const std::string& name, const glm::vec3& position) {
    GameObject* go = pivot(parent, name, position);
    engine::ParticleSettings s;
    s.duration = 0.2f;
    s.looping = false;
    s.burstCount = 30;
    s.rateOverTime = 0.0f;
    s.lifetime = 0.7f;
    s.lifetimeRandomness = 0.4f;
    s.startSpeed = 5.0f;
    s.speedRandomness = 0.6f;
    s.shape = engine::ParticleShape::Sphere;
    s.radius = 0.3f;
    s.startSize = 0.45f;
    s.endSize = 0.15f;
    s.startColor = {0.75f, 0.02f, 0.02f, 1.0f};
    s.endColor = {0.35f, 0.0f, 0.0f, 0.0f};
    s.gravity = 1.2f;
    s.maxParticles = 40;
    pivot(*go, "Spray", {0.0f, 1.2f, 0.0f})->addComponent<engine::ParticleEmitter>(s);
    part(*go, "Pool", engine::Mesh::cylinder(), {0.0f, 0.03f, -0.6f}, {2.4f, 0.02f, 2.0f}, {0.45f, 0.02f, 0.02f});
    go->setActive(false);
    return go;
}

HealthBar healthBar(GameObject& root, const glm::vec3& position, float width, float height, float fillScale) {
    HealthBar bar;
    bar.frame = pivot(root, "HealthBarFrame", position);
    bar.frame->addComponent<FaceCamera>();
    engine::Material back;
    back.color = {0.06f, 0.06f, 0.07f, 1.0f};
    back.unlit = true;
    GameObject* b = pivot(*bar.frame, "Back");
    b->transform().setLocalScale({width + height * 0.35f, height * 1.35f, 0.04f});
    b->addComponent<engine::MeshRenderer>(engine::Mesh::box(), back);
    bar.fill = pivot(*bar.frame, "HealthBar", {-width * 0.5f, 0.0f, -0.06f});
    bar.fill->transform().setLocalScale({1.0f, fillScale, fillScale});
    engine::Material red;
    red.color = {0.95f, 0.16f, 0.1f, 1.0f};
    red.unlit = true;
    GameObject* f = pivot(*bar.fill, "Fill", {width * 0.5f, 0.0f, 0.0f});
    f->transform().setLocalScale({width, height, 0.04f});
    f->addComponent<engine::MeshRenderer>(engine::Mesh::box(), red);
    return bar;
}

GameObject* mapIcon(GameObject& root, const std::string& name, float height, float size, const glm::vec3& color) {
    GameObject* icon = GameObject::create(name, &root);
    icon->setLayer(layers::kMapIcons);
    icon->transform().setLocalPosition({0.0f, height, 0.0f});
    icon->transform().setLocalScale({size, 0.2f, size});
    engine::Material m;
    m.color = glm::vec4(color, 1.0f);
    m.unlit = true;
    icon->addComponent<engine::MeshRenderer>(engine::Mesh::cylinder(), m);
    return icon;
}

engine::AudioSource* sound(GameObject& parent, const std::string& name, const char* clip, float volume,
                           bool playOnShow) {
    GameObject* go = pivot(parent, name);
    auto* source = go->addComponent<engine::AudioSource>();
    source->setClip(engine::AudioSynth::byName(clip));
    source->setVolume(volume);
    source->setPlayOnAwake(playOnShow);
    return source;
}

}  // namespace content::troops
