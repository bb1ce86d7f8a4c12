#pragma once
// Random wandering on the navigation mesh (civilians, animals, some cars). The collision handler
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
