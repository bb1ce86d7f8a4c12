#pragma once
// What sets off the explosives of the level, the way a scene editor binds a hit event: a bullet
// or the dinosaur touching a barrel blows it (and a barrel in another's blast follows a moment
// later); the dinosaur caught in a barrel's blast takes the barrel's damage once; a bullet or the
// dinosaur blows an explosive crate; only the dinosaur collects a pick-up. It acts through the
// object's BarrelBlast or Hit_Rdx.
#include "engine/core/Component.h"

namespace content {

class BlastOnHit : public engine::Component {
    ENGINE_COMPONENT(BlastOnHit)
public:
    // Seconds from a neighbour's blast reaching a barrel to that barrel blowing.
    static constexpr float kChainDelay = 0.12f;

    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void reflect(engine::FieldVisitor& v) override;

private:
    // The barrel blows, the explosive blows or the pick-up is taken.
    void SetOff();
    void hurtDinoOnce();
    void byDinosaur();

    bool m_dinoHurt = false;
};

}  // namespace content
