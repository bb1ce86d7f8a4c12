/*
 * Looks for the state machine through the object's children and for the agent on the object
 * itself, then refills the health, so values set earlier in these three fields are overwritten at
 * start.
 */
#include "game/world/AnimalBehavior.h"

void AnimalBehavior::start() {
    m_Animator = gameObject().getComponentInChildren<engine::StateMachine>(true);
    m_Agent = getComponent<engine::NavAgent>();
    mf_CurrentHealth = mf_MainHealth;
}

void AnimalBehavior::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("m_AnimState", m_AnimState);
    v.field("m_Animator", m_Animator);
    v.field("m_Agent", m_Agent);
    v.field("mf_MainHealth", mf_MainHealth);
    v.field("mf_CurrentHealth", mf_CurrentHealth);
    v.field("mg_HealthBar", mg_HealthBar);
    v.field("mg_EnemyMarker", mg_EnemyMarker);
    v.field("mb_WithGuns", mb_WithGuns);
}
