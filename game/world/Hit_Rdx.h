#pragma once
// An explosive object and its three pick-up variants. The plain explosive blows once: its own
// physics explosion, the blast effect, and its box collider enlarged into a trigger that throws
// nearby "rdxBox" crates. The pick-ups (health, coins, energy, tested in that order) are collected
// instead: their particle is left in place, the object goes, and their message shows for 3 s.
// BlastandKill and BlastObject are bound by the level set-up (a bullet, the dinosaur's touch).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <vector>

class Hit_Rdx : public engine::Component {
    ENGINE_COMPONENT(Hit_Rdx)
public:
    // Saved integers of the pick-ups (read nowhere else in the game).
    static constexpr const char* kTotalMoneyKey = "totalMoney";
    static constexpr const char* kEnergiesKey = "NoOfEnergies";
    static constexpr int kCoinsPerPickup = 1000;
    // Seconds a pick-up's message stays up.
    static constexpr float kMessageTime = 3.0f;
    // Units added to each side of the box collider when the explosive blows, and seconds it lasts.
    static constexpr float kBlastGrowth = 5.0f;
    static constexpr float kBlastTime = 1.0f;
    // Seconds from a reaction to NormaliseObject.
    static constexpr float kNormaliseDelay = 1.5f;

    engine::Ref<engine::GameObject> DestroyBlasterArrow;               // marker, hidden when it blows
    engine::Ref<engine::GameObject> blastParticle;                     // explosion, shown when it blows
    std::vector<engine::Ref<engine::GameObject>> multiBlastParticles;  // three, shown in turn by DoMultiBlast
    float radius = 1000.0f;                                            // strength of the explosion force (newtons)
    float power = 1000.0f;                                             // radius of the explosion force (units)
    engine::Material objectBlastMaterial;                              // the look given to the object when it blows
    bool objectBlasted = false;  // has blown: throws "rdxBox" crates that touch it
    bool isAlive = false;        // can still blow; set on the first frame
    bool IsHelath_obj = false;
    bool IsCoins_obj = false;
    bool IsLivesEnergy_obj = false;
    engine::Ref<engine::GameObject> ObjParticle;  // left in place when a pick-up is taken
    engine::Ref<engine::Text> CashDisplayText;    // message of the coins variant
    engine::Ref<engine::Text> RefillEnergy;       // message of the health variant
    engine::Ref<engine::Text> EnergyBar;          // message of the energy variant
    engine::Ref<engine::Image> TextBGImg;         // background of the message
    bool DisableCollider = false;                 // on blowing, switch the box collider off instead of enlarging it

    // Logs "blast obj", then BlastObject.
    void BlastandKill();
    // Blows the explosive or collects the pick-up.
    void BlastObject();
    // Three effects shown half a second apart.
    void DoMultiBlast();
    // Hide the message of the coins, health and energy variants.
    void CashDisplay();
    void FullHealth();
    void Energy();
    // Shrinks the box collider back to a unit box.
    void NormaliseObject();

    // First frame: the object can blow from now on.
    void start() override;
    // Tag reactions of whatever enters the trigger volume.
    void onTriggerEnter(engine::Collider& other) override;
    // A physical contact is only logged.
    void onCollisionEnter(const engine::Collision& collision) override;
    void reflect(engine::FieldVisitor& v) override;

private:
    engine::Routine multiBlast();
    void collect();
    void showMessage(engine::Text* message);
    void EndBlastVolume();
};
