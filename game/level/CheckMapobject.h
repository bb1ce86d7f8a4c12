#pragma once
// An object's icon on the map, kept within 50 units of the dinosaur: at the object while it is
// near, on a circle around the dinosaur in the object's direction when it is far.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class DinoController;

class CheckMapobject : public engine::Component {
    ENGINE_COMPONENT(CheckMapobject)
public:
    static constexpr float kReach = 50.0f;  // metres

    engine::Ref<engine::GameObject> Iconobj;
    engine::Ref<engine::GameObject> Playerobj;
    engine::Ref<DinoController> playerref;
    engine::Ref<engine::GameObject> mg_Smoke;

    void DisableSmoke();

    void start() override;
    void lateUpdate() override;
    void reflect(engine::FieldVisitor& v) override;
};
