#pragma once
// The main menu page: its coin balance, the rate button (hidden once "rated" is "true"), and the
// entry animation on its first frame.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/level/PageEntryAnimation.h"

class Menupage : public engine::Component {
    ENGINE_COMPONENT(Menupage)
public:
    PageEntryAnimation entry;
    engine::Ref<engine::Text> CoinsTxt;
    engine::Ref<engine::GameObject> rateBtn;

    static const PageEntrySchedule& EntrySchedule();

    // Lifecycle: start shows the coins, hides the rate button when rated, plays the entry animation.
    void start() override;
    void reflect(engine::FieldVisitor& v) override;
};
