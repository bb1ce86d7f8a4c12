#pragma once
// What the advertisement manager forwards to the game-services controller (sign-in, leaderboard,
// achievements). The controller implements this and registers itself in AdManager::gameServices
// while it exists, so the manager needs no knowledge of the services library.
class GameServicesLink {
public:
    virtual ~GameServicesLink() = default;
    virtual void CheckAutoSignIn() = 0;
    virtual void Check_UnlockAchievement(int level) = 0;
    virtual void SubmitScoreToLB(int score) = 0;
    virtual void ShowLeaderBoards() = 0;
    virtual void ShowAchievements() = 0;
};
