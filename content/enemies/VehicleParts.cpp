/*
 * Assembles the reusable pieces of vehicles, guns and props out of coloured primitives and
 * particle settings. Objects start in node(), which places a child and gives it its parent's
 * layer; part() adds a mesh to that, and the larger helpers combine the two. Much is built
 * switched off: loose parts wait with body and collider disabled, the blast waits inactive, and
 * the muzzle flash waits to be played. The order matters, because layers are copied or set only on
 * objects that exist at that moment.
 */
#include "content/enemies/VehicleParts.h"

#include "content/Layers.h"
#include "content/enemies/FaceCamera.h"
#include "engine/audio/AudioSynth.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/ApplyForce_obj.h"

namespace content::vehicles {

using engine::GameObject;

// The layer is copied once, at creation, so a parent needs its final layer before children are
// hung on it.
GameObject* node(GameObject& parent, const std::string& name, const glm::vec3& position, const glm::vec3& eulerDeg) {
    GameObject* go = GameObject::create(name, &parent);
    go->transform().setLocalPosition(position);
    go->transform().setLocalEulerAngles(eulerDeg);
    go->setLayer(parent.layer());
    return go;
}

// The scale goes on the part itself, so anything hung under it would be stretched too. Groups that
// hold several parts hang under a plain node() instead.
GameObject* part(GameObject& parent, const std::string& name, std::shared_ptr<const engine::Mesh> mesh,
                 const glm::vec3& position, const glm::vec3& scale, const glm::vec3& color, const glm::vec3& eulerDeg,
                 const glm::vec3& emissive) {
    GameObject* go = node(parent, name, position, eulerDeg);
    go->transform().setLocalScale(scale);
    engine::Material m;
    m.color = glm::vec4(color, 1.0f);
    m.emissive = emissive;
    go->addComponent<engine::MeshRenderer>(std::move(mesh), m);
    return go;
}

GameObject* flatPart(GameObject& parent, const std::string& name, std::shared_ptr<const engine::Mesh> mesh,
                     const glm::vec3& position, const glm::vec3& scale, const glm::vec3& color,
                     const glm::vec3& eulerDeg) {
    GameObject* go = part(parent, name, std::move(mesh), position, scale, color, eulerDeg);
    go->getComponent<engine::MeshRenderer>()->material().unlit = true;
    return go;
}

// With width 9 the bar is 1.08 high (0.12 of the width) and the back is 9.5 by 1.48, a dark rim on
// all sides. With width 3.6 the same rule gives 0.43, so the floor of 0.7 applies. The pivot lies
// at x = -4.5 and the fill is centred 4.5 to its right, so a pivot scale of 0.5 in x leaves the
// fill from -4.5 to 0.
GameObject* healthBar(GameObject& root, float height, float width, const glm::vec3& fill) {
    GameObject* frame = node(root, "HealthBarFrame", glm::vec3(0.0f, height, 0.0f));
    frame->addComponent<FaceCamera>();
    const float h = std::max(0.7f, width * 0.12f);
    flatPart(*frame, "Back", engine::Mesh::box(), glm::vec3(0.0f), glm::vec3(width + 0.5f, h + 0.4f, 0.1f),
             glm::vec3(0.04f, 0.04f, 0.05f));
    // The fill sits in front of the back (the frame's -Z faces the camera); the enemy sets its depth.
    GameObject* pivot = node(*frame, "HealthBar", glm::vec3(-width * 0.5f, 0.0f, -0.1f));
    flatPart(*pivot, "Fill", engine::Mesh::box(), glm::vec3(width * 0.5f, 0.0f, 0.0f), glm::vec3(width, h, 0.1f), fill);
    return pivot;
}

Muzzle muzzle(GameObject& parent, const glm::vec3& position, float size, engine::AudioClipPtr sound, float pitch) {
    Muzzle m;
    m.point = node(parent, "FirePoint", position);
    GameObject* flashObj = node(*m.point, "MuzzleFlash");
    engine::ParticleSettings s;
    s.duration = 0.12f;
    s.looping = false;
    s.playOnEnable = false;
    // Few, large particles: the flash reads as well and costs far less to fill in.
    s.burstCount = 10;
    s.rateOverTime = 0.0f;
    s.lifetime = 0.22f;
    s.lifetimeRandomness = 0.3f;
    s.startSpeed = 10.0f * size;
    s.speedRandomness = 0.5f;
    s.coneAngle = 22.0f;
    s.startSize = 2.6f * size;
    s.endSize = 0.8f * size;
    s.startColor = {1.0f, 0.92f, 0.45f, 1.0f};
    s.endColor = {1.0f, 0.3f, 0.05f, 0.0f};
    s.blend = engine::ParticleBlend::Additive;
    s.maxParticles = 16;
    m.flash = flashObj->addComponent<engine::ParticleEmitter>(s);
    if (sound) {
        m.report = m.point->addComponent<engine::AudioSource>();
        m.report->setClip(std::move(sound));
        m.report->setPitch(pitch);
        m.report->setVolume(0.45f);
    }
    return m;
}

void setLayerDeep(GameObject& o, int layer) {
    o.setLayer(layer);
    for (std::size_t i = 0; i < o.childCount(); ++i) setLayerDeep(*o.child(i), layer);
}

// Call this once the part has all its children: the layer change reaches only those already there.
// Whoever throws the part must enable the collider as well as the returned body.
engine::Rigidbody* loosen(GameObject& part, float mass, const glm::vec3& size, const glm::vec3& center) {
    auto* body = part.addComponent<engine::Rigidbody>();
    body->setMass(mass);
    body->setIsKinematic(true);
    // Off until the part is thrown: a turning turret costs the physics nothing while it is on.
    body->setEnabled(false);
    part.addComponent<engine::BoxCollider>(size, center)->setEnabled(false);
    setLayerDeep(part, layers::kHit);
    return body;
}

// Turning -90 degrees about X takes the local +Z to +Y, which is world up as long as the parent
// stands upright.
engine::ParticleEmitter* emitterUp(GameObject& parent, const std::string& name,
                                   const engine::ParticleSettings& settings, const glm::vec3& position) {
    GameObject* go = node(parent, name, position, glm::vec3(-90.0f, 0.0f, 0.0f));
    return go->addComponent<engine::ParticleEmitter>(settings);
}

// Particles grow from half of `size` to the full `size`. The cap leaves four spare above the
// burst, so a caller that adds a steady rate must raise maxParticles itself.
engine::ParticleSettings burstSettings(int count, float size, float speed, const glm::vec4& from, const glm::vec4& to,
                                       float lifetime, engine::ParticleBlend blend) {
    engine::ParticleSettings s;
    s.duration = 0.3f;
    s.looping = false;
    s.playOnEnable = true;
    s.burstCount = count;
    s.rateOverTime = 0.0f;
    s.lifetime = lifetime;
    s.lifetimeRandomness = 0.4f;
    s.startSpeed = speed;
    s.speedRandomness = 0.6f;
    s.shape = engine::ParticleShape::Sphere;
    s.radius = size * 0.15f;
    s.startSize = size * 0.5f;
    s.endSize = size;
    s.startColor = from;
    s.endColor = to;
    s.drag = 1.5f;
    s.blend = blend;
    s.maxParticles = count + 4;
    return s;
}

// The fireball must stay the first child, since the statue recolours it through child(0).
// `position` is in the root's own units and is not corrected by `partScale`.
GameObject* blastEffect(GameObject& root, const glm::vec3& position, float size, const glm::vec3& debris, int pieces,
                        float partScale) {
    GameObject* blast = node(root, "BlastEffect", position);
    GameObject* fireball = node(*blast, "Fireball");
    fireball->addComponent<engine::ParticleEmitter>(burstSettings(24, size, size * 1.6f, {1.0f, 0.82f, 0.35f, 1.0f},
                                                                  {0.9f, 0.2f, 0.04f, 0.0f}, 0.8f,
                                                                  engine::ParticleBlend::Additive));
    GameObject* sparks = node(*blast, "Sparks");
    engine::ParticleSettings spark = burstSettings(20, size * 0.12f, size * 3.0f, {1.0f, 0.95f, 0.6f, 1.0f},
                                                   {1.0f, 0.5f, 0.1f, 0.0f}, 0.9f, engine::ParticleBlend::Additive);
    // Full gravity and little drag let the sparks arc out and fall, while the fireball slows down
    // in place.
    spark.gravity = 1.0f;
    spark.drag = 0.4f;
    sparks->addComponent<engine::ParticleEmitter>(spark);
    // Smoke climbs for a few seconds after the flash and thins out.
    engine::ParticleSettings smoke;
    // The burst of 4 and 6 a second for 3.5 seconds come to about 25 puffs, under the cap of 30.
    smoke.duration = 3.5f;
    smoke.looping = false;
    smoke.playOnEnable = true;
    smoke.burstCount = 4;
    smoke.rateOverTime = 6.0f;
    smoke.lifetime = 2.6f;
    smoke.lifetimeRandomness = 0.3f;
    smoke.startSpeed = size * 0.5f;
    smoke.speedRandomness = 0.4f;
    smoke.coneAngle = 18.0f;
    smoke.radius = size * 0.2f;
    smoke.startSize = size * 0.4f;
    smoke.endSize = size * 1.1f;
    smoke.startColor = {0.18f, 0.17f, 0.16f, 0.8f};
    smoke.endColor = {0.5f, 0.5f, 0.5f, 0.0f};
    smoke.gravity = -0.05f;
    smoke.drag = 0.3f;
    smoke.maxParticles = 30;
    emitterUp(*blast, "Smoke", smoke, glm::vec3(0.0f));
    for (int i = 0; i < pieces; ++i) {
        const float f = static_cast<float>(i);
        // Steps of 2.1 radians (about 120 degrees) spread three pieces around the centre; a fourth
        // comes back over the first, 1.2 higher. The width shrinks by 0.2 a piece and would reach
        // zero at index 7, so keep `pieces` at seven or fewer.
        const glm::vec3 at(std::sin(f * 2.1f) * 1.2f, 0.6f + 0.4f * f, std::cos(f * 2.1f) * 1.2f);
        const glm::vec3 dims = glm::vec3(1.4f - 0.2f * f, 0.5f + 0.15f * f, 1.0f) * partScale;
        GameObject* piece = part(*blast, "Debris", engine::Mesh::box(), at * partScale, dims, debris,
                                 glm::vec3(20.0f * f, 35.0f * f, 10.0f * f));
        // Heavier pieces fly lower and nearer: the same push makes a spread.
        auto* body = piece->addComponent<engine::Rigidbody>();
        body->setMass(1.0f + 0.6f * f);
        // A unit box is enough, as the piece's own scale already holds its dimensions.
        piece->addComponent<engine::BoxCollider>(glm::vec3(1.0f));
        piece->addComponent<ApplyForce_obj>();
        piece->setLayer(layers::kHit);
    }
    auto* boom = blast->addComponent<engine::AudioSource>();
    static const engine::AudioClipPtr kBoom = engine::AudioSynth::blast();
    boom->setClip(kBoom);
    boom->setPlayOnAwake(true);
    boom->setVolume(0.8f);
    // Emitters and sound are set to start on their own, so activating this object is all it takes
    // to set off the blast.
    blast->setActive(false);
    return blast;
}

}  // namespace content::vehicles
