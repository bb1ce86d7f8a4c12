#pragma once
// The front end's calls into the advertisement manager, in one place. Each call first checks that
// the manager exists (the start-up scene made it) and otherwise does what the front end does
// without advertisements: nothing, or for a rewarded video, no reward.
#include <functional>

namespace menuads {

// Pages the front end reports (numbered as the manager numbers its pages).
enum class MenuPage { Menu = 0, LvlSelection = 1, Upgrade = 2 };

// True while an advertisement manager is running.
bool available();
// Reports a page once as it opens (level and score as the page gives them).
void RunActions(MenuPage page, int level, int score);
void ShowMoreGames();
void ShowLeaderBoards();
void ShowAchievements();
// Opens the rate prompt.
void ShowRate();
// Asks for a rewarded video; `done(true)` once it earned its reward, `done(false)` when closed
// early or not available. Without a manager nothing is shown and `done` is not called, so an
// offer stays open.
void ShowRewardVideoWithCallback(std::function<void(bool)> done);

}  // namespace menuads
