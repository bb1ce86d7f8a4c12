#pragma once
// The forest theme's player dinosaur: always the first model, walking, running, backing off and
// turning at a fixed rate from the "Vertical" / "Horizontal" axes and the arrow keys, jumping from
// Space or the jump control. No health, attack or run-fast.
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <glm/glm.hpp>

#include <vector>

class DinoCtrl_F : public engine::Component {
    ENGINE_COMPONENT(DinoCtrl_F)
public:
    static constexpr float kJumpImpulse = 3000.0f;  // upward impulse on the controller's rigid body
    static constexpr float kTurnRate = 40.0f;       // degrees per second

    static inline DinoCtrl_F* myScript = nullptr;

    glm::vec3 MoveDir{0.0f};                              // V x local +X in world space x MoveSpeed
    float MoveSpeed = 0.0f;                               // 10 from the first frame (units per second)
    float RotateSpeed = 0.0f;                             // degrees per second once the dinosaur has turned
    std::vector<engine::Ref<engine::GameObject>> MyDino;  // the models; only entry 0 is used
    glm::vec3 DinoMovement{0.0f};                         // MoveDir at the end of the frame: hits fly along it
    bool Is_Jump = false;
    int DinoCount = 0;

    // Cross-fades to "IdleNew" (the fail flow calls it).
    void MakeIdle();
    // The jump control: JumpUp, then Is_Jump.
    void JumpFromButton();
    void DieAnimation();
    void ButtonEvent_Down(const glm::vec3& Pos);
    void ButtonEvent_Up();
    void FootStep();
    // An upward impulse unless a jump is in progress; Is_Jump clears 1 s later.
    void JumpUp();
    void JumpFalse();

    // awake: publishes myScript and switches model 0 on.
    void awake() override;
    // start: MoveSpeed 10, no jump in progress; finds the model's clip player.
    void start() override;
    // update: one frame of input handling (walk, run, back, turn, jump, idle).
    void update() override;
    // onDestroy: clears myScript if it is this one.
    void onDestroy() override;
    // onCollisionEnter: a "Wall" without a rigid body gets one.
    void onCollisionEnter(const engine::Collision& collision) override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);

private:
    engine::ClipPlayer* clips() const;
    bool anythingHeld(float V, float H) const;
};
