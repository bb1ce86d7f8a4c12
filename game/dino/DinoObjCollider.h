#pragma once
// Extra smashing colliders on the dinosaur's body: the same classification as the main collider,
// with points going to this part's own score; it never replaces the published main collider.
#include "game/dino/DinoCollider.h"

class DinoObjCollider : public DinoCollider {
    ENGINE_COMPONENT(DinoObjCollider)
protected:
    bool isMainCollider() const override { return false; }
};
