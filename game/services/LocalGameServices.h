#pragma once
// Game services on this machine: the profile is a player name kept in the saved settings
// ("PlayerName"), chosen when the player first signs in; the leaderboard ("LocalLeaderboard": the
// best score of each level and the best overall) and the unlocked achievements with their dates
// ("LocalAchievements") are saved there too. The screens are the game's own pages.
#include "game/services/GameServicesProvider.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class LocalGameServices : public GameServicesProvider {
public:
    static constexpr const char* kNameKey = "PlayerName";
    static constexpr const char* kBoardKey = "LocalLeaderboard";
    static constexpr const char* kAchievementsKey = "LocalAchievements";
    static constexpr std::size_t kMaxName = 16;  // characters of a player name

    // Asks the player for a name and calls back with it (empty: cancelled). Without one, the
    // interactive sign-in names the player "Player".
    static inline std::function<void(std::function<void(const std::string&)>)> NamePrompt;
    // Opens the game's leaderboard or achievements page; set by the scene set-up.
    static inline std::function<void()> OpenLeaderboardPage;
    static inline std::function<void()> OpenAchievementsPage;

    // A name as kept: valid UTF-8, no control characters, trimmed, at most kMaxName code points;
    // empty when none is left.
    static std::string cleanName(const std::string& name);

    bool isAuthenticated() const override { return m_signedIn; }
    void authenticate(bool silent, Done done) override;
    void reportProgress(const std::string& achievementId, double progress, Done done) override;
    void reportScore(long long score, const std::string& leaderboardId, Done done) override;
    void showLeaderboardUI() override;
    void showAchievementsUI() override;

    // The saved board: best score of each level (1-based) and the best of all, with the date of each.
    struct Board {
        std::map<int, long long> levels;
        std::map<int, std::string> levelDates;
        long long best = 0;
        std::string bestDate;
    };
    static Board board();
    // Unlocked achievement ids and when ("2026-12-25T00:25:30Z").
    static std::map<std::string, std::string> unlocked();

private:
    bool m_signedIn = false;
};
