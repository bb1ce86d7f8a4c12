#pragma once
// One pooled bullet. It flies along its +Z at `speed` (homing on `Trans` for the first half
// second), returns to its pool after `range` units, and on hitting something applies the hit
// rules by the other object's tag: military units and rival dinosaurs take damage, anything else
// is scored through the dinosaur's collision classification with this bullet as the scorer.
// A bullet never publishes itself as the main collider.
#include "engine/core/GameObject.h"
#include "game/dino/DinoCollider.h"

class MyBullet : public DinoCollider {
    ENGINE_COMPONENT(MyBullet)
public:
    float speed = 200.0f;                           // units per second
    float range = 350.0f;                           // units flown before the bullet returns to its pool
    float dist = 0.0f;                              // units flown since launch
    bool canMove = false;                           // in flight (set by whoever launches it)
    engine::Ref<engine::GameObject> ExploPtcl;      // impact effect on anything but a rival dinosaur
    engine::Ref<engine::GameObject> BloodParticle;  // impact effect on a rival dinosaur
    engine::Ref<engine::GameObject> Trans;          // homing target (may be empty)
    bool _islookat = false;                         // homing is on

    // Back into the pool: at rest at the pool object, effects hidden, inactive.
    void resetobj();
    // The hit rules for an object that entered the bullet.
    void HitObject(engine::GameObject& other);

    void onEnable() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void reflect(engine::FieldVisitor& v) override;

protected:
    bool isMainCollider() const override { return false; }

private:
    void EndLookAt();
};
