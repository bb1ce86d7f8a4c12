/*
 * Steps an index on each press, looks up that anchor in the active dinosaur's CamPos list and
 * sends Target there. The index moves on before the lookup, so a press that finds no target, model
 * or anchor still uses up its step.
 */
#include "game/camera/CamScript.h"

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"

void CamScript::start() { CamCount = 0; }

void CamScript::BtnClick() {
    engine::logInfo("camera", "cam click {}", CamCount);
    // The normal cycle is 0 to 1, 1 to 2, 2 to 0. A value of 3 or more, set from outside, restarts
    // at 1, while a negative one climbs by 1 a press and is refused by the range check below until
    // it reaches 0.
    if (CamCount == 2) {
        CamCount = 0;
    } else if (CamCount < 3) {
        CamCount += 1;
    } else {
        CamCount = 1;
    }
    DinoController* dino = DinoController::myScript;
    Dino_Obj* model = dino ? dino->MainDino_player.get() : nullptr;
    if (!Target || !model) return;
    if (CamCount < 0 || static_cast<std::size_t>(CamCount) >= model->CamPos.size() || !model->CamPos[CamCount]) {
        engine::logWarn("camera", "{} has no camera anchor {}; the camera stays", model->gameObject().name(), CamCount);
        return;
    }
    const engine::Transform& anchor = model->CamPos[CamCount]->transform();
    engine::Tween::move(Target.get(), anchor.position(), 1.0f).setEase(engine::Ease::Linear);
    Target->transform().setRotation(anchor.rotation());
}

void CamScript::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Target", Target);
    v.field("CamCount", CamCount);
    v.operation("BtnClick", [this] { BtnClick(); });
}
