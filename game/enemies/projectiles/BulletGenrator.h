#pragma once
// One gun muzzle of the player dinosaur: fires the next bullet of the player's pool from its own
// position; the bullet homes on TargetPos for its first half second.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleEmitter.h"

class BulletGenrator : public engine::Component {
    ENGINE_COMPONENT(BulletGenrator)
public:
    // Index of the next player bullet, shared by every muzzle; never reset, so it carries over
    // from level to level.
    static inline int mb_ulletCount = 0;

    engine::Ref<engine::ParticleEmitter> FireeEffect;  // muzzle flash
    engine::Ref<engine::GameObject> TargetPos;         // homing target of this muzzle's bullets

    // Fires one pooled bullet; the argument is not used (the target is TargetPos).
    void shootBullet(engine::GameObject* target);

    // Turns the muzzle toward the dinosaur's aim point.
    void start() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);
};
