/*
 * Finds what a weapon hit should damage by casting an object's components to the receiver
 * interface, and can climb the transform parents until one matches.
 */
#include "game/enemies/DamageReceiver.h"

DamageReceiver* DamageReceiver::on(engine::GameObject& object) {
    for (const auto& c : object.components()) {
        if (c->isDestroyPending()) continue;
        if (auto* receiver = dynamic_cast<DamageReceiver*>(c.get())) return receiver;
    }
    return nullptr;
}

DamageReceiver* DamageReceiver::inParent(engine::GameObject& object) {
    // Starts at the object itself, so its own receiver wins over a parent's.
    for (engine::Transform* t = &object.transform(); t; t = t->parent()) {
        if (DamageReceiver* receiver = on(t->gameObject())) return receiver;
    }
    return nullptr;
}
