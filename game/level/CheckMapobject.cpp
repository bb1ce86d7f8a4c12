/*
 * Places a map icon relative to the dinosaur each frame, after start has found the dinosaur and
 * detached the icon from this object.
 */
#include "game/level/CheckMapobject.h"

#include "game/dino/DinoController.h"

void CheckMapobject::start() {
    if (Iconobj) Iconobj->transform().setPosition(transform().position());
    if (DinoController* dino = DinoController::myScript) {
        Playerobj = &dino->gameObject();
        playerref = dino;
    }
    if (Iconobj) Iconobj->transform().setParent(nullptr, true);
}

// The offset is measured from the object's ground point (y 0) to the dinosaur. Up to 50 the icon
// lands exactly on that point; at 200 the offset is scaled by 0.25, leaving the icon 50 from the
// dinosaur.
void CheckMapobject::lateUpdate() {
    if (!Iconobj || !Playerobj) return;
    const glm::vec3 p = Playerobj->transform().position();
    const glm::vec3 here = transform().position();
    const glm::vec3 c(here.x, 0.0f, here.z);
    glm::vec3 d = p - c;
    const float length = glm::length(d);
    if (length > kReach) d *= kReach / length;
    Iconobj->transform().setPosition(p - d);
}

void CheckMapobject::DisableSmoke() {
    if (mg_Smoke) mg_Smoke->setActive(false);
}

void CheckMapobject::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Iconobj", Iconobj);
    v.field("Playerobj", Playerobj);
    v.field("playerref", playerref);
    v.field("mg_Smoke", mg_Smoke);
    v.operation("DisableSmoke", [this] { DisableSmoke(); });
}
