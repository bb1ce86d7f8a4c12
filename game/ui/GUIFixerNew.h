#pragma once
// GUIFixerArray plus every picture under GUIObj, collected on the first frame and sized first.
#include "game/ui/GUIFixerArray.h"

class GUIFixerNew : public GUIFixerArray {
    ENGINE_COMPONENT(GUIFixerNew)
public:
    engine::Ref<engine::GameObject> GUIObj;
    std::vector<engine::Ref<engine::GameObject>> GUIObjs;

    void GUIFixing() override;
    void start() override;
    void reflect(engine::FieldVisitor& v) override;
};
