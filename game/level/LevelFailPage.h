#pragma once
// The level-fail page: shows the coin balance and leads back to the menu's dinosaur page.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/level/PageEntryAnimation.h"

class LevelFailPage : public engine::Component {
    ENGINE_COMPONENT(LevelFailPage)
public:
    PageEntryAnimation entry;
    engine::Ref<engine::Text> CoinsTxt;  // the coin balance

    static const PageEntrySchedule& EntrySchedule();

    // "Retrylevel" and "Home": back to the menu, which opens on the dinosaur page.
    void ButtonClicks(engine::GameObject& obj);

    void onEnable() override;
    void reflect(engine::FieldVisitor& v) override;
};
