/*
 * Copies the target's x and z after the frame's updates, and repeats the search by name in each
 * frame that starts without a target.
 */
#include "game/camera/SmooothCamera.h"

void SmooothCamera::lateUpdate() {
    if (!target) target = engine::GameObject::find("CamLookAt");
    if (!target) return;
    const glm::vec3 p = target->transform().position();
    transform().setPosition({p.x, Myheight, p.z});
}

void SmooothCamera::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("target", target);
    v.field("Myheight", Myheight);
}
