#pragma once
// A diagnostic page outside the game's flow: one button per network and kind of advertisement that
// loads or shows it directly through AdsDisplayCheck, one that runs network 1's integration check,
// and Back. Its buttons are dispatched by name: "Load<N>Interstitial", "Show<N>Interstitial",
// "Load<N>Video", "Show<N>Video" (N = 1 to 3), "Validate1", "Back".
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

#include <string>

class AdsCheckSamplePage : public engine::Component {
    ENGINE_COMPONENT(AdsCheckSamplePage)
public:
    // Back goes to this scene.
    static constexpr char kBackScene[] = "MenuSample";

    engine::Ref<engine::Text> Status;  // the last network event

    void ButtonClick(const std::string& name);

    void update() override;
    void reflect(engine::FieldVisitor& v) override;
};
