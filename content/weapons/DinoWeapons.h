#pragma once
// The weapon parts of a dinosaur model (gun muzzles with their flash, the flame nozzle with its
// fire) and the level's two bullet pools with the bullet, blast and blood effects. Header-only, so
// that the model builder and the scene builder can both use it whatever library they are in.
#include "content/Layers.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "game/dino/Dino_Obj.h"
#include "game/enemies/projectiles/BulletGenrator.h"
#include "game/enemies/projectiles/BulletType.h"
#include "game/enemies/projectiles/MyBullet.h"
#include "game/enemies/projectiles/RaycastShoot.h"

#include <string>
#include <string_view>

namespace content::weapons {

inline constexpr int kPlayerBulletLayer = 16;  // the player's bullets: never the player's own body
inline constexpr int kEnemyBulletLayer = 17;   // enemy bullets: never the enemies themselves
inline constexpr int kEnemyPoolSize = 24;      // bullets in the enemy pool (at least 22)
inline constexpr float kAimDistance = 120.0f;  // muzzle to its homing target: past 0.5 s of flight

// The first object named `name` at or below `root` (inactive ones too), or null.
inline engine::GameObject* findDescendant(engine::GameObject& root, std::string_view name) {
    if (root.name() == name) return &root;
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        if (engine::GameObject* found = findDescendant(*root.child(i), name)) return found;
    }
    return nullptr;
}

// A one-shot burst effect (plays when its object becomes active).
inline engine::ParticleEmitter* burstEffect(engine::GameObject& at, const std::string& name, const glm::vec4& from,
                                            const glm::vec4& to, int count, float size, float speed,
                                            engine::ParticleBlend blend) {
    engine::GameObject* o = engine::GameObject::create(name, &at);
    auto* fx = o->addComponent<engine::ParticleEmitter>();
    engine::ParticleSettings& s = fx->settings();
    s.duration = 0.3f;
    s.looping = false;
    s.playOnEnable = true;
    s.burstCount = count;
    s.rateOverTime = 0.0f;
    s.lifetime = 0.45f;
    s.lifetimeRandomness = 0.4f;
    s.startSpeed = speed;
    s.speedRandomness = 0.6f;
    s.shape = engine::ParticleShape::Sphere;
    s.startSize = size;
    s.endSize = size * 2.2f;
    s.startColor = from;
    s.endColor = to;
    s.drag = 2.0f;
    s.blend = blend;
    s.maxParticles = count * 2;
    return fx;
}

// Muzzle flash: a short cone of sparks along the muzzle's +Z, only when fired.
inline engine::ParticleEmitter* muzzleFlash(engine::GameObject& muzzle) {
    engine::ParticleEmitter* fx =
        burstEffect(muzzle, "FireeEffect", glm::vec4(1.0f, 0.95f, 0.55f, 1.0f), glm::vec4(1.0f, 0.4f, 0.05f, 0.0f), 10,
                    0.9f, 18.0f, engine::ParticleBlend::Additive);
    engine::ParticleSettings& s = fx->settings();
    s.shape = engine::ParticleShape::Cone;
    s.coneAngle = 14.0f;
    s.lifetime = 0.12f;
    s.playOnEnable = false;
    return fx;
}

// Flame jet: a 2 s stream of fire along the nozzle's +Z, only when fired.
inline engine::ParticleEmitter* flameJet(engine::GameObject& nozzle) {
    engine::GameObject* o = engine::GameObject::create("FireeEffect", &nozzle);
    auto* fx = o->addComponent<engine::ParticleEmitter>();
    engine::ParticleSettings& s = fx->settings();
    s.duration = 1.6f;
    s.looping = false;
    s.playOnEnable = false;
    s.burstCount = 8;
    s.rateOverTime = 90.0f;
    s.lifetime = 0.9f;
    s.lifetimeRandomness = 0.3f;
    s.startSpeed = 45.0f;
    s.speedRandomness = 0.3f;
    s.shape = engine::ParticleShape::Cone;
    s.coneAngle = 9.0f;
    s.startSize = 1.2f;
    s.endSize = 6.0f;
    s.startColor = glm::vec4(1.0f, 0.85f, 0.3f, 1.0f);
    s.endColor = glm::vec4(0.9f, 0.15f, 0.02f, 0.0f);
    s.gravity = -0.3f;
    s.drag = 0.6f;
    s.blend = engine::ParticleBlend::Additive;
    s.maxParticles = 220;
    return fx;
}

// Adds the working weapon parts to a built dinosaur model: a BulletGenrator on each muzzle
// ("Muzzle_L", "Muzzle_R") homing on a point ahead of it, and a flame nozzle with a RaycastShoot
// at the tip of the flamer. Both are listed in the model's Dino_Obj.
inline void addDinoWeapons(engine::GameObject& model) {
    auto* dino = model.getComponent<Dino_Obj>();
    if (!dino) {
        engine::logWarn("weapons", "{} has no Dino_Obj; no weapons added", model.name());
        return;
    }
    for (const char* name : {"Muzzle_L", "Muzzle_R"}) {
        engine::GameObject* muzzle = findDescendant(model, name);
        if (!muzzle) {
            engine::logWarn("weapons", "{} has no {}; that gun does not fire", model.name(), name);
            continue;
        }
        auto* gun = muzzle->addComponent<BulletGenrator>();
        gun->FireeEffect = muzzleFlash(*muzzle);
        engine::GameObject* aim = engine::GameObject::create(std::string(name) + "_Target", muzzle);
        aim->transform().setLocalPosition(glm::vec3(0.0f, 0.0f, kAimDistance));
        gun->TargetPos = aim;
        dino->ShootPoint.emplace_back(gun);
    }
    engine::GameObject* flamer = dino->mg_Flammer.get();
    if (!flamer) {
        engine::logWarn("weapons", "{} has no flamer; no flame nozzle", model.name());
        return;
    }
    engine::GameObject* tip = findDescendant(*flamer, "Pilot");
    engine::GameObject* nozzle = engine::GameObject::create("FlameNozzle", tip ? tip : flamer);
    auto* ray = nozzle->addComponent<RaycastShoot>();
    ray->FireeEffect = flameJet(*nozzle);
    ray->RayLayerMask = static_cast<int>(engine::PhysicsWorld::kAllLayers & ~(1u << layers::kPlayer) &
                                         ~(1u << kPlayerBulletLayer) & ~(1u << kEnemyBulletLayer));
    dino->scr_raycast.emplace_back(ray);
}

// One pooled bullet: a glowing tracer with a trigger box along its flight and two impact effects.
inline engine::GameObject* makeBullet(engine::GameObject& pool, int index, int layer, const glm::vec3& glow) {
    engine::GameObject* b = engine::GameObject::create("Bullet_" + std::to_string(index), &pool);
    b->setLayer(layer);
    auto* body = b->addComponent<engine::Rigidbody>();
    body->setMass(0.1f);
    body->setUseGravity(false);
    body->setFreezeRotation(true, true, true);
    auto* box = b->addComponent<engine::BoxCollider>(glm::vec3(1.6f, 1.6f, 5.0f));
    box->setIsTrigger(true);
    auto* bullet = b->addComponent<MyBullet>();
    engine::GameObject* tracer = engine::GameObject::create("Tracer", b);
    tracer->transform().setLocalEulerAngles(glm::vec3(90.0f, 0.0f, 0.0f));
    tracer->transform().setLocalScale(glm::vec3(0.45f, 2.6f, 0.45f));
    engine::Material m;
    m.color = glm::vec4(glow, 1.0f);
    m.emissive = glow;
    m.unlit = true;
    tracer->addComponent<engine::MeshRenderer>(engine::Mesh::capsule(), m);
    engine::ParticleEmitter* blast =
        burstEffect(*b, "ExploPtcl", glm::vec4(1.0f, 0.8f, 0.3f, 1.0f), glm::vec4(0.35f, 0.3f, 0.28f, 0.0f), 18, 1.6f,
                    14.0f, engine::ParticleBlend::Additive);
    blast->gameObject().setActive(false);
    bullet->ExploPtcl = &blast->gameObject();
    engine::ParticleEmitter* blood =
        burstEffect(*b, "BloodParticle", glm::vec4(0.75f, 0.02f, 0.02f, 1.0f), glm::vec4(0.35f, 0.0f, 0.0f, 0.0f), 16,
                    1.2f, 10.0f, engine::ParticleBlend::Alpha);
    blood->gameObject().setActive(false);
    bullet->BloodParticle = &blood->gameObject();
    b->setActive(false);
    return b;
}

// The level's bullet pools under one object carrying the BulletType: "AllBullets" (48 player
// bullets) and "AllBullets_Ai" (enemy bullets), built once; also keeps each pool's bullets off
// their own side and off each other.
inline BulletType* buildBulletPools(engine::GameObject& parent) {
    using engine::Physics;
    for (int bulletLayer : {kPlayerBulletLayer, kEnemyBulletLayer}) {
        for (int other : {kPlayerBulletLayer, kEnemyBulletLayer, layers::kUi, layers::kMapIcons, layers::kHit}) {
            Physics::setLayerCollision(bulletLayer, other, false);
        }
    }
    Physics::setLayerCollision(kPlayerBulletLayer, layers::kPlayer, false);
    Physics::setLayerCollision(kEnemyBulletLayer, layers::kEnemies, false);

    engine::GameObject* root = engine::GameObject::create("BulletPools", &parent);
    auto* pools = root->addComponent<BulletType>();
    engine::GameObject* player = engine::GameObject::create("AllBullets", root);
    for (int i = 0; i < BulletType::kPlayerPoolSize; ++i) {
        makeBullet(*player, i, kPlayerBulletLayer, glm::vec3(1.0f, 0.85f, 0.2f));
    }
    engine::GameObject* enemy = engine::GameObject::create("AllBullets_Ai", root);
    for (int i = 0; i < kEnemyPoolSize; ++i) makeBullet(*enemy, i, kEnemyBulletLayer, glm::vec3(1.0f, 0.3f, 0.2f));
    pools->AllBullets = player;
    pools->AllBullets_Ai = enemy;
    return pools;
}

}  // namespace content::weapons
