#pragma once
// What the player's weapons call on whatever they hit: bullets (MyBullet), the flame ray
// (RaycastShoot) and blasts find the receiver on the object they touched and hand it a Hit. Enemy
// components implement it next to engine::Component; each turns a hit into its own damage rule.
#include "engine/core/GameObject.h"

enum class HitSource { Bullet, Flame, Blast };

struct Hit {
    HitSource source = HitSource::Bullet;
    float damage = 0.0f;                 // health points; each receiver says what 0 means for it
    engine::GameObject* from = nullptr;  // the bullet, nozzle or blast (may be null)
};

class DamageReceiver {
public:
    virtual ~DamageReceiver() = default;
    // Called on the main thread from the weapon's hit handler; may destroy or deactivate the enemy.
    virtual void ReceiveHit(const Hit& hit) = 0;

    // The first live component of `object` that receives damage, or null.
    static DamageReceiver* on(engine::GameObject& object);
    // The same on `object` or its nearest parent that has one (hit colliders sit on body parts).
    static DamageReceiver* inParent(engine::GameObject& object);
};
