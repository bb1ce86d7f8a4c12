#pragma once
// Marks civilians, animals and some cars as navigation-mesh wanderers and whether each is a human;
// it holds no behaviour yet, so these stand where the level puts them. The collision handler
// switches it off with the agent when a vehicle is hit.
#include "engine/core/Component.h"

class NaviMeshManager : public engine::Component {
    ENGINE_COMPONENT(NaviMeshManager)
public:
    bool isHumann = true;
    void reflect(engine::FieldVisitor& v) override {
        Component::reflect(v);
        v.field("isHumann", isHumann);
    }
};
