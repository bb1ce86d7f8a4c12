#include "game/enemies/AttackDino.h"

#include "game/dino/DinoCollider.h"
#include "game/level/CityTaskScript.h"

void AttackDino::start() {
    mf_Health = mf_MainHealth;
    if (mg_EnemyPoint) mg_EnemyPoint->setActive(false);
}

void AttackDino::Set_EnemyPoit() {
    if (mg_EnemyPoint) mg_EnemyPoint->setActive(true);
}

void AttackDino::ApplyDamage(float val) {
    if (Is_Dead) return;
    mf_Health -= val / 2.0f;
    if (mf_Health > 0.0f) return;
    Is_Dead = true;
    if (mg_EnemyPoint) mg_EnemyPoint->setActive(false);
    CityTaskScript* mission = CityTaskScript::myScript;
    DinoCollider::GiveKillCredit(DinoCollider::Count_Animals, mission ? mission->Count_Animals : 0,
                                 mission ? mission->TickObj_Animals.get() : nullptr, 100, transform().position());
    gameObject().setTag("SecondHit");
    gameObject().setLayer(DinoCollider::kHitLayer);
    engine::GameObject::destroy(&gameObject(), 7.0f);
}

void AttackDino::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("mf_MainHealth", mf_MainHealth);
    v.field("mf_Health", mf_Health);
    v.field("mg_EnemyPoint", mg_EnemyPoint);
    v.field("Is_Dead", Is_Dead);
    v.operation("Set_EnemyPoit", [this] { Set_EnemyPoit(); });
    v.operation("ApplyDamage", [this](double d) { ApplyDamage(static_cast<float>(d)); });
}
