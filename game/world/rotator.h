#pragma once
// A spinning prop: every frame it turns about its own axes by xx and yy degrees (a fixed amount per
// frame, so faster at higher frame rates) and by zz degrees per second about z.
#include "engine/core/Component.h"

class rotator : public engine::Component {
    ENGINE_COMPONENT(rotator)
public:
    float xx = 0.0f;  // degrees per frame about local x
    float yy = 0.0f;  // degrees per frame about local y
    float zz = 0.0f;  // degrees per second about local z

    void update() override;
    void reflect(engine::FieldVisitor& v) override;
};
