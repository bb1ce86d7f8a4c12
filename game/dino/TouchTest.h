#pragma once
// Touch diagnostics, on only when the saved int setting "DeveloperOverlays" is 1: every frame each
// touch casts a ray from the main camera; a hit shows the touch count, finger id and pressure in
// M2Txt, logs the object's name and moves the marker aa to the hit point (z -8.5).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class TouchTest : public engine::Component {
    ENGINE_COMPONENT(TouchTest)
public:
    static constexpr const char* kOverlayKey = "DeveloperOverlays";

    engine::Ref<engine::Text> M2Txt;
    engine::Ref<engine::GameObject> aa;  // marker

    // Whether the developer overlays are switched on in the saved settings (int 1).
    static bool overlaysOn();

    void start() override;
    void update() override;
    void reflect(engine::FieldVisitor& v) override;
};
