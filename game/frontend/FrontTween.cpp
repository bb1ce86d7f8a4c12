/*
 * Builds a scale punch from a linear 0 to 1 tween, whose progress punchCurve turns into a fading
 * swing around the starting scale.
 */
#include "game/frontend/FrontTween.h"

#include "engine/core/Transform.h"

#include <cmath>

namespace fronttween {

float punchCurve(float t) {
    if (t <= 0.0f || t >= 1.0f) return 0.0f;
    // Five half-swings, the amplitude falling linearly to nothing.
    constexpr float kHalfSwings = 5.0f;
    // At t = 0.1 the sine is 1 and the result 0.9; at t = 0.3 it is -1 and the result -0.7, so the
    // offset also changes sign.
    return std::sin(t * kHalfSwings * 3.14159265f) * (1.0f - t);
}

engine::Tween punchScale(engine::GameObject& object, const glm::vec3& amount, float seconds, int plays) {
    const glm::vec3 base = object.transform().localScale();
    engine::Ref<engine::GameObject> target(&object);
    return engine::Tween::number(0.0f, 1.0f, seconds, &object)
        .setEase(engine::Ease::Linear)
        .setLoops(plays)
        .onUpdate([target, base, amount](float t) {
            if (target) target->transform().setLocalScale(base + amount * punchCurve(t));
        })
        .onComplete([target, base] {
            if (target) target->transform().setLocalScale(base);
        });
}

}  // namespace fronttween
