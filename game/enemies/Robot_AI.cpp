#include "game/enemies/Robot_AI.h"

#include "engine/core/GameObject.h"
#include "game/dino/DinoCollider.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/level/CityTaskScript.h"

void Robot_AI::RecieveDamage(int damge) {
    if (IsBlasted) return;
    float damage = static_cast<float>(damge);
    if (damge == 0 && DinoController::myScript && DinoController::myScript->MainDino_player) {
        damage = DinoController::myScript->MainDino_player->MakeDamage;
    }
    TankHealth -= damage;
    if (TankHealth / TankMainHealth > 0.0f) return;
    IsBlasted = true;
    // Only a robot proper counts; read the tag before the knock-away retags it.
    const bool counted = gameObject().tag() == "Robot";
    if (DinoCollider* main = DinoCollider::myScript) main->ForceObj(static_cast<float>(force_obj), &gameObject(), false, true);
    CityTaskScript* mission = CityTaskScript::myScript;
    if (counted) {
        DinoCollider::GiveKillCredit(DinoCollider::Count_Robots, mission ? mission->Count_Robots : 0,
                                     mission ? mission->TickObj_Robots.get() : nullptr, 100, transform().position());
    }
    gameObject().setTag("SecondHit");
    gameObject().setLayer(DinoCollider::kHitLayer);
}

void Robot_AI::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("TankMainHealth", TankMainHealth);
    v.field("TankHealth", TankHealth);
    v.field("IsBlasted", IsBlasted);
    v.field("force_obj", force_obj);
    v.operation("RecieveDamage", [this](double d) { RecieveDamage(static_cast<int>(d)); });
}
