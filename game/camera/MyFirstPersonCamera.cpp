/*
 * Turns another object, not its own, from two input axes each frame, and does nothing while
 * OriginTransform is unset.
 */
#include "game/camera/MyFirstPersonCamera.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"

void MyFirstPersonCamera::update() {
    if (!OriginTransform) return;
    const float x = engine::Input::getAxis("CameraX");
    const float y = engine::Input::getAxis("CameraY");
    const float dt = engine::Time::deltaTime();
    // Pitch takes the negated y axis. Full stick at 15 degrees per second for 0.02 s turns 0.3
    // degrees.
    OriginTransform->transform().rotate({-RotationSpeed * y * dt, RotationSpeed * x * dt, 0.0f},
                                        engine::Transform::Space::Self);
}

void MyFirstPersonCamera::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("RotationSpeed", RotationSpeed);
    v.field("OriginTransform", OriginTransform);
}
