#pragma once
// A rival dinosaur of the battle area. This holds what the level needs of it so far: its health
// and its enemy marker; the chase, bite and guns join it with the rest of the battle phase.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class AttackDino : public engine::Component {
    ENGINE_COMPONENT(AttackDino)
public:
    float mf_MainHealth = 100.0f;
    float mf_Health = 100.0f;
    engine::Ref<engine::GameObject> mg_EnemyPoint;  // enemy marker, hidden until the battle starts
    bool Is_Dead = false;

    // Shows the enemy marker (the player entered the battle area).
    void Set_EnemyPoit();
    // Player bullets pass 10, the flame ray 50; the dinosaur loses half of it.
    void ApplyDamage(float val);

    void start() override;
    void reflect(engine::FieldVisitor& v) override;
};
