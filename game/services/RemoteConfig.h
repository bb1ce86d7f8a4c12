#pragma once
// The two configuration documents the start-up scene downloads, read into plain values. Reading
// never trusts the document: every value is checked for type and range, URLs are kept only when
// they are http(s), and a document that breaks the format (not XML, a DTD, a value of the wrong
// type or out of range, an empty rotation or page list, more than 6 page values) is refused whole,
// so the advertisement manager keeps its defaults. A missing required element or attribute ends
// the reading: the rows read before it stay, the rest keep their defaults.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The common document, "ads2018/allcomman.xml" (root GameData). Unset fields were not read.
struct CommonConfig {
    std::optional<std::vector<int>> RatingPopInLevels;     // PopUpLvls RateInLvls
    std::optional<std::vector<int>> SharingPopInLevels;    // PopUpLvls ShareInLvls
    std::optional<int> RateCoins;                          // Coins RateCoins
    std::optional<int> ShareCoins;                         // Coins ShareCoins
    std::optional<std::vector<int>> RotationAdsList;       // AdType RotationType
    std::optional<std::vector<int>> RotationVideoAdsList;  // AdType RotationRewardType
    std::optional<std::string> RateDesc;                   // Desc RateDesc
    std::optional<std::string> ShareDesc;                  // Desc ShareDesc
    std::optional<float> LcAdDelay;                        // Addelay lcaddelay, seconds
    std::optional<float> LfAdDelay;                        // Addelay lfaddelay, seconds
    std::optional<float> PreLfAdDelay;                     // Addelay prelfdelay, seconds
    std::optional<float> LsAdDelay;                        // Addelay upldelay, seconds
    std::optional<int> AdDelay;                            // Addelay Addelay, seconds
    std::optional<std::string> ShareUrl;                   // shareLink urlFB (absent also when not http(s))
    std::optional<std::vector<int>> AdInPages;             // AdIn pages: slots from 0, 1 to 6 values
    std::optional<std::string> NotiloAppID;                // Notification notilo, before the "_"
    std::optional<std::string> GoogleProjectID;            // Notification notilo, after the "_"
    std::vector<std::string> MgImgLinkList;                // moregames mgImgLink1..10, present ones in order
    std::vector<std::string> MgLinkToList;                 // moregames mgLinkto1..count of image links
    // The required element or attribute whose absence ended the reading ("Desc ShareDesc"); empty
    // when every required row was read.
    std::string missing;
};

// The category document, "ads2018/<category>.xml" (root games).
struct CategoryConfig {
    bool foundOwnElement = false;  // the application's own element was used (else "common")
    std::optional<std::string> NotiloAppID;
    std::optional<std::string> GoogleProjectID;
    std::string MenuAdImgLink;  // mimg (empty when absent or not http(s))
    std::string MenuAdLinkTo;   // linkto
    std::string MgLink;         // MgLink
    std::string ExitLink;       // exitLink
};

template <class T>
struct ConfigRead {
    bool accepted = false;  // false: refused whole, nothing of it may be applied
    T config;
    std::string error;               // why it was refused
    std::vector<std::string> notes;  // values dropped on the way (a non-http URL) and the missing row
};

// Bounds a value from the documents must keep.
struct ConfigBounds {
    static constexpr int kMaxListLength = 32;     // entries of an integer list
    static constexpr int kMaxPages = 6;           // AdInPages slots
    static constexpr int kMaxLevel = 99;          // level numbers in the pop-up lists
    static constexpr int kMaxNetworkCode = 3;     // rotation codes 0 (empty slot) to 3
    static constexpr int kMaxPageValue = 99;      // AdInPages values (on-values are 1 to 6)
    static constexpr int kMaxCoins = 1000000;     // RateCoins, ShareCoins
    static constexpr float kMaxDelay = 600.0f;    // seconds, the page delays
    static constexpr int kMaxAdDelay = 3600;      // seconds, the interstitial gap
    static constexpr std::size_t kMaxText = 512;  // characters of a pop-up text
    static constexpr std::size_t kMaxUrl = 2048;  // characters of a link
    static constexpr int kMoreGamesSlots = 10;    // mgImgLink1..10
};

ConfigRead<CommonConfig> readCommonDocument(std::string_view text);
ConfigRead<CategoryConfig> readCategoryDocument(std::string_view text, std::string_view applicationId);

// "3_7_12" -> {3, 7, 12}; "" -> {}. Each entry a whole number in [lo, hi]; false on anything else.
bool parseIntList(std::string_view text, int lo, int hi, std::vector<int>& out);
