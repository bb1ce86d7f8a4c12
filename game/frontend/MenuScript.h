#pragma once
// The menu scene's controller: the page flow (main menu, settings, dinosaur page, level page, the
// coins-short pop-up), the shutter between pages, the page history for Back, the two music loops,
// the coin displays, the first-run seeding of saved settings, the theme and mode choice, and the
// start of a level through the loading scene. The cross-scene statics live here because the game
// scene reads the mission lines of the level it was started for and tells the menu which page to
// open on return.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/Leveldata.h"

#include <array>
#include <string>
#include <vector>

class MenuScript : public engine::Component {
    ENGINE_COMPONENT(MenuScript)
public:
    static inline MenuScript* myScript = nullptr;
    // Name of the city game scene; compared with the loaded scene to tell city from forest.
    static inline const std::string MainGameScene = "Ingame_BK";
    // Name of the forest game scene.
    static inline const std::string ForestGameScene = "Forest_BK";
    // Set before the game returns to the menu: the menu then opens on the dinosaur page.
    static inline bool ComingForLevels = false;
    // Mission lines of the level about to start; an empty string marks an empty slot.
    static inline std::array<std::string, 4> TaskTextt{};
    // Number of non-empty entries of TaskTextt.
    static inline int TotalTasksInlevels = 0;
    // The mission table of the city levels (index = level - 1). Static, so the game scene reads
    // it after the menu scene is gone.
    static inline std::array<Leveldata, 15> MissionsInLevel = cityMissionTable();
    // The mission lines of the ten forest levels, for the level page of the forest theme.
    static inline std::array<Leveldata, 10> ForestMissionsInLevel = forestMissionTable();
    // Graphics memory in MB the quality choice is made from; -1 asks the machine on the first frame.
    static inline int GraphicsMemoryMB = -1;
    // The quality level chosen on the first frame (0 low, 1 high); the renderer may read it.
    static inline int QualityLevel = 1;

    static constexpr int kCityLevels = 15;
    static constexpr int kForestLevels = 10;
    static constexpr int kDinos = 15;
    // Reward paid per level number by the level-complete page (level x 850 coins, plus half the
    // damage score).
    static constexpr int kRewardPerLevel = 850;

    // ---- Scene set-up ----
    engine::Ref<engine::GameObject> Menu_Ui, Settings_Ui, Upgrade_Ui, LevelSelection_Ui, Nocash_Ui;
    engine::Ref<engine::Image> Shuuter;                            // fill 0 open, 1 closed
    std::vector<engine::Ref<engine::GameObject>> lastPage_opened;  // page history, last on top
    engine::Ref<engine::GameObject> MyGameCam, Pos_AtMenu;
    engine::Ref<engine::Camera> Cam_Upgrade;  // renders the dinosaur stand; shown only on that page
    engine::Ref<engine::AudioSource> Sound_Menu, Sound_Upgrade, MbtnSound;
    engine::Ref<engine::GameObject> Sound_Button;  // the level page's purchase click
    std::vector<engine::Ref<engine::Text>> Text_TotalCoins;
    std::vector<engine::Ref<engine::Text>> Missions_level;  // 4 lines of the chosen level
    engine::Ref<engine::Text> Levelreward_txt;
    engine::Ref<engine::Image> Level_imge;
    std::vector<engine::Ref<engine::GameObject>> Dinosaurs;  // the 15 models on the stand
    engine::Ref<engine::GameObject> mg_DinoObj;              // the stand
    int DinoCount = 0;                                       // the model the stand shows
    int UnLckLevelCount = 0;
    bool ClickWork = true;  // click gate: false for 0.7 s after an accepted click
    // The theme and mode choice of the main menu: the buttons whose look follows the saved value.
    engine::Ref<engine::Button> ThemeCity_btn, ThemeForest_btn, ModeMissions_btn, ModeArcade_btn;

    // ---- Pure rules, shared with the tests ----
    // Quality level for a graphics memory: 1 above 260 MB, else 0.
    static int QualityForMemory(int megabytes);
    // The level "LevelPlay" starts: the shown level, never above the unlocked count, within 1..max.
    static int PlayableLevel(int shownLevel, int unlocked, int maxLevel);
    // "Level Reward <color=#FF0000FF> N</color> coins" for a level.
    static std::string RewardLine(int level);
    // The table entry of a 1-based city level; null (logged) outside 1..15.
    static const Leveldata* LevelData(int level);
    // The table entry of a 1-based level of the chosen theme (forest when "GameThemeB" is 2).
    static const Leveldata* ThemeLevelData(int level);
    // The saved theme, 1 city or 2 forest (anything else reads as the city, logged).
    static int SavedTheme();
    // The unlocked level count of the saved theme, within 1..its level count.
    static int UnlockedOfTheme();
    // The number of levels of the saved theme.
    static int LevelsOfTheme();
    // Writes "GameModeA", "GameThemeB", "UnLckLevels1E" when absent (on creation).
    static void SeedOnCreate();
    // The first frame's seeding: "dino1".."dino15" and the two unlock counts.
    static void SeedOnFirstFrame();

    // ---- Operations ----
    void BUttonClick(engine::GameObject& obj);
    void MenuIn();
    void DinoSelIn();
    void SelectLevelCIn();
    void OpenLevelSelection();
    void TasksinLevel(int level);
    void CheckTheme();
    void LevelCheck();
    void UpdateCoins();
    void tweenOnUpdateCallBack(float value);
    void MakeButtonsWork();
    void ButtonSound();
    void Call_MG();
    void Call_LB();
    void Call_Ach();
    void ActiveScroll();
    void DeActiveScroll();
    void ActiveScroll2();
    void DeActiveScroll2();
    // The 3D display of the dinosaur page.
    void DinoSelection(int countt);
    void EnableDino();
    void DisableDino();
    // Back along the history (the Back button, Escape, gamepad B); on the main menu nothing.
    void GoBack();
    // The page shown now (top of the visible pages), for keyboard focus.
    engine::GameObject* VisiblePage() const;
    // Refreshes the look of the theme and mode buttons from the saved values.
    void RefreshChoices();

    // Lifecycle: awake publishes myScript and seeds the creation keys; onEnable and update refresh
    // the coin displays; start runs the first-frame sequence (quality, seeding, shutter, level count,
    // opening page); onDestroy lets go of the level page's pictures the menu was shown with.
    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);

private:
    void closeShutter();
    // Shows the stand's camera (the dinosaur page) or the street's.
    void showStandCamera(bool on);
    void openShutter();
    void pushPage(engine::GameObject* page);
    void playMenuMusic();
    void playUpgradeMusic();
    void setChoice(const char* key, int value);

    // The level page's pictures as they were when this menu woke (the menu scene's set-up paints
    // them): only the menu shows them, so they go with it (25 pictures of 64 KB and their
    // textures), unless a newer menu has painted its own already.
    std::vector<std::shared_ptr<const engine::SpriteImage>> m_pictures;
};
