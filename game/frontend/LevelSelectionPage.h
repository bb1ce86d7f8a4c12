#pragma once
// The level page: one level at a time with its title, mission lines, picture and reward, the
// previous / next buttons, and the play button, which is live only for an unlocked level.
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/level/PageEntryAnimation.h"

#include <vector>

class LevelSelectionPage : public engine::Component {
    ENGINE_COMPONENT(LevelSelectionPage)
public:
    // Level shown on the page (1-based); set to the unlocked count when the menu starts.
    static inline int CurrentLevel = 0;
    static inline LevelSelectionPage* mee = nullptr;

    PageEntryAnimation entry;
    engine::Ref<engine::Text> MissionNum_txt;
    std::vector<engine::Ref<engine::Text>> Missions_level;  // each inside its own row (the parent)
    // [0] previous, [1] next, [2] locked-level button, [3] play.
    std::vector<engine::Ref<engine::Button>> ClickButtons;
    engine::Ref<engine::Text> CoinsTxt;

    static const PageEntrySchedule& EntrySchedule();
    // "Reward : <color=#FF0000FF>N</color> coins" for a level.
    static std::string RewardLine(int level);

    void NextLevel();
    void PrevLevel();
    // Refreshes the page for CurrentLevel.
    void CheckLevelStart();

    // Lifecycle: onEnable logs, shows the coins, plays the entry animation and refreshes; start
    // publishes mee.
    void awake() override { mee = this; }
    void onEnable() override;
    void start() override { mee = this; }
    void onDestroy() override {
        if (mee == this) mee = nullptr;
    }
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);
};
