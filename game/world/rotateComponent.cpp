/*
 * Turns the object by a step that start() works out once and stores over the configured amounts.
 */
#include "game/world/rotateComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void rotateComponent::start() {
    const float dt = engine::Time::deltaTime();
    // With xx 90, speed 1 and a 0.02 s frame, the step is 1.8 degrees.
    xx = xx * speed * dt;
    yy = yy * speed * dt;
    zz = zz * speed * dt;
}

void rotateComponent::update() { transform().rotate({xx, yy, zz}, engine::Transform::Space::Self); }

void rotateComponent::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("xx", xx);
    v.field("yy", yy);
    v.field("zz", zz);
    v.field("speed", speed);
}
