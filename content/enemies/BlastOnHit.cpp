/*
 * Turns contacts into blasts on the object's BarrelBlast or, when it has none, its Hit_Rdx.
 * Trigger contacts are sorted into dinosaur, bullet or blown neighbour barrel, while solid
 * collisions react to the dinosaur alone. Both handlers share byDinosaur, and blasts start through
 * SetOff.
 */
#include "content/enemies/BlastOnHit.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/dino/DinoController.h"
#include "game/enemies/projectiles/MyBullet.h"
#include "game/world/BarrelBlast.h"
#include "game/world/Hit_Rdx.h"

namespace content {

namespace {

// Searches up the parents, so a collider on a child of the dinosaur counts too.
bool isDinosaur(const engine::GameObject& o) { return o.getComponentInParent<DinoController>() != nullptr; }

// Any pooled bullet that touches it: one in flight, or one showing its impact right there.
bool isBullet(const engine::GameObject& o) { return o.getComponent<MyBullet>() != nullptr; }

bool isPickup(const Hit_Rdx& rdx) { return rdx.IsHelath_obj || rdx.IsCoins_obj || rdx.IsLivesEnergy_obj; }

}  // namespace

void BlastOnHit::SetOff() {
    if (auto* barrel = getComponent<BarrelBlast>()) {
        barrel->MakeBlast();
    } else if (auto* rdx = getComponent<Hit_Rdx>()) {
        rdx->BlastandKill();
    }
}

void BlastOnHit::hurtDinoOnce() {
    auto* barrel = getComponent<BarrelBlast>();
    // Trigger and collision contacts can both arrive here; the flag, set before the damage, lets
    // only the first through.
    if (!barrel || m_dinoHurt) return;
    m_dinoHurt = true;
    barrel->ShotDino();
}

void BlastOnHit::byDinosaur() {
    auto* barrel = getComponent<BarrelBlast>();
    if (barrel) {
        // The dinosaur that sets a barrel off stands in its blast.
        if (!barrel->hasBlown()) SetOff();
        // Runs even if the barrel had already blown, so a dinosaur arriving late is still hurt.
        hurtDinoOnce();
        return;
    }
    SetOff();
}

void BlastOnHit::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& o = other.gameObject();
    if (isDinosaur(o)) {
        byDinosaur();
        return;
    }
    if (auto* barrel = getComponent<BarrelBlast>()) {
        if (barrel->hasBlown()) return;
        if (isBullet(o)) {
            SetOff();
        } else if (const auto* neighbour = o.getComponent<BarrelBlast>(); neighbour && neighbour->hasBlown()) {
            invoke(&BlastOnHit::SetOff, kChainDelay);
        }
        return;
    }
    // Bullets pass over pick-ups; the dinosaur was handled above without this test, so it still
    // collects them.
    if (auto* rdx = getComponent<Hit_Rdx>(); rdx && !isPickup(*rdx) && isBullet(o)) SetOff();
}

void BlastOnHit::onCollisionEnter(const engine::Collision& collision) {
    if (collision.other && isDinosaur(*collision.other)) byDinosaur();
}

void BlastOnHit::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.operation("SetOff", [this] { SetOff(); });
}

}  // namespace content
