/*
 * Two delayed calls hand over to each other to alternate the walking direction, while the frame
 * update adds up walking time and turns it into movement. Near the dinosaur, or without one, that
 * time is spent each frame; far away it is saved up and spent in batches.
 */
#include "game/world/PeopleRunning.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/dino/DinoController.h"

void PeopleRunning::start() { ONForward(); }

void PeopleRunning::ONForward() {
    // The time held back belongs to the old direction, so it is spent before the flags change.
    flush();
    Is_MoveFront = true;
    Is_MoveBack = false;
    invoke(&PeopleRunning::ONBack, kForwardSeconds);
}

void PeopleRunning::ONBack() {
    flush();
    const glm::vec3 e = transform().localEulerAngles();
    // At local yaw 90 the mirror gives -90, and walking backwards on that heading continues the
    // same way: 60 units forward and 20 backwards, then the same 80 units in return.
    transform().setLocalEulerAngles({e.x, -e.y, e.z});
    Is_MoveFront = false;
    Is_MoveBack = true;
    invoke(&PeopleRunning::ONForward, kBackSeconds);
}

void PeopleRunning::update() {
    if (!Is_MoveFront && !Is_MoveBack) return;
    m_pending += engine::Time::deltaTime();
    // Once 0.25 s has built up, the distance test is skipped and the walker moves about half a
    // unit at once.
    if (m_pending < kFarBatchSeconds) {
        const DinoController* dino = DinoController::myScript;
        if (dino) {
            const glm::vec3 d = dino->transform().position() - transform().position();
            // Height is ignored, and comparing squares saves a root for each walker.
            if (d.x * d.x + d.z * d.z > kFarDistance * kFarDistance) return;
        }
    }
    flush();
}

void PeopleRunning::flush() {
    const float step = kWalkSpeed * m_pending;
    m_pending = 0.0f;
    if (step == 0.0f) return;
    transform().translate({0.0f, 0.0f, Is_MoveFront ? step : -step}, engine::Transform::Space::Self);
}

void PeopleRunning::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Is_MoveFront", Is_MoveFront);
    v.field("Is_MoveBack", Is_MoveBack);
    v.operation("ONForward", [this] { ONForward(); });
    v.operation("ONBack", [this] { ONBack(); });
}
