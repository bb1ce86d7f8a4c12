#pragma once
// The game's own screens of the local game services: the name choice of the first sign-in, the
// leaderboard (the player's best score of each level and the best of all) and the achievements
// (locked, or unlocked with the date). One page with three panels on a canvas that survives scene
// changes; it opens over whatever scene is showing.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class PlayServicesPage : public engine::Component {
    ENGINE_COMPONENT(PlayServicesPage)
public:
    static inline PlayServicesPage* instance = nullptr;

    engine::Ref<engine::GameObject> NamePanel;
    engine::Ref<engine::GameObject> BoardPanel;
    engine::Ref<engine::GameObject> AchievementsPanel;
    engine::Ref<engine::Text> NameTxt;          // the name being chosen (the field's label)
    engine::Ref<engine::TextField> NameField;   // where the player types the name
    engine::Ref<engine::Text> BoardTxt;         // leaderboard lines
    engine::Ref<engine::Text> AchievementsTxt;  // achievement lines
    // Names offered for the profile, stepped through with the arrow buttons: the one shown is the
    // field's placeholder and is taken when the player confirms the field empty or blank (the way
    // a gamepad player, who has no keyboard, signs in).
    std::vector<std::string> Names{"Rex", "Spike", "Stomper", "Chomper", "Talon", "Thunder", "Crusher", "Rumble"};
    int NameIndex = 0;
    // Titles of the ten achievements, in identifier order.
    std::array<std::string, 10> AchievementTitles{};

    // Shows the name choice; `done` gets the chosen name, or "" when the player cancels.
    void OpenNamePrompt(std::function<void(const std::string&)> done);
    void StepName(int step);
    // The typed name, trimmed; the suggested one when nothing but spaces was typed.
    std::string ChosenName() const;
    void ChooseName();
    void CancelName();
    void OpenLeaderboard();
    void OpenAchievements();
    // Hides every panel (a pending name choice counts as cancelled).
    void Close();

    // The lines the two screens show, from the saved records.
    static std::string LeaderboardText();
    std::string AchievementsText() const;

    void awake() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    void showOnly(engine::GameObject* panel);
    std::function<void(const std::string&)> m_nameDone;
};
