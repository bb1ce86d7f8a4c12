#pragma once
// The enumerations and the callback type that pages, the advertisement manager and the adapter share.
#include <array>
#include <functional>
#include <string_view>

// The page that reports itself to AdManager::RunActions.
enum class PageType { Menu = 0, LvlSelection = 1, Upgrade = 2, InGame = 3, LC = 4, LF = 5, PreLF = 6 };

// What a rewarded video or a grant is for.
enum class RewardType { WelcomeGift = 0, Coins = 1, DoubleCoins = 2, Resume = 3, WatchVideoAgain = 4 };

// Which thank-you text the coins-added pop-up shows.
enum class RewardDescType { WelcomeGift = 0, WatchVideo = 1, Sharing = 2, Rating = 3, Notification = 4, Other = 5 };

// Selects the menu-advertisement configuration document.
enum class GameCategory {
    Driving = 0,
    Simulation = 1,
    Action = 2,
    Racing = 3,
    Casual = 4,
    Tapping = 5,
    Match3 = 6,
    Other = 7
};

// Called once when a rewarded video closes: true when it earned its reward.
using RewardVideoCallback = std::function<void(bool isRewarded)>;

// Names as the log lines and the console print them.
std::string_view pageTypeName(PageType page);
std::string_view rewardTypeName(RewardType type);
std::string_view rewardDescTypeName(RewardDescType type);
std::string_view gameCategoryName(GameCategory category);

// Path of the category document on the configuration server ("ads2018/Action.xml"); empty for a
// value outside the enumeration.
std::string_view menuAdPathFor(GameCategory category);
