#pragma once
// Names of the saved progress keys, and the two saved counters the shop and the level flow share.
// Every read and write goes straight to engine::Store::current(); nothing is cached here.
#include <string>

class MyGameprefs {
public:
    // Integers: 0 mission mode, 1 arcade mode; 1 city theme, 2 forest theme.
    static constexpr char GameMode[] = "GameModeA";
    static constexpr char GameTheme[] = "GameThemeB";
    // Integers: the city and forest level to play (1-based) and the highest unlocked of each.
    static constexpr char Current1Level[] = "CurrentThemeLevelC";
    static constexpr char Current2Level[] = "CurrentThemeLevelD";
    static constexpr char UnLckLevels1[] = "UnLckLevels1E";
    static constexpr char UnLckLevels2[] = "UnLckLevels2F";
    // Integer: index 0..14 of the dinosaur the player plays.
    static constexpr char SelectedDino[] = "SelectedDinoG";
    // Ownership strings of the dinosaurs: "false" locked, "true" bought (see dinoKey()).
    static constexpr char UnLckDino1[] = "dino1";
    static constexpr char UnLckDino2[] = "dino2";
    static constexpr char UnLckDino3[] = "dino3";
    static constexpr char UnLckDino4[] = "dino4";
    static constexpr char UnLckDino5[] = "dino5";
    static constexpr char UnLckDino6[] = "dino6";
    static constexpr char UnLckDino7[] = "dino7";
    static constexpr char UnLckDino8[] = "dino8";
    static constexpr char UnLckDino9[] = "dino9";
    static constexpr char UnLckDino10[] = "dino10";
    static constexpr char UnLckDino11[] = "dino11";
    static constexpr char UnLckDino12[] = "dino12";
    static constexpr char UnLckDino13[] = "dino13";
    static constexpr char UnLckDino14[] = "dino14";
    static constexpr char UnLckDino15[] = "dino15";
    // Integers: damage score of the level being played, sum over completed levels, coin balance.
    static constexpr char LevelScore[] = "LevelScoreF";
    static constexpr char TotalScore[] = "TotalScoreG";
    static constexpr char Coinns[] = "coins";

    // Integer: 1 shows the developer diagnostics on the HUD (the dinosaur's turning readout, the touch
    // tests); anything else, or absent, hides them.
    static constexpr char DeveloperOverlays[] = "DeveloperOverlays";
    static bool developerOverlays();

    // Keys and read defaults of the two counters below.
    static constexpr char ShieldKey[] = "Shield";
    static constexpr int ShieldDefault = 2;
    static constexpr char FlamerKey[] = "Flammer";
    static constexpr int FlamerDefault = 0;

    // The most a coin balance or a score holds: adding more stops there, so nine digits fit every
    // page that shows them and no sum wraps round to a negative number.
    static constexpr int kMaxCounter = 999'999'999;
    // value + amount kept within 0..kMaxCounter.
    static int addCapped(long long value, long long amount);

    // The coin balance under Coinns, within 0..kMaxCounter; a negative saved balance reads as 0 (logged).
    static int coinBalance();
    // Adds (or with a negative amount takes) coins, capped within 0..kMaxCounter; the new balance.
    static int addCoins(long long amount);

    // Shields in stock; a fresh installation has 2. A negative saved count reads as 0 (logged).
    static int _iShieldCount();
    static void _iShieldCount(int value);
    // 1 once the flamer is owned, else 0.
    static int _iFlamerOwned();
    static void _iFlamerOwned(int value);

    // Ownership key of the dinosaur with this index: "dino" + decimal index ("dino0" for 0).
    static std::string dinoKey(int index);
};
