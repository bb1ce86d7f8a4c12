/*
 * Schedules the delayed destruction of the component's own object from start(), and exposes the
 * delay to field visitors.
 */
#include "content/enemies/RemoveAfter.h"

#include "engine/core/GameObject.h"

namespace content {

void RemoveAfter::start() { engine::GameObject::destroy(&gameObject(), Seconds); }

void RemoveAfter::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Seconds", Seconds);
}

}  // namespace content
