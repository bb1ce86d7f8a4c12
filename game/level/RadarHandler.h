#pragma once
// An arrow circling the dinosaur that points at a mission location, shown only while the
// location is more than 60 units away.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class RadarHandler : public engine::Component {
    ENGINE_COMPONENT(RadarHandler)
public:
    static constexpr float kShowBeyond = 60.0f;  // metres

    engine::Ref<engine::GameObject> RadarRef;     // the pointer; child 0's child 0 draws the arrow
    engine::Ref<engine::GameObject> MissionIcon;  // marker of the mission location
    bool NeedRadarIcon = false;
    bool MainIconMoveOut = true;
    float ScaleVal = 10.0f;

    void start() override;
    void update() override;
    void reflect(engine::FieldVisitor& v) override;
};
