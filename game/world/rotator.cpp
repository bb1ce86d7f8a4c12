/*
 * Turns the object about its own axes each frame, with only zz scaled by the frame time.
 */
#include "game/world/rotator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void rotator::update() { transform().rotate({xx, yy, zz * engine::Time::deltaTime()}, engine::Transform::Space::Self); }

void rotator::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("xx", xx);
    v.field("yy", yy);
    v.field("zz", zz);
}
