#pragma once
// A foot soldier (tag "Soldier"). This holds its health and death credit; the chase and rifle
// fire join it with the rest of the opposition.
#include "engine/core/Component.h"
#include "game/enemies/DamageReceiver.h"

class SoldierController : public engine::Component, public DamageReceiver {
    ENGINE_COMPONENT(SoldierController)
public:
    float MainHealth = 100.0f;
    float personHealth = 100.0f;
    bool Is_Killed = false;

    // Damage from bullets (0 stands for the dinosaur's MakeDamage), contact (100) and blasts.
    void RecieveDamage(int mdamage);
    // A weapon hit: its damage (whole points) through RecieveDamage.
    void ReceiveHit(const Hit& hit) override { RecieveDamage(static_cast<int>(hit.damage)); }

    void reflect(engine::FieldVisitor& v) override;
};
