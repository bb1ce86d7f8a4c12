#pragma once
// What the game asks of a game-services account: sign-in, one leaderboard, achievements and their
// screens. LocalGameServices is the one the game ships (a player profile on this machine); an
// online service's client would implement the same interface.
#include <functional>
#include <string>

class GameServicesProvider {
public:
    using Done = std::function<void(bool success)>;
    virtual ~GameServicesProvider() = default;
    virtual bool isAuthenticated() const = 0;
    // Signs in; `silent` never asks the player anything (and fails when it would have to).
    virtual void authenticate(bool silent, Done done) = 0;
    // Progress 0..100 of an achievement; 100 unlocks it.
    virtual void reportProgress(const std::string& achievementId, double progress, Done done) = 0;
    virtual void reportScore(long long score, const std::string& leaderboardId, Done done) = 0;
    virtual void showLeaderboardUI() = 0;
    virtual void showAchievementsUI() = 0;
};
