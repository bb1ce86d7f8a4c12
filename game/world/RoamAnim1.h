#pragma once
// A park animal played by a clip player: calm while the dinosaur is far, and within 80 units it
// turns (towards or away from the dinosaur, by its switches) and walks or, hunting, runs; a touch
// of the dinosaur kills it. Animal1 carries the clips "WalkNew", "RunNew" and "DieNew" and two
// looks: child 0 alive, child 1 dead (CallDied swaps them).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class RoamAnim1 : public engine::Component {
    ENGINE_COMPONENT(RoamAnim1)
public:
    static constexpr float kHuntSpeed = 8.0f;  // units per second while hunting
    static constexpr float kLookStep = 0.01f;  // look factor change per frame
    static constexpr float kLookMax = 2.0f;    // the factor stops rising once above this
    static constexpr int kReactDistance = 80;  // units

    engine::Ref<engine::GameObject> Animal1;  // the model with the clip player
    float Animal1Speed = 3.0f;                // units per second
    engine::Ref<engine::GameObject> Dinos;    // the player dinosaur
    float DistanceBt = 0.0f;                  // units between Animal1 and Dinos, this frame
    float SpeedToLook = 0.0f;                 // look factor: rises near the dinosaur, falls away from it
    int DistanceToFind = kReactDistance;      // reaction distance, units
    bool TowardsDino = false;
    bool Is_ToFixAngle = false;
    bool Is_Hunt = false;
    bool Is_Died = false;

    // Kills the animal: the death clip, the dead look, the sound's loop off.
    void CallDied();

    void start() override;
    void update() override;
    // A touch of an object tagged "Dinos": the death clip and no further updates.
    void onCollisionEnter(const engine::Collision& collision) override;
    void reflect(engine::FieldVisitor& v) override;

private:
    void stopSoundLoop();
};
