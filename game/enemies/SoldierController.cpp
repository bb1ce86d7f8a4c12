#include "game/enemies/SoldierController.h"

#include "engine/core/GameObject.h"
#include "game/dino/DinoCollider.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/level/CityTaskScript.h"
#include "game/level/PlayArea.h"

void SoldierController::RecieveDamage(int mdamage) {
    if (Is_Killed) return;
    float damage = static_cast<float>(mdamage);
    if (mdamage == 0 && DinoController::myScript && DinoController::myScript->MainDino_player) {
        damage = DinoController::myScript->MainDino_player->MakeDamage;
    }
    personHealth -= damage;
    if (personHealth > 0.0f) return;
    Is_Killed = true;
    CityTaskScript* mission = CityTaskScript::myScript;
    DinoCollider::GiveKillCredit(DinoCollider::Count_Soldier, mission ? mission->Count_Soldier : 0,
                                 mission ? mission->TickObj_Soldier.get() : nullptr, 50, transform().position(),
                                 PlayArea::mYScript ? PlayArea::mYScript->Sound_Human.get() : nullptr);
    gameObject().setTag("SecondHit");
}

void SoldierController::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("MainHealth", MainHealth);
    v.field("personHealth", personHealth);
    v.field("Is_Killed", Is_Killed);
    v.operation("RecieveDamage", [this](double d) { RecieveDamage(static_cast<int>(d)); });
}
