/*
 * Keeps a pointer at the dinosaur's position, turned toward a mission marker, and hides its arrow
 * while the marker is close. start() places or scales the marker once; update() then follows the
 * dinosaur that DinoController currently holds.
 */
#include "game/level/RadarHandler.h"

#include "engine/render/MeshRenderer.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"

void RadarHandler::start() {
    if (!NeedRadarIcon || !MissionIcon) return;
    // Away from this object the marker no longer follows its movement, so it stays where the
    // mission was at start.
    if (MainIconMoveOut) {
        MissionIcon->transform().setParent(nullptr, true);
        MissionIcon->transform().setEulerAngles({90.0f, 0.0f, 0.0f});
        const glm::vec3 here = transform().position();
        MissionIcon->transform().setPosition({here.x, 2.0f, here.z});
        MissionIcon->transform().setLocalScale(glm::vec3(5.0f));
        if (RadarRef) RadarRef->transform().setParent(nullptr, true);
    } else {
        MissionIcon->transform().setLocalScale(glm::vec3(ScaleVal));
    }
}

void RadarHandler::update() {
    if (!NeedRadarIcon || !RadarRef || !MissionIcon) return;
    DinoController* dino = DinoController::myScript;
    if (!dino || !dino->MainDino_player) return;
    const glm::vec3 d = dino->MainDino_player->transform().position();
    // A moved-out marker also lies at height 2, so the pointer turns level and the distance below
    // ignores height.
    RadarRef->transform().setPosition({d.x, 2.0f, d.z});
    RadarRef->transform().lookAt(MissionIcon->transform().position());
    engine::GameObject* arm = RadarRef->child(0);
    engine::GameObject* arrow = arm ? arm->child(0) : nullptr;
    if (auto* sprite = arrow ? arrow->getComponent<engine::MeshRenderer>() : nullptr) {
        const float distance = glm::distance(MissionIcon->transform().position(), RadarRef->transform().position());
        // Only the arrow's renderer is switched, so the pointer keeps tracking; at exactly 60 the
        // arrow is hidden.
        sprite->setEnabled(distance > kShowBeyond);
    }
}

void RadarHandler::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("RadarRef", RadarRef);
    v.field("MissionIcon", MissionIcon);
    v.field("NeedRadarIcon", NeedRadarIcon);
    v.field("MainIconMoveOut", MainIconMoveOut);
    v.field("ScaleVal", ScaleVal);
}
