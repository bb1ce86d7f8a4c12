#include "game/frontend/MenuAds.h"

#include "engine/core/Log.h"

namespace menuads {

bool available() { return false; }

void RunActions(MenuPage page, int level, int score) {
    if (!available()) return;
    (void)page, (void)level, (void)score;
}

void ShowMoreGames() {
    if (!available()) return;
}

void ShowLeaderBoards() {
    if (!available()) return;
}

void ShowAchievements() {
    if (!available()) return;
}

void ShowRate() {
    if (!available()) return;
}

void ShowRewardVideoWithCallback(std::function<void(bool)> done) {
    if (!available()) {
        engine::logInfo("menu", "no advertisement manager: no rewarded video to show");
        return;
    }
    (void)done;
}

}  // namespace menuads
