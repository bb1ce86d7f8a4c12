#pragma once
// A plain start page for the menu scene: shows the chosen level and its mission lines, lets the
// player step through the unlocked levels and starts the chosen one through the loading scene.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class MenuStartPage : public engine::Component {
    ENGINE_COMPONENT(MenuStartPage)
public:
    static constexpr int kLevels = 15;

    engine::Ref<engine::Text> LevelTxt;  // "Level N"
    engine::Ref<engine::Text> CoinsTxt;  // the coin balance
    int mi_Level = 1;                    // the level Play starts

    // The highest level the player may start: the unlocked count, within 1..15.
    static int PlayableLevel();
    // Writes the level, mode and theme, fills the mission lines and loads the game via "Loading".
    void Play();
    // Steps the chosen level within 1..PlayableLevel().
    void StepLevel(int delta);

    void awake() override;
    void start() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    void refresh();
};
