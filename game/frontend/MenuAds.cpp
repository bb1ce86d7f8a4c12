/*
 * Passes the front end's requests on to the advertisement manager. The manager is looked up again
 * on every call, so it may appear or go away between calls, and without one the requests do
 * nothing.
 */
#include "game/frontend/MenuAds.h"

#include "engine/core/Log.h"
#include "game/ads/AdManager.h"

namespace menuads {

namespace {

// Pages are matched by name, not by casting the number, so the two enums can be renumbered
// independently. Upgrade is also the result for any value without a case.
PageType pageTypeOf(MenuPage page) {
    switch (page) {
        case MenuPage::Menu:
            return PageType::Menu;
        case MenuPage::LvlSelection:
            return PageType::LvlSelection;
        case MenuPage::Upgrade:
            break;
    }
    return PageType::Upgrade;
}

}  // namespace

bool available() { return AdManager::instance != nullptr; }

void RunActions(MenuPage page, int level, int score) {
    if (AdManager* ads = AdManager::instance) ads->RunActions(pageTypeOf(page), level, score);
}

void ShowMoreGames() {
    if (AdManager* ads = AdManager::instance) ads->ShowMoreGames();
}

void ShowLeaderBoards() {
    if (AdManager* ads = AdManager::instance) ads->ShowLeaderBoards();
}

void ShowAchievements() {
    if (AdManager* ads = AdManager::instance) ads->ShowAchievements();
}

void ShowRate() {
    if (AdManager* ads = AdManager::instance) ads->ShowRatePopUp();
}

void ShowRewardVideoWithCallback(std::function<void(bool)> done) {
    AdManager* ads = AdManager::instance;
    if (!ads) {
        engine::logInfo("menu", "no advertisement manager: no rewarded video to show");
        // The callback is dropped here without being called, so a caller must not wait for it.
        return;
    }
    ads->ShowRewardVideoWithCallback(std::move(done));
}

}  // namespace menuads
