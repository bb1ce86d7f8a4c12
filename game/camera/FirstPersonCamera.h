#pragma once
// Battle-phase touch aiming: while the camera stick is held, sideways finger movement turns the
// dinosaur (faster the further the finger went since the press) and vertical movement pitches its
// cannons within -7..10 degrees (up raises them). Lifting the finger stops the turn.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <glm/gtc/quaternion.hpp>

#include <vector>

class FirstPersonCamera : public engine::Component {
    ENGINE_COMPONENT(FirstPersonCamera)
public:
    static constexpr float kPitchMin = -7.0f;  // degrees, cannons raised fully
    static constexpr float kPitchMax = 10.0f;  // degrees, cannons lowered fully

    float rotationX = 0.0f;  // accumulated turn input (pixels x 0.25)
    float rotationY = 0.0f;  // cannon pitch, degrees
    float pitch = 0.0f;      // never set by the game
    float PitchStored = 0.0f;
    engine::Ref<engine::Text> Touchcount_txt;

    // Interface events with no effect.
    void SwipeEnabler() {}
    void SwipeDisable() {}

    void update() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    // The cannons' rest rotations, taken the first time they are pitched (the barrels point along
    // their pivot's +X, so pitch turns about the pivot's +Z).
    std::vector<glm::quat> m_cannonRest;
    const void* m_restModel = nullptr;
};
