/*
 * One entry point serves both explosives and pick-ups: the variant flags are tested first, and a
 * pick-up branch saves its gain if it has one, removes the object, shows a message and returns.
 * Otherwise the object blows once, guarded by isAlive, which start() must have set. The blast
 * pushes its own body, hides its meshes and either disables the box or turns it into a short-lived
 * trigger. From then on objectBlasted lets the trigger callback throw crates, and delayed calls
 * end the volume and reset the box size.
 */
#include "game/world/Hit_Rdx.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Store.h"
#include "game/world/ApplyForce_obj.h"

namespace {

// Upward shift of the explosion point (units), so what it throws is lifted as well.
constexpr float kUpwardsModifier = 3.0f;
// Newtons of the lift the explosive gives itself, and a thrown crate.
constexpr float kSelfLift = 10.0f;
constexpr float kCrateLift = 100.0f;
// Kilograms of the blown explosive and of a thrown crate.
constexpr float kBlownMass = 5.0f;
constexpr float kCrateMass = 1.0f;

// A null component is accepted, so optional texts and images can be passed unchecked. The whole
// object is switched, not just the component.
void show(engine::Component* c, bool on) {
    if (c) c->gameObject().setActive(on);
}

}  // namespace

void Hit_Rdx::start() { isAlive = true; }

void Hit_Rdx::BlastandKill() {
    engine::logInfo("explosive", "blast obj");
    BlastObject();
}

void Hit_Rdx::BlastObject() {
    engine::logInfo("explosive", " Blast Object {}", DestroyBlasterArrow ? DestroyBlasterArrow->name() : "");
    if (DestroyBlasterArrow) {
        engine::logInfo("explosive", "{}", DestroyBlasterArrow->name());
        DestroyBlasterArrow->setActive(false);
    }
    engine::logInfo("explosive", " Blast ObjectA");
    // The pick-up branches return before the isAlive test, so collecting neither depends on
    // start() nor sets objectBlasted.
    if (IsHelath_obj) {
        collect();
        if (RefillEnergy) {
            showMessage(RefillEnergy.get());
            // Queued after collect() has made this object inactive, so the message is hidden again
            // only if delayed calls still run on an inactive object. The other two variants rely
            // on the same.
            invoke(&Hit_Rdx::FullHealth, kMessageTime);
        }
        engine::logInfo("explosive", "PlayerHealth Increased::");
        return;
    }
    if (IsCoins_obj) {
        engine::Store& store = engine::Store::current();
        // The gain is added to the saved total: 2500 becomes 3500.
        store.setInt(kTotalMoneyKey, store.getInt(kTotalMoneyKey) + kCoinsPerPickup);
        collect();
        if (CashDisplayText) {
            showMessage(CashDisplayText.get());
            invoke(&Hit_Rdx::CashDisplay, kMessageTime);
        }
        engine::logInfo("explosive", "Coins 1000 added::");
        return;
    }
    if (IsLivesEnergy_obj) {
        engine::Store& store = engine::Store::current();
        store.setInt(kEnergiesKey, store.getInt(kEnergiesKey) + 1);
        collect();
        if (EnergyBar) {
            showMessage(EnergyBar.get());
            invoke(&Hit_Rdx::Energy, kMessageTime);
        }
        engine::logInfo("explosive", "Energy+1 Increased::");
        return;
    }
    // Reached by plain explosives only. Clearing the flag at once makes a second bullet or touch
    // do nothing, and a call before the first frame is ignored too.
    if (!isAlive) return;
    isAlive = false;
    objectBlasted = true;
    if (blastParticle) blastParticle->setActive(true);
    const glm::vec3 here = transform().position();
    if (auto* body = getComponent<engine::Rigidbody>()) {
        // The mass must be set before the pushes, because they are turned into velocity by
        // dividing by it: at 5 kg the 10 N lift adds 2 x step units per second.
        body->setMass(kBlownMass);
        // Mind the argument order: radius goes in as the strength and power as the reach. Both
        // default to 1000, so swapping them would show only once one of them is changed.
        ApplyForce_obj::blastForOneStep(*body, radius, here, power, kUpwardsModifier);
        ApplyForce_obj::pushForOneStep(*body, glm::vec3(0.0f, kSelfLift, 0.0f));
    }
    for (auto* mesh : gameObject().getComponentsInChildren<engine::MeshRenderer>()) {
        mesh->setMaterial(objectBlastMaterial);
        // Meshes are switched off one by one instead of deactivating the object, which keeps its
        // body, trigger and callbacks working during the blast.
        mesh->setEnabled(false);
    }
    if (auto* box = getComponent<engine::BoxCollider>()) {
        // With the box disabled there is no blast volume to catch crates, and EndBlastVolume is
        // not queued, so the body is not frozen and keeps the motion it was given.
        if (DisableCollider) {
            box->setEnabled(false);
        } else {
            box->setIsTrigger(true);
            // A unit box grows to 6 units a side, reaching 2.5 further out on each face.
            box->setSize(box->size() + glm::vec3(kBlastGrowth));
            invoke(&Hit_Rdx::EndBlastVolume, kBlastTime);
        }
    }
    engine::logInfo("explosive", " heavy blasted");
}

void Hit_Rdx::EndBlastVolume() {
    if (auto* box = getComponent<engine::BoxCollider>()) box->setEnabled(false);
    // Nothing solid is left to hold the spent casing up: it stays where it is.
    if (auto* body = getComponent<engine::Rigidbody>()) {
        body->setVelocity(glm::vec3(0.0f));
        body->setIsKinematic(true);
    }
}

// The particle leaves the hierarchy before the object is deactivated; as a child it would be
// hidden along with it.
void Hit_Rdx::collect() {
    if (ObjParticle) {
        ObjParticle->transform().setParent(nullptr, true);
        ObjParticle->setActive(true);
    }
    gameObject().setActive(false);
}

void Hit_Rdx::showMessage(engine::Text* message) {
    if (TextBGImg) show(TextBGImg.get(), true);
    show(message, true);
}

void Hit_Rdx::CashDisplay() {
    show(TextBGImg.get(), false);
    show(CashDisplayText.get(), false);
    engine::logInfo("explosive", "CashDisplayText::");
}

void Hit_Rdx::FullHealth() {
    show(TextBGImg.get(), false);
    show(RefillEnergy.get(), false);
    engine::logInfo("explosive", "RefillHealth::");
}

void Hit_Rdx::Energy() {
    show(TextBGImg.get(), false);
    show(EnergyBar.get(), false);
    engine::logInfo("explosive", "EnergyBar::{}", 1);
}

void Hit_Rdx::DoMultiBlast() { startRoutine(multiBlast()); }

// The wait comes before each effect, so they appear 0.5, 1.0 and 1.5 s after the call. A missing
// or empty entry is skipped but keeps its half second, so the later ones stay on time.
engine::Routine Hit_Rdx::multiBlast() {
    const engine::WaitSeconds pause{0.5f};
    for (std::size_t i = 0; i < 3; ++i) {
        co_await pause;
        if (i < multiBlastParticles.size() && multiBlastParticles[i]) multiBlastParticles[i]->setActive(true);
    }
}

void Hit_Rdx::NormaliseObject() {
    // Sets an absolute size instead of undoing the growth, so the box's original dimensions are
    // not restored. After a crate is thrown this comes 1.5 s later, when the 1 s blast volume has
    // already been switched off.
    if (auto* box = getComponent<engine::BoxCollider>()) box->setSize(glm::vec3(1.0f));
}

void Hit_Rdx::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& o = other.gameObject();
    if (o.compareTag("Enemy")) invoke(&Hit_Rdx::NormaliseObject, kNormaliseDelay);
    // Crates that touch the explosive before it has blown are left alone.
    if (o.compareTag("rdxBox") && objectBlasted) {
        if (auto* body = o.getComponent<engine::Rigidbody>()) {
            // The crate has to be dynamic and have its final mass before it is pushed. At 1 kg the
            // 100 N lift adds 100 x step units per second, fifty times what the explosive's own
            // lift gives it.
            body->setIsKinematic(false);
            body->setUseGravity(true);
            body->setMass(kCrateMass);
            // Made solid again, so the flying crate collides with things instead of passing
            // through them.
            if (auto* box = o.getComponent<engine::BoxCollider>()) box->setIsTrigger(false);
            ApplyForce_obj::blastForOneStep(*body, radius, transform().position(), power, kUpwardsModifier);
            ApplyForce_obj::pushForOneStep(*body, glm::vec3(0.0f, kCrateLift, 0.0f));
        }
        invoke(&Hit_Rdx::NormaliseObject, kNormaliseDelay);
    }
    if (o.compareTag("blastObject")) invoke(&Hit_Rdx::NormaliseObject, kNormaliseDelay);
}

void Hit_Rdx::onCollisionEnter(const engine::Collision& collision) {
    if (collision.other) engine::logInfo("explosive", "other object name A {}", collision.other->tag());
}

void Hit_Rdx::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("DestroyBlasterArrow", DestroyBlasterArrow);
    v.field("blastParticle", blastParticle);
    v.field("multiBlastParticles", multiBlastParticles);
    v.field("radius", radius);
    v.field("power", power);
    v.field("objectBlasted", objectBlasted);
    v.field("isAlive", isAlive);
    v.field("IsHelath_obj", IsHelath_obj);
    v.field("IsCoins_obj", IsCoins_obj);
    v.field("IsLivesEnergy_obj", IsLivesEnergy_obj);
    v.field("ObjParticle", ObjParticle);
    v.field("CashDisplayText", CashDisplayText);
    v.field("RefillEnergy", RefillEnergy);
    v.field("EnergyBar", EnergyBar);
    v.field("TextBGImg", TextBGImg);
    v.field("DisableCollider", DisableCollider);
    v.operation("BlastandKill", [this] { BlastandKill(); });
    v.operation("BlastObject", [this] { BlastObject(); });
    v.operation("DoMultiBlast", [this] { DoMultiBlast(); });
    v.operation("CashDisplay", [this] { CashDisplay(); });
    v.operation("FullHealth", [this] { FullHealth(); });
    v.operation("Energy", [this] { Energy(); });
    v.operation("NormaliseObject", [this] { NormaliseObject(); });
}
