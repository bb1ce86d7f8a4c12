/*
 * Fixes two end points around the placed position, then sets the position from absolute game time,
 * so no error builds up over the frames.
 */
#include "game/world/pingPongMove.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

float pingPongMove::blendAt(double seconds, float speed, float factor) {
    const float s = static_cast<float>(std::sin(seconds * static_cast<double>(speed)));
    // With factor 2 a sine of 0.5 already gives (1 + 1) / 2 = 1, so the prop waits at qEnd while
    // the sine is higher.
    return std::clamp((s * factor + 1.0f) * 0.5f, 0.0f, 1.0f);
}

void pingPongMove::start() {
    const glm::vec3 here = transform().localPosition();
    qStart = here + startPos;
    qEnd = here + endPos;
}

void pingPongMove::update() {
    transform().setLocalPosition(glm::mix(qStart, qEnd, blendAt(engine::Time::time(), speed, factor)));
}

void pingPongMove::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("speed", speed);
    v.field("factor", factor);
    v.field("startPos", startPos);
    v.field("endPos", endPos);
    v.field("qStart", qStart);
    v.field("qEnd", qEnd);
}
