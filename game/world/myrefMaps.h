#pragma once
// Holds one map reference for the level set-up; no behaviour of its own.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class myrefMaps : public engine::Component {
    ENGINE_COMPONENT(myrefMaps)
public:
    engine::Ref<engine::GameObject> RefMap;
    void reflect(engine::FieldVisitor& v) override {
        Component::reflect(v);
        v.field("RefMap", RefMap);
    }
};
