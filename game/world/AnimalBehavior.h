#pragma once
// An animal's state for its animation: the clip state, the state machine and agent it drives, its
// health (both values equal at the level start), the health bar and enemy marker objects and whether
// it wears guns. It holds the data only; no behaviour reads or changes it on its own.
#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"

class AnimalBehavior : public engine::Component {
    ENGINE_COMPONENT(AnimalBehavior)
public:
    enum class AnimState { Idle = 0, Walk = 1, Run = 2, Attack = 3, Died = 4 };

    AnimState m_AnimState = AnimState::Idle;
    engine::Ref<engine::StateMachine> m_Animator;  // taken when the level starts
    engine::Ref<engine::NavAgent> m_Agent;         // taken when the level starts
    float mf_MainHealth = 100.0f;
    float mf_CurrentHealth = 100.0f;
    engine::Ref<engine::GameObject> mg_HealthBar;
    engine::Ref<engine::GameObject> mg_EnemyMarker;
    bool mb_WithGuns = false;

    void start() override;
    void reflect(engine::FieldVisitor& v) override;
};
