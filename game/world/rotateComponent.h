#pragma once
// A spinning prop whose per-frame step is fixed on its first frame: xx, yy and zz (degrees per
// second at `speed` 1) become xx x speed x that frame's time, and so on; every frame after that it
// turns by the same step about its own axes, whatever the frame time.
#include "engine/core/Component.h"

class rotateComponent : public engine::Component {
    ENGINE_COMPONENT(rotateComponent)
public:
    float xx = 0.0f;  // rotation amounts; after the level start: degrees per frame
    float yy = 0.0f;
    float zz = 0.0f;
    float speed = 1.0f;

    void start() override;
    void update() override;
    void reflect(engine::FieldVisitor& v) override;
};
