/*
 * Visits the children one slot per call, with _count as the cursor that start(), the repeating
 * timer and the manual operation all advance.
 */
#include "game/world/generatepeople.h"

#include "engine/anim/StateMachine.h"
#include "engine/core/GameObject.h"

void generatepeople::start() {
    resetPeople();
    invokeRepeating(&generatepeople::resetPeople, kFirstRepeat, kEvery);
}

void generatepeople::resetPeople() {
    // The wrap comes before use: after slot 7 _count stands at 8, and the next call starts again
    // at 0.
    if (_count >= kSlots || _count < 0) _count = 0;
    // A slot without a child gives null, and the call then only advances.
    engine::GameObject* person =
        static_cast<std::size_t>(_count) < gameObject().childCount() ? gameObject().child(_count) : nullptr;
    if (person && !person->activeSelf()) {
        person->transform().setLocalPosition(glm::vec3(0.0f));
        person->setActive(true);
        if (auto* animator = person->getComponent<engine::StateMachine>();
            animator && animator->hasParameter("CurrentAnimationtrig")) {
            animator->setTrigger("CurrentAnimationtrig");
        }
    }
    _count += 1;
}

void generatepeople::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("_count", _count);
    v.operation("resetPeople", [this] { resetPeople(); });
}
