/*
 * Keeps one dinosaur model's health and switches its battle equipment, passing the results on to
 * the play area and the controller. Startup refills the health and turns the guns off, so
 * equipment stays dark until GunsStatus(true). The shield is a pair of calls, the second scheduled
 * by the first. The play area and the controller are reached through static pointers that are
 * tested before each use.
 */
#include "game/dino/Dino_Obj.h"

#include "game/dino/DinoController.h"
#include "game/enemies/projectiles/BulletGenrator.h"
#include "game/enemies/projectiles/RaycastShoot.h"
#include "game/level/PlayArea.h"
#include "game/state/MyGameprefs.h"

void Dino_Obj::awake() { _instance = this; }

void Dino_Obj::onDestroy() {
    // A newer model may already have taken the pointer in awake; clearing it only when it is still
    // this object keeps that newer registration.
    if (_instance == this) _instance = nullptr;
}

void Dino_Obj::start() {
    // Overwrites whatever DinoHealth was loaded, so DinoMainHealth alone decides the starting
    // health.
    DinoHealth = DinoMainHealth;
    GunsStatus(false);
}

void Dino_Obj::GunsStatus(bool enable) {
    for (const auto& gun : mg_Guns) {
        if (gun) gun->setActive(enable);
    }
    if (PlayArea::mYScript) PlayArea::mYScript->Check_ShootingControls(enable);
    if (enable && MyGameprefs::_iFlamerOwned() == 1) Set_Flammer();
}

void Dino_Obj::Set_Flammer() {
    if (mg_Flammer) mg_Flammer->setActive(true);
    if (PlayArea::mYScript && PlayArea::mYScript->mg_BtnFlammer) PlayArea::mYScript->mg_BtnFlammer->setActive(true);
}

void Dino_Obj::Set_ShieldPower() {
    if (mg_ShieldEffect) mg_ShieldEffect->setActive(true);
    if (DinoController::myScript) DinoController::myScript->Is_InShieldPower = true;
    // The effect and the controller's flag stay on together until this delayed call clears both.
    invoke(&Dino_Obj::DisableShieldPower, 7.0f);
}

void Dino_Obj::DisableShieldPower() {
    if (mg_ShieldEffect) mg_ShieldEffect->setActive(false);
    if (DinoController::myScript) DinoController::myScript->Is_InShieldPower = false;
}

void Dino_Obj::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("CamPos", CamPos);
    v.field("MyCannon", MyCannon);
    v.field("ShootPoint", ShootPoint);
    v.field("TargetPoint", TargetPoint);
    v.field("scr_raycast", scr_raycast);
    v.field("DinoMainHealth", DinoMainHealth);
    v.field("MakeDamage", MakeDamage);
    v.field("DinoHealth", DinoHealth);
    v.field("mg_Guns", mg_Guns);
    v.field("mg_Flammer", mg_Flammer);
    v.field("mg_ShieldEffect", mg_ShieldEffect);
    v.operation("GunsStatus", [this](double on) { GunsStatus(on != 0.0); });
    v.operation("Set_Flammer", [this] { Set_Flammer(); });
    v.operation("Set_ShieldPower", [this] { Set_ShieldPower(); });
    v.operation("DisableShieldPower", [this] { DisableShieldPower(); });
}

void Dino_Obj::reflectStatics(engine::FieldVisitor& v) {
    // The visitor gets a local Ref, so a value written to it does not reach _instance.
    engine::Ref<Dino_Obj> instance(_instance);
    v.field("_instance", instance);
}
