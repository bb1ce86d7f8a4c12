#pragma once
// One flame nozzle of the player dinosaur: keeps facing the dinosaur's aim point and, per pulse,
// casts a 250-unit ray that burns rival dinosaurs (50 damage) and nothing else.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleEmitter.h"

class RaycastShoot : public engine::Component {
    ENGINE_COMPONENT(RaycastShoot)
public:
    static constexpr float kRange = 250.0f;  // units the flame reaches
    static constexpr float kDamage = 50.0f;  // handed to the rival's damage receiver

    engine::Ref<engine::ParticleEmitter> FireeEffect;  // flame effect
    engine::RaycastHit hit;                            // the last ray hit
    engine::Ref<engine::GameObject> hitObject;         // the object of the last ray hit (console: hit)
    // Layers the flame ray can hit (the player's own colliders are left out by the set-up).
    int RayLayerMask = -1;

    // One flame pulse.
    void Shoot_Ray();
    // Stops the flame effect.
    void Stop_Ray();

    void update() override;
    void reflect(engine::FieldVisitor& v) override;
};
