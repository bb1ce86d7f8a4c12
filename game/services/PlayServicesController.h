#pragma once
// Connects the game to its game-services account: signs the player in (asking the first time,
// silently after one success), shows the leaderboard and achievement screens, posts the score to
// the one leaderboard and unlocks an achievement when certain levels are completed. Lives in the
// start-up scene; the advertisement manager is its only caller.
#include "engine/core/Component.h"
#include "game/ads/GameServicesLink.h"
#include "game/services/GameServicesProvider.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// The identifiers the game-services console issued for this game.
struct GPGSIds {
    static constexpr const char* leaderboard_best_score = "CgkI7tmZ3s4YEAIQAQ";
    static constexpr std::array<const char*, 10> achievements{
        "CgkI7tmZ3s4YEAIQAg", "CgkI7tmZ3s4YEAIQAw", "CgkI7tmZ3s4YEAIQBA", "CgkI7tmZ3s4YEAIQBQ", "CgkI7tmZ3s4YEAIQBg",
        "CgkI7tmZ3s4YEAIQBw", "CgkI7tmZ3s4YEAIQCA", "CgkI7tmZ3s4YEAIQCQ", "CgkI7tmZ3s4YEAIQCg", "CgkI7tmZ3s4YEAIQCw"};
};

class PlayServicesController : public engine::Component, public GameServicesLink {
    ENGINE_COMPONENT(PlayServicesController)
public:
    static inline PlayServicesController* instance = nullptr;
    static constexpr const char* kAuthKey = "IsGoogleAuthenticate";

    bool IsCheckedSignIn = false;  // the automatic sign-in check ran in this run
    // Levels whose completion unlocks an achievement: position k unlocks achievement k (at most 10).
    std::vector<int> UnlockAchievementsInLvls;
    std::array<std::string, 10> AchievementIds;  // filled on the first frame

    void CheckAutoSignIn() override;
    void SignIn();
    void SignInCallback(bool success);
    void ShowLeaderBoards() override;
    void ShowAchievements() override;
    void Check_UnlockAchievement(int LvlNo) override;
    void SubmitScoreToLB(int score) override;

    // The provider in use (the local one unless a test or a build gave another).
    GameServicesProvider& provider();
    void setProvider(std::unique_ptr<GameServicesProvider> p) { m_provider.service = std::move(p); }

    void awake() override;
    void start() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    struct ProviderSlot {  // not copied with the component: an instantiated copy makes its own
        std::unique_ptr<GameServicesProvider> service;
        ProviderSlot() = default;
        ProviderSlot(const ProviderSlot&) {}
        ProviderSlot& operator=(const ProviderSlot&) { return *this; }
    };
    ProviderSlot m_provider;
};
