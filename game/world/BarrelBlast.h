#pragma once
// An explosive barrel. MakeBlast turns its box collider into an enlarged trigger for 0.2 s: tanks
// and statues in it take twice the barrel's damage, soldiers the same, and every other tagged
// object is smashed through the dinosaur's collision classification (it scores and counts as if
// the dinosaur had hit it). ShotDino is the blast's damage to the dinosaur. What sets a barrel off
// (a bullet, the dinosaur's touch) is bound by the level set-up.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

class BarrelBlast : public engine::Component {
    ENGINE_COMPONENT(BarrelBlast)
public:
    // Units added to each side length of the box collider to make the blast volume.
    static constexpr float kBlastGrowth = 3.0f;
    // Seconds from the blast to the barrel's deactivation (how long the blast volume lasts).
    static constexpr float kBlastTime = 0.2f;
    // Seconds from a fatal barrel hit on the dinosaur to the level failing.
    static constexpr float kFailDelay = 0.3f;

    engine::Ref<engine::MeshRenderer> myobj;              // the barrel's look, hidden when it blows
    engine::Ref<engine::GameObject> DestroyBlasterArrow;  // marker over the barrel, hidden when it blows
    engine::Ref<engine::GameObject> BlastEffect;          // explosion, detached and shown when it blows
    int DamagePercent = 50;                               // blast damage base

    // Blows the barrel (once); in every case the barrel goes 0.2 s later.
    virtual void MakeBlast();
    // The blast's damage to the dinosaur: half of DamagePercent, no shield, no blood flash.
    void ShotDino();
    // True once the barrel has blown (its blast volume is or was live).
    bool hasBlown() const { return m_blown; }

    // The blast effect on whatever enters the blast volume.
    void onTriggerEnter(engine::Collider& other) override;
    void reflect(engine::FieldVisitor& v) override;

private:
    void Deactivate();

    bool m_blown = false;
};
