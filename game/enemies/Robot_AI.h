#pragma once
// A walking robot (tag "Robot"). This holds its health and death credit; its gun and chase join it
// with the rest of the opposition.
#include "engine/core/Component.h"
#include "game/enemies/DamageReceiver.h"

class Robot_AI : public engine::Component, public DamageReceiver {
    ENGINE_COMPONENT(Robot_AI)
public:
    float TankMainHealth = 100.0f;
    float TankHealth = 100.0f;
    bool IsBlasted = false;
    int force_obj = 50;

    // Damage from bullets (1), the dinosaur's contact (101); 0 stands for the dinosaur's MakeDamage.
    void RecieveDamage(int damge);
    // A weapon hit: its damage (whole points) through RecieveDamage.
    void ReceiveHit(const Hit& hit) override { RecieveDamage(static_cast<int>(hit.damage)); }

    void start() override { TankHealth = TankMainHealth; }
    void reflect(engine::FieldVisitor& v) override;
};
