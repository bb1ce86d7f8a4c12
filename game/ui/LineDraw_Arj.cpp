/*
 * Gives the line one point per list entry, then copies the entries' positions into it by index
 * each frame.
 */
#include "game/ui/LineDraw_Arj.h"

#include "game/dino/DinoController.h"

void LineDraw_Arj::start() {
    if (!LineObj && DinoController::myScript) LineObj = DinoController::myScript->LineObjM;
    // The list's size at this moment sets the number of points that update writes into.
    if (LineObj) LineObj->setPositions(std::vector<glm::vec3>(pathobjects.size(), glm::vec3(0.0f)));
}

void LineDraw_Arj::update() {
    if (!LineObj || pathobjects.empty() || pathobjects.size() > kMaxPoints) return;
    for (std::size_t i = 0; i < pathobjects.size(); ++i) {
        // An empty entry leaves its point where it was.
        if (pathobjects[i]) LineObj->setPosition(i, pathobjects[i]->transform().position());
    }
}

void LineDraw_Arj::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("pathobjects", pathobjects);
    v.field("LineObj", LineObj);
}
