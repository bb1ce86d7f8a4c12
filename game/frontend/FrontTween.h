#pragma once
// Small tween helpers the menu pages share.
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

#include <glm/glm.hpp>

namespace fronttween {

// Punches the object's local scale: a damped elastic overshoot of `amount` (added to the scale it
// has now) that settles back to that scale in `seconds`; `plays` passes (Tween::kForever: endless).
engine::Tween punchScale(engine::GameObject& object, const glm::vec3& amount, float seconds, int plays = 1);

// The punch's offset fraction at progress t (0..1): starts and ends at 0, swings and decays between.
float punchCurve(float t);

}  // namespace fronttween
