#include "game/forest/DinoCtrl_F.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/FocusNav.h"

using engine::Input;
using engine::Key;

void DinoCtrl_F::awake() {
    myScript = this;
    DinoCount = 0;
    if (!MyDino.empty() && MyDino[0]) MyDino[0]->setActive(true);
}

void DinoCtrl_F::onDestroy() {
    if (myScript == this) myScript = nullptr;
}

void DinoCtrl_F::start() {
    MoveSpeed = 10.0f;
    Is_Jump = false;
    // Multi-touch is always on in this engine.
}

engine::ClipPlayer* DinoCtrl_F::clips() const {
    if (DinoCount < 0 || static_cast<std::size_t>(DinoCount) >= MyDino.size()) return nullptr;
    engine::GameObject* model = MyDino[static_cast<std::size_t>(DinoCount)].get();
    return model ? model->getComponentInChildren<engine::ClipPlayer>(true) : nullptr;
}

bool DinoCtrl_F::anythingHeld(float V, float H) const {
    for (int k = 1; k < engine::kKeyCount; ++k) {
        if (Input::getKey(static_cast<Key>(k))) return true;
    }
    for (int b = 0; b < 3; ++b) {
        if (Input::getMouseButton(b)) return true;
    }
    // A stick held off centre counts too: on the desktop it may be a gamepad rather than a touch.
    return Input::touchCount() > 0 || V != 0.0f || H != 0.0f;
}

void DinoCtrl_F::update() {
    // Herds far from the dinosaur are posed less often.
    engine::Engine::get().service<engine::AnimationSystem>().setDetailCentre(transform().position());
    // Crowd agents far from it steer without sampling obstacle avoidance.
    if (auto* nav = engine::Engine::get().findService<engine::NavMesh>()) nav->setDetailCentre(transform().position());
    const float dt = engine::Time::deltaTime();
    // While a page or pop-up is open (pause, the fail pop-up, the level's end) the arrows, the
    // gamepad's stick, Space and A work the page, not the dinosaur behind it.
    const bool pageOpen = engine::Engine::get().service<engine::FocusNav>().activeScope() != nullptr;
    const float V = pageOpen ? Input::getVirtualAxis("Vertical") : Input::getAxis("Vertical");
    const float H = pageOpen ? Input::getVirtualAxis("Horizontal") : Input::getAxis("Horizontal");
    const bool up = !pageOpen && Input::getKey(Key::UpArrow);
    const bool down = !pageOpen && Input::getKey(Key::DownArrow);
    const bool left = !pageOpen && Input::getKey(Key::LeftArrow);
    const bool right = !pageOpen && Input::getKey(Key::RightArrow);
    engine::ClipPlayer* anim = clips();
    MoveDir = V * transform().right() * MoveSpeed;

    if (up || (V > 0.1f && V < 0.9f)) {
        transform().translate(0.75f * MoveDir * dt, engine::Transform::Space::World);
        if (!Is_Jump && anim) {
            anim->setSpeed("WalkNew", 1.0f);
            anim->crossFade("WalkNew", 0.3f);
        }
    }
    if (up || V > 0.9f) {
        transform().translate(1.25f * MoveDir * dt, engine::Transform::Space::World);
        if (!Is_Jump && DinoCount != 3 && anim) anim->crossFade("RunNew", 0.3f);
    }
    if (down || V < -0.1f) {
        // MoveDir already points backwards (V is negative).
        transform().translate(0.5f * MoveDir * dt, engine::Transform::Space::World);
        if (anim) {
            anim->crossFade("WalkNew");
            anim->setSpeed("WalkNew", -1.0f);
        }
    }
    if (left || H < -0.2f) {
        RotateSpeed = kTurnRate;
        transform().rotate(glm::vec3(0.0f, -kTurnRate * dt, 0.0f));
    }
    if (right || H > 0.2f) {
        RotateSpeed = kTurnRate;
        transform().rotate(glm::vec3(0.0f, kTurnRate * dt, 0.0f));
    }
    if (!pageOpen && Input::getKeyDown(Key::Space)) {
        JumpUp();
        Is_Jump = true;
    }
    if (!anythingHeld(V, H) && anim) anim->crossFade("IdleNew", 0.5f);
    // The jump control (on-screen button, gamepad) jumps like Space: a flag set without the
    // impulse would never be cleared, and every later jump would be refused.
    if (!pageOpen && Input::getButtonDown("Jump")) JumpFromButton();
    DinoMovement = MoveDir;
}

void DinoCtrl_F::MakeIdle() {
    if (engine::ClipPlayer* anim = clips()) anim->crossFade("IdleNew", 0.5f);
}

void DinoCtrl_F::JumpFromButton() {
    JumpUp();
    Is_Jump = true;
}

void DinoCtrl_F::JumpUp() {
    if (Is_Jump) return;
    if (auto* body = getComponent<engine::Rigidbody>()) {
        body->addForce(glm::vec3(0.0f, kJumpImpulse, 0.0f), engine::ForceMode::Impulse);
    } else {
        engine::logWarn("forest", "\"{}\" has no rigid body to jump with", name());
    }
    invoke(&DinoCtrl_F::JumpFalse, 1.0f);
}

void DinoCtrl_F::JumpFalse() { Is_Jump = false; }

void DinoCtrl_F::DieAnimation() {
    if (engine::ClipPlayer* anim = clips()) anim->crossFade("RunNew", 0.3f);
}

void DinoCtrl_F::ButtonEvent_Down(const glm::vec3&) {}
void DinoCtrl_F::ButtonEvent_Up() {}
void DinoCtrl_F::FootStep() {}

void DinoCtrl_F::onCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.other;
    if (other && other->compareTag("Wall") && !other->getComponent<engine::Rigidbody>()) {
        other->addComponent<engine::Rigidbody>();
    }
}

void DinoCtrl_F::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("MoveDir", MoveDir);
    v.field("MoveSpeed", MoveSpeed);
    v.field("RotateSpeed", RotateSpeed);
    v.field("MyDino", MyDino);
    v.field("DinoMovement", DinoMovement);
    v.field("Is_Jump", Is_Jump);
    v.field("DinoCount", DinoCount);
    v.operation("MakeIdle", [this] { MakeIdle(); });
    v.operation("JumpFromButton", [this] { JumpFromButton(); });
    v.operation("DieAnimation", [this] { DieAnimation(); });
    v.operation("ButtonEvent_Up", [this] { ButtonEvent_Up(); });
    v.operation("FootStep", [this] { FootStep(); });
    v.operation("JumpUp", [this] { JumpUp(); });
    v.operation("JumpFalse", [this] { JumpFalse(); });
}

void DinoCtrl_F::reflectStatics(engine::FieldVisitor& v) {
    engine::Ref<DinoCtrl_F> instance(myScript);
    v.field("myScript", instance);
}
