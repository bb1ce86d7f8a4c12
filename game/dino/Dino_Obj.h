#pragma once
// The data of one selectable dinosaur model: health, weapon damage, camera anchors, and the weapon
// and effect objects that the battle phase switches on (guns, flamer, shield).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

class BulletGenrator;
class RaycastShoot;

class Dino_Obj : public engine::Component {
    ENGINE_COMPONENT(Dino_Obj)
public:
    // The last created model data; the muzzles read TargetPoint through it.
    static inline Dino_Obj* _instance = nullptr;

    std::vector<engine::Ref<engine::GameObject>> CamPos;    // camera anchors; [0] is the start view
    std::vector<engine::Ref<engine::GameObject>> MyCannon;  // cannon parts the aiming cameras pitch
    std::vector<engine::Ref<BulletGenrator>> ShootPoint;    // muzzles that fire the pooled bullets
    engine::Ref<engine::GameObject> TargetPoint;            // aim point of the muzzles
    std::vector<engine::Ref<RaycastShoot>> scr_raycast;     // flame nozzles
    float DinoMainHealth = 100.0f;
    float MakeDamage = 10.0f;
    float DinoHealth = 100.0f;
    std::vector<engine::Ref<engine::GameObject>> mg_Guns;
    engine::Ref<engine::GameObject> mg_Flammer;
    engine::Ref<engine::GameObject> mg_ShieldEffect;

    // Guns (and the flamer, when owned) on or off, with the matching controls.
    void GunsStatus(bool enable);
    void Set_Flammer();
    // Shield for 7 s of game time.
    void Set_ShieldPower();
    void DisableShieldPower();

    void awake() override;
    void start() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);
};
