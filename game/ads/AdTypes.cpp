/*
 * Turns enumerators into fixed strings by using their numbers as array indexes, so the order of
 * each table must match its enumeration in AdTypes.h. Lookups check the index first: a value out
 * of range gives "?" for a name and an empty view for a path. The views point at string literals
 * and stay valid for the whole run.
 */
#include "game/ads/AdTypes.h"

namespace {

constexpr std::array<std::string_view, 7> kPageNames{"Menu", "LvlSelection", "Upgrade", "InGame", "LC", "LF", "PreLF"};
constexpr std::array<std::string_view, 5> kRewardNames{"WelcomeGift", "Coins", "DoubleCoins", "Resume",
                                                       "WatchVideoAgain"};
constexpr std::array<std::string_view, 6> kDescNames{"WelcomeGift", "WatchVideo",   "Sharing",
                                                     "Rating",      "Notification", "Other"};
constexpr std::array<std::string_view, 8> kCategoryNames{"Driving", "Simulation", "Action", "Racing",
                                                         "Casual",  "Tapping",    "Match3", "Other"};
// The category documents; the "Other" category reads the innovative-games file.
constexpr std::array<std::string_view, 8> kCategoryPaths{
    "ads2018/Driving.xml", "ads2018/Simulation.xml", "ads2018/Action.xml", "ads2018/Racing.xml",
    "ads2018/Casual.xml",  "ads2018/Tapping.xml",    "ads2018/Match3.xml", "ads2018/Innovative.xml"};
// Ties the table's length to the last enumerator: PreLF is 6, so seven names are needed. A new
// enumerator placed last must also be named here. Two swapped names would still compile.
static_assert(kPageNames.size() == static_cast<std::size_t>(PageType::PreLF) + 1);
static_assert(kRewardNames.size() == static_cast<std::size_t>(RewardType::WatchVideoAgain) + 1);
static_assert(kDescNames.size() == static_cast<std::size_t>(RewardDescType::Other) + 1);
static_assert(kCategoryNames.size() == static_cast<std::size_t>(GameCategory::Other) + 1);

// N is deduced from the table passed in, so each table is checked against its own length. A
// negative value converts to a huge index and fails the same test.
template <std::size_t N, class E>
std::string_view nameIn(const std::array<std::string_view, N>& names, E value) {
    const auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : std::string_view("?");
}

}  // namespace

std::string_view pageTypeName(PageType page) { return nameIn(kPageNames, page); }
std::string_view rewardTypeName(RewardType type) { return nameIn(kRewardNames, type); }
std::string_view rewardDescTypeName(RewardDescType type) { return nameIn(kDescNames, type); }
std::string_view gameCategoryName(GameCategory category) { return nameIn(kCategoryNames, category); }

// Does its own bounds check because its fallback is an empty view, not "?". Action is 2 and gives
// "ads2018/Action.xml".
std::string_view menuAdPathFor(GameCategory category) {
    const auto i = static_cast<std::size_t>(category);
    return i < kCategoryPaths.size() ? kCategoryPaths[i] : std::string_view();
}
