#pragma once
// The forest game scene "Forest_BK": one of the ten forest levels (the saved "CurrentThemeLevelD",
// clamped), the forest dinosaur, the forest mission with its countdown, the HUD (score, a counter
// panel of the level's kinds, the countdown) and the end-of-level pages.
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

class ForestTaskScript;

namespace content {

// The scene's name, as the menu loads it.
inline constexpr char kForestSceneName[] = "Forest_BK";

void buildForestScene(engine::Scene& scene);
// Registers "Forest_BK" with the scene manager (build index 4).
void registerForestScene();
// The forest level the saved settings ask for, clamped to 1..10 and written back when it was out
// of range (logged), so the mission, the unlock and the pages all see the level played.
int resolveForestLevel();

// The scene set-up's start of the level: on its first frame the mission of `Level` is assigned
// once (mission mode) or the arcade countdown set, and play starts at once (the forest has no
// brief to close).
class ForestLevelBegin : public engine::Component {
    ENGINE_COMPONENT(ForestLevelBegin)
public:
    static constexpr float kArcadeSeconds = 600.0f;

    engine::Ref<ForestTaskScript> Task;
    int Level = 1;

    // start: the mission set-up and the start of play.
    void start() override;
    void reflect(engine::FieldVisitor& v) override;
};

// The HUD's counter panel: one row per kind the level requires, "Stags   1 / 3", turning green
// once done; in arcade mode (nothing required) the kinds the level holds, with their counts.
class ForestCounterPanel : public engine::Component {
    ENGINE_COMPONENT(ForestCounterPanel)
public:
    std::vector<engine::Ref<engine::Text>> Rows;  // ten rows, in the mission's order of kinds
    std::vector<int> Present;                     // how many of each kind the level holds

    // lateUpdate: refreshes the rows that changed.
    void lateUpdate() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    std::vector<std::string> m_shown;
    bool m_laidOut = false;
};

}  // namespace content
