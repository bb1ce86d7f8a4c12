#pragma once
// A prop that swings between two points: local position = lerp(qStart, qEnd, (sin(t x speed) x
// factor + 1) / 2) with t the seconds since the game started, the blend clamped to 0..1 (a factor
// above 1 therefore rests at each end for part of the period). Period 2 pi / speed seconds.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

class pingPongMove : public engine::Component {
    ENGINE_COMPONENT(pingPongMove)
public:
    float speed = 1.5f;        // radians per second of the swing
    float factor = 1.0f;       // amplitude of the blend before clamping
    glm::vec3 startPos{0.0f};  // offsets from the local position at the level start
    glm::vec3 endPos{0.0f};
    glm::vec3 qStart{0.0f};  // the two end points (local), set at the level start
    glm::vec3 qEnd{0.0f};

    // The blend between qStart and qEnd at `seconds`, clamped to 0..1.
    static float blendAt(double seconds, float speed, float factor);

    void start() override;
    void update() override;
    void reflect(engine::FieldVisitor& v) override;
};
