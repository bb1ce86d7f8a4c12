/*
 * Passes the game's sign-in, score and achievement requests to a replaceable provider. awake()
 * registers the component as the AdManager's link, and start() fills in the achievement
 * identifiers. Sign-in results come back through SignInCallback, which stores the success that
 * makes later automatic sign-ins silent. Scores, achievements and screens need a signed-in
 * provider: the screens start a sign-in when there is none, while scores and achievements are
 * dropped.
 */
#include "game/services/PlayServicesController.h"

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/ads/AdManager.h"
#include "game/services/LocalGameServices.h"

#include <algorithm>

// Creates the local provider on first use, so the other methods need no null check. A provider
// given through setProvider before that is kept; setting a null one brings the local one back on
// the next call.
GameServicesProvider& PlayServicesController::provider() {
    if (!m_provider.service) m_provider.service = std::make_unique<LocalGameServices>();
    return *m_provider.service;
}

void PlayServicesController::awake() {
    instance = this;
    // A copy made from a component that has already checked would carry true over and skip its own
    // check.
    IsCheckedSignIn = false;
    AdManager::gameServices = this;
}

void PlayServicesController::onDestroy() {
    if (instance == this) instance = nullptr;
    // Cleared only while it points here, so that the AdManager keeps a newer controller's link but
    // is not left with a dangling one.
    if (AdManager::gameServices == this) AdManager::gameServices = nullptr;
}

void PlayServicesController::start() {
    engine::logInfo("services", "---------- play services authenticated={}", provider().isAuthenticated());
    // Until this has run the identifiers are empty strings, and Check_UnlockAchievement returns
    // without reporting.
    for (std::size_t i = 0; i < AchievementIds.size(); ++i) AchievementIds[i] = GPGSIds::achievements[i];
    if (UnlockAchievementsInLvls.size() > AchievementIds.size()) {
        engine::logWarn("services", "UnlockAchievementsInLvls lists {} levels; only the first 10 have an achievement",
                        UnlockAchievementsInLvls.size());
    }
}

void PlayServicesController::CheckAutoSignIn() {
    if (IsCheckedSignIn) return;
    engine::logInfo("services", "----------------CheckAutoSignIn 111111");
    // A missing key counts as "false", so a first run takes the asking path through SignIn; any
    // other value signs in silently.
    if (engine::Store::current().getString(kAuthKey, "false") == "false") {
        engine::logInfo("services", "----------------CheckAutoSignIn 222222222");
        SignIn();
    } else {
        engine::logInfo("services", "----------------CheckAutoSignIn 333333");
        provider().authenticate(true, [this](bool ok) { SignInCallback(ok); });
    }
    // Set whatever the outcome, so a failed attempt is not repeated automatically. The player can
    // still trigger another through the leaderboard or achievement screen.
    IsCheckedSignIn = true;
}

void PlayServicesController::SignIn() {
    engine::logInfo("services", "----------- playservices 111111111");
    if (provider().isAuthenticated()) return;
    engine::logInfo("services", "----------- playservices 222222222");
    provider().authenticate(false, [this](bool ok) { SignInCallback(ok); });
}

// A failure leaves the stored key alone: after one success, a failed silent attempt does not bring
// the question back at the next start.
void PlayServicesController::SignInCallback(bool success) {
    if (!success) {
        engine::logInfo("services", "(Dozerirarav) Sign-in failed...");
        return;
    }
    engine::logInfo("services", " Signed in!");
    engine::Store::current().setString(kAuthKey, "true");
}

void PlayServicesController::ShowLeaderBoards() {
    engine::logInfo("services", "ShowLeaderBoards called");
    if (provider().isAuthenticated()) {
        engine::logInfo("services", "ShowLeaderBoards UI called instance=local");
        provider().showLeaderboardUI();
    } else {
        // This only starts the sign-in. The leaderboard does not open by itself once it succeeds;
        // the player has to ask again.
        SignIn();
        engine::logInfo("services", "Cannot show leaderboard: not authenticated");
    }
}

void PlayServicesController::ShowAchievements() {
    engine::logInfo("services", "ShowAchievements called");
    if (provider().isAuthenticated()) {
        engine::logInfo("services", "ShowAchievements UI called=local");
        provider().showAchievementsUI();
    } else {
        SignIn();
        engine::logInfo("services", "Cannot show Achievements, not logged in");
    }
}

// The position of the level in the list selects the identifier: with levels 5, 10, 20, completing
// level 10 gives k = 1, the second achievement. If a level is listed twice, the first position
// counts.
void PlayServicesController::Check_UnlockAchievement(int LvlNo) {
    engine::logInfo("services", "--------------- CheckUnlockAchievement 1111 lvlno={}", LvlNo);
    const auto it = std::find(UnlockAchievementsInLvls.begin(), UnlockAchievementsInLvls.end(), LvlNo);
    if (it == UnlockAchievementsInLvls.end()) return;
    const std::size_t k = static_cast<std::size_t>(it - UnlockAchievementsInLvls.begin());
    engine::logInfo("services", "--------------- CheckUnlockAchievement 22222222 indx={}", k);
    if (k >= AchievementIds.size() || AchievementIds[k].empty()) return;  // past the tenth: no identifier
    if (!provider().isAuthenticated()) return;
    provider().reportProgress(AchievementIds[k], 100.0,
                              [](bool ok) { engine::logInfo("services", "Achievement unlocked{}", ok); });
}

// A score posted while signed out is dropped, not kept for later.
void PlayServicesController::SubmitScoreToLB(int score) {
    if (!provider().isAuthenticated()) return;
    provider().reportScore(score, GPGSIds::leaderboard_best_score,
                           [](bool ok) { engine::logInfo("services", "Score submitted to LB{}", ok); });
}

void PlayServicesController::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("IsCheckedSignIn", IsCheckedSignIn);
    v.field("UnlockAchievementsInLvls", UnlockAchievementsInLvls);
    v.operation("CheckAutoSignIn", [this] { CheckAutoSignIn(); });
    v.operation("ShowLeaderBoards", [this] { ShowLeaderBoards(); });
    v.operation("ShowAchievements", [this] { ShowAchievements(); });
    // Operation arguments arrive as double; the cast cuts toward zero, so 7.9 becomes level 7.
    v.operation("Check_UnlockAchievement", [this](double level) { Check_UnlockAchievement(static_cast<int>(level)); });
    v.operation("SubmitScoreToLB", [this](double score) { SubmitScoreToLB(static_cast<int>(score)); });
}
