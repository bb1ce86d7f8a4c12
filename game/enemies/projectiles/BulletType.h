#pragma once
// The level's two fixed bullet pools (the player's guns and all enemies) and the fire controls of
// the player dinosaur: the gun button fires a volley from every muzzle at once and then every
// 0.2 s while held; the flamer button sends a flame pulse at once and then every 2 s while held.
// Nothing here creates or destroys a bullet: the pools are built once with the level.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

class BulletType : public engine::Component {
    ENGINE_COMPONENT(BulletType)
public:
    // Bullets in the player's pool (children 0..47 of AllBullets) and the least the enemy pool holds.
    static constexpr int kPlayerPoolSize = 48;
    static constexpr int kEnemyPoolMin = 22;

    // The level's pools, published on its first frame.
    static inline BulletType* mee = nullptr;

    engine::Ref<engine::GameObject> AllBullets;     // player pool: at least 48 children, each a MyBullet
    engine::Ref<engine::GameObject> AllBullets_Ai;  // enemy pool: at least 22 children, each a MyBullet
    engine::Ref<engine::AudioSource> Sound_Bullet;  // once per volley and per flame pulse
    bool CanShoot = false;                          // the gun button is held
    bool CanFlame = false;                          // the flamer button is held

    // Gun button pressed / released.
    void StartShooting();
    void StopShooting();
    // Flamer button pressed / released.
    void StartShootFlame();
    void StopShootFlame();
    // One volley: every muzzle of the active dinosaur model fires one bullet.
    void ShootFromDino();
    // One flame pulse from every nozzle of the active dinosaur model.
    void ShootFlameFromDino();

    void start() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);

private:
    engine::Routine gunLoop();
    engine::Routine flameLoop();
};
