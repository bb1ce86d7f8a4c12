#pragma once
// The in-level camera button: each press moves the camera rig to the next camera anchor of the
// active dinosaur model, visiting anchors 1, 2, 0, 1, 2, ... (a 1 s glide; the rotation snaps).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class CamScript : public engine::Component {
    ENGINE_COMPONENT(CamScript)
public:
    engine::Ref<engine::GameObject> Target;  // the camera rig that is moved
    int CamCount = 0;                        // index of the current anchor

    // Camera button pressed.
    void BtnClick();

    void start() override;
    void reflect(engine::FieldVisitor& v) override;
};
