/*
 * Runs the main menu scene: page changes, music, the shutter, theme and mode choice, and the start
 * of a level. Button presses arrive in BUttonClick, which acts on the pressed object's name; page
 * entry methods show a page and reopen the shutter, and lastPage_opened records the way back for
 * GoBack. Starting a level stores its number, fills the static mission lines, then names the
 * target scene for Loading_RS and loads the loading scene. The saved preferences hold the theme,
 * mode and unlocked counts, so these are read again whenever they are needed.
 */
#include "game/frontend/MenuScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/store/Store.h"
#include "engine/tween/Tween.h"
#include "game/dino/DinoCollider.h"
#include "game/frontend/LevelScroll.h"
#include "game/frontend/LevelSelectionPage.h"
#include "game/frontend/Loading_RS.h"
#include "game/frontend/MenuAds.h"
#include "game/frontend/UpgardePage.h"
#include "game/state/MyGameprefs.h"

#include <SDL.h>

#include <algorithm>

namespace {

engine::Store& prefs() { return engine::Store::current(); }

void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

// Seconds the click gate stays shut after an accepted click.
constexpr float kClickGate = 0.7f;
// Shutter tweens: seconds to close, seconds to open, seconds before the open starts.
constexpr float kShutterClose = 0.5f;
constexpr float kShutterOpen = 0.5f;
// This delay must stay longer than kShutterClose, because callers start a close and an open in the
// same frame. The close ends at 0.5 s, the open starts at 0.7 s and ends at 1.2 s; with a shorter
// delay both tweens would write the fill at once.
constexpr float kShutterOpenDelay = 0.7f;
// The stand sinks to this world y, then rises back to kStandUp (units).
constexpr float kStandDown = -90.0f;
constexpr float kStandUp = -40.5f;

}  // namespace

// ---- Pure rules ----

int MenuScript::QualityForMemory(int megabytes) { return megabytes > 260 ? 1 : 0; }

// Showing level 5 with 3 unlocked gives 3, and an unlocked count of 0 still gives 1. maxLevel must
// be at least 1 for the clamp to be valid.
int MenuScript::PlayableLevel(int shownLevel, int unlocked, int maxLevel) {
    return std::clamp(std::min(shownLevel, unlocked), 1, maxLevel);
}

std::string MenuScript::RewardLine(int level) {
    return "Level Reward <color=#FF0000FF> " + std::to_string(level * kRewardPerLevel) + "</color> coins";
}

// Returns a pointer into the shared table, which the caller must not delete. A level outside the
// table gives null and a warning, so callers need a null check.
const Leveldata* MenuScript::LevelData(int level) {
    if (level < 1 || level > static_cast<int>(MissionsInLevel.size())) {
        engine::logWarn("menu", "level {} is not in the mission table (1..{}); no mission lines", level,
                        MissionsInLevel.size());
        return nullptr;
    }
    return &MissionsInLevel[static_cast<std::size_t>(level - 1)];
}

const Leveldata* MenuScript::ThemeLevelData(int level) {
    // Anything but the forest goes to the city table with its own range check. The forest range is
    // checked against kForestLevels.
    if (SavedTheme() != 2) return LevelData(level);
    if (level < 1 || level > kForestLevels) {
        engine::logWarn("menu", "forest level {} is not in the table (1..{}); no mission lines", level, kForestLevels);
        return nullptr;
    }
    return &ForestMissionsInLevel[static_cast<std::size_t>(level - 1)];
}

// A stored value that is neither theme is reported and read as the city, but the store itself is
// left unchanged here.
int MenuScript::SavedTheme() {
    const int theme = prefs().getInt(MyGameprefs::GameTheme, 1);
    if (theme == 1 || theme == 2) return theme;
    engine::logWarn("menu", "GameThemeB={} is no theme (1 city, 2 forest); using the city", theme);
    return 1;
}

int MenuScript::LevelsOfTheme() { return SavedTheme() == 2 ? kForestLevels : kCityLevels; }

// Callers can use this as a loop limit or divisor, since LevelsOfTheme never depends on the
// unlocked count.
int MenuScript::UnlockedOfTheme() {
    const char* key = SavedTheme() == 2 ? MyGameprefs::UnLckLevels2 : MyGameprefs::UnLckLevels1;
    // The stored count can run one past the last level once everything is done, so 16 in the city
    // gives 15 here.
    return std::clamp(prefs().getInt(key, 1), 1, LevelsOfTheme());
}

// Only missing keys are written, so saved progress and choices survive each visit to the menu.
void MenuScript::SeedOnCreate() {
    engine::Store& store = prefs();
    if (!store.hasKey(MyGameprefs::GameMode)) store.setInt(MyGameprefs::GameMode, 0);
    if (!store.hasKey(MyGameprefs::GameTheme)) store.setInt(MyGameprefs::GameTheme, 1);
    if (!store.hasKey(MyGameprefs::UnLckLevels1)) store.setInt(MyGameprefs::UnLckLevels1, 1);
}

void MenuScript::SeedOnFirstFrame() {
    engine::Store& store = prefs();
    for (int i = 1; i <= 4; ++i) {
        const std::string key = MyGameprefs::dinoKey(i);
        if (!store.hasKey(key)) store.setString(key, "false");
    }
    // This one key decides for the whole group: if it is missing, dinosaurs 5 to 15 are all
    // written as locked without looking at their own keys.
    if (!store.hasKey(MyGameprefs::UnLckDino5)) {
        for (int i = 5; i <= 15; ++i) store.setString(MyGameprefs::dinoKey(i), "false");
    }
    if (!store.hasKey(MyGameprefs::UnLckLevels1)) store.setInt(MyGameprefs::UnLckLevels1, 1);
    if (!store.hasKey(MyGameprefs::UnLckLevels2)) store.setInt(MyGameprefs::UnLckLevels2, 1);
}

// ---- Lifecycle ----

void MenuScript::awake() {
    myScript = this;
    SeedOnCreate();
    // Remembers which images the tables held when this menu woke, city first and then forest.
    // onDestroy relies on that order.
    m_pictures.clear();
    for (const Leveldata& d : MissionsInLevel) m_pictures.push_back(d.lvlimage.image);
    for (const Leveldata& d : ForestMissionsInLevel) m_pictures.push_back(d.lvlimage.image);
}

void MenuScript::onEnable() { UpdateCoins(); }

// The balance is polled each frame, so a change made anywhere appears without the other code
// having to notify the menu.
void MenuScript::update() { UpdateCoins(); }

void MenuScript::onDestroy() {
    if (myScript == this) myScript = nullptr;
    std::size_t i = 0;
    // The tables are static and outlive the menu, so their pictures are released here. A picture
    // is cleared only if it is still the one this menu recorded; if a newer menu has already put
    // in its own, that one stays. The index moves on even when nothing is cleared, to stay in step
    // with the recorded list.
    const auto letGo = [&](Leveldata& d) {
        if (i < m_pictures.size() && m_pictures[i] && d.lvlimage.image == m_pictures[i]) d.lvlimage = {};
        ++i;
    };
    for (Leveldata& d : MissionsInLevel) letGo(d);
    for (Leveldata& d : ForestMissionsInLevel) letGo(d);
    m_pictures.clear();
}

void MenuScript::start() {
    UpdateCoins();
    // A negative value means not set yet, so a value given beforehand is kept. SDL reports system
    // memory in megabytes, which is then used for the quality choice.
    if (GraphicsMemoryMB < 0) GraphicsMemoryMB = SDL_GetSystemRAM();
    engine::logInfo("menu", "{}------- SystemInfo.graphicsMemorySize ::{}", SDL_GetCPUCount(), GraphicsMemoryMB);
    QualityLevel = QualityForMemory(GraphicsMemoryMB);
    SeedOnFirstFrame();
    openShutter();
    // The unlocked count and the shown level must be settled before a page opens, because the
    // pages read them.
    LevelCheck();
    // The flag is static and would otherwise carry over from the level just played.
    DinoCollider::Is_LeveComplete = false;
    RefreshChoices();
    if (ComingForLevels) {
        OpenLevelSelection();
    } else {
        MenuIn();
    }
    // Cleared after use, so the request to go straight on from the menu counts for one visit only.
    ComingForLevels = false;
}

// ---- Shutter, sound, coins ----

void MenuScript::tweenOnUpdateCallBack(float value) {
    if (Shuuter) Shuuter->setFillAmount(value);
}

void MenuScript::closeShutter() {
    engine::Tween::number(0.0f, 1.0f, kShutterClose, this).setEase(engine::Ease::QuadOut).onUpdate([this](float v) {
        tweenOnUpdateCallBack(v);
    });
}

// The fill stays as it is during the delay and then falls from 1 to 0.
void MenuScript::openShutter() {
    engine::Tween::number(1.0f, 0.0f, kShutterOpen, this)
        .setEase(engine::Ease::QuadOut)
        .setDelay(kShutterOpenDelay)
        .onUpdate([this](float v) { tweenOnUpdateCallBack(v); });
}

// Opens the click gate again; BUttonClick schedules it for 0.7 s after each accepted press.
void MenuScript::MakeButtonsWork() { ClickWork = true; }

void MenuScript::ButtonSound() {
    if (MbtnSound) MbtnSound->play();
}

void MenuScript::UpdateCoins() {
    const std::string coins = std::to_string(MyGameprefs::coinBalance());
    for (auto& text : Text_TotalCoins) {
        // This runs every frame, so a label is set only when its text really differs.
        if (text && text->text() != coins) text->setText(coins);
    }
}

void MenuScript::playMenuMusic() {
    if (Sound_Upgrade) Sound_Upgrade->stop();
    // Music that is already playing is left alone, so coming back to a page does not restart the
    // track.
    if (Sound_Menu && !Sound_Menu->isPlaying()) Sound_Menu->play();
}

void MenuScript::playUpgradeMusic() {
    if (Sound_Menu) Sound_Menu->stop();
    if (Sound_Upgrade && !Sound_Upgrade->isPlaying()) Sound_Upgrade->play();
}

void MenuScript::pushPage(engine::GameObject* page) {
    if (page) lastPage_opened.emplace_back(page);
}

// ---- Page entries ----

void MenuScript::MenuIn() {
    playMenuMusic();
    showStandCamera(false);
    if (MyGameCam && Pos_AtMenu) {
        engine::Transform& cam = MyGameCam->transform();
        const glm::vec3 home = Pos_AtMenu->transform().position();
        cam.setPosition(home);
        cam.setRotation(Pos_AtMenu->transform().rotation());
        // The camera starts 10 units back along world z and glides home in one second. With home
        // at z 5 it starts at z -5. The rotation is set at once and is not tweened.
        cam.setPosition(home - glm::vec3(0.0f, 0.0f, 10.0f));
        engine::Tween::move(MyGameCam.get(), home, 1.0f).setEase(engine::Ease::Linear);
    }
    openShutter();
    setActive(Menu_Ui, true);
    RefreshChoices();
    menuads::RunActions(menuads::MenuPage::Menu, 1, 0);
}

void MenuScript::showStandCamera(bool on) {
    if (Cam_Upgrade) Cam_Upgrade->gameObject().setActive(on);
    // The stand's camera covers the whole screen: the street behind it is not drawn meanwhile.
    if (auto* street = MyGameCam ? MyGameCam->getComponent<engine::Camera>() : nullptr) street->setEnabled(!on);
}

void MenuScript::DinoSelIn() {
    playUpgradeMusic();
    // Every way onto this page closes the shutter; it opens again here, or the page stays dark.
    openShutter();
    showStandCamera(true);
    setActive(Upgrade_Ui, true);
}

// The music is left as it is, so the track of the page before it plays on.
void MenuScript::SelectLevelCIn() {
    showStandCamera(false);
    openShutter();
    setActive(LevelSelection_Ui, true);
}

// Goes to the dinosaur page first, not straight to the level list; the list follows from that
// page's play button. The main menu is put in the history so that back leads to it.
void MenuScript::OpenLevelSelection() {
    closeShutter();
    setActive(Menu_Ui, false);
    pushPage(Menu_Ui.get());
    DinoSelIn();
}

// ---- Buttons ----

void MenuScript::BUttonClick(engine::GameObject& obj) {
    if (!ClickWork) return;
    // The gate shuts before anything else happens. After a press at 0 s, one at 0.5 s is dropped
    // without a sound, and one after 0.7 s is accepted again.
    ClickWork = false;
    invoke(&MenuScript::MakeButtonsWork, kClickGate);
    ButtonSound();

    const std::string& name = obj.name();
    engine::GameObject* page = obj.parent();
    const auto hidePage = [page] {
        if (page) page->setActive(false);
    };

    if (name == "MenuPlay" || name == "ls_selection") {
        closeShutter();
        hidePage();
        playUpgradeMusic();
        pushPage(page);
        DinoSelIn();
    }
    if (name == "set_btn") {
        // Both tweens start now; the delay of the opening one lets the shutter close first, which
        // gives a blink while the pages swap.
        closeShutter();
        openShutter();
        hidePage();
        pushPage(page);
        setActive(Settings_Ui, true);
    }
    if (name == "LevelPlay" || name == "charaselect") {
        closeShutter();
        // Only charaselect hides its page; with LevelPlay the page stays on while the shutter
        // closes over it.
        if (name == "charaselect") hidePage();
        const bool forest = SavedTheme() == 2;
        const int unlocked = prefs().getInt(forest ? MyGameprefs::UnLckLevels2 : MyGameprefs::UnLckLevels1, 1);
        // The page can show a locked level, so the level started is held to the unlocked count:
        // level 6 on show with 4 unlocked starts level 4.
        const int level = PlayableLevel(LevelSelectionPage::CurrentLevel, unlocked, LevelsOfTheme());
        prefs().setInt(forest ? MyGameprefs::Current2Level : MyGameprefs::Current1Level, level);
        TasksinLevel(level);
        engine::logInfo("menu", "{} This is level Button Down {}", level, LevelSelectionPage::CurrentLevel);
        // The scene is about to change, so the way back through the menu pages no longer applies.
        lastPage_opened.clear();
        CheckTheme();
    }
    if (name == "Back_btn") {
        hidePage();
        GoBack();
    }
    if (name == "DinoPlay" || name == "ls_selection") {
        closeShutter();
        hidePage();
        // The dinosaur choice is confirmed before the level page opens.
        if (UpgardePage::mee) UpgardePage::mee->charSelect();
        pushPage(page);
        SelectLevelCIn();
    }
    // Coins short for the dinosaur: the coins-short pop-up says so rather than the press doing nothing.
    if (name == "DinoBuy" && UpgardePage::mee && !UpgardePage::mee->checkBuy()) setActive(Nocash_Ui, true);
    if (name == "CloseNoCash") setActive(Nocash_Ui, false);
    if (name == "prevLevel" && LevelSelectionPage::mee) LevelSelectionPage::mee->PrevLevel();
    if (name == "NextLevel" && LevelSelectionPage::mee) LevelSelectionPage::mee->NextLevel();
    if (name == "PrevDino" && UpgardePage::mee) UpgardePage::mee->PrevDino();
    if (name == "NextDino" && UpgardePage::mee) UpgardePage::mee->NextDino();
    // The main menu's theme and mode choice.
    if (name == "ThemeCity") setChoice(MyGameprefs::GameTheme, 1);
    if (name == "ThemeForest") setChoice(MyGameprefs::GameTheme, 2);
    if (name == "ModeMissions") setChoice(MyGameprefs::GameMode, 0);
    if (name == "ModeArcade") setChoice(MyGameprefs::GameMode, 1);
}

// Steps back one page. The newest history entry that still exists is taken off, the other pages
// are hidden, and the matching entry method shows the page with its own music or camera and opens
// the shutter again.
void MenuScript::GoBack() {
    engine::logInfo("menu", "last page {}", lastPage_opened.size());
    // Entries whose object is gone are dropped; an empty history leaves the page as it is.
    while (!lastPage_opened.empty() && !lastPage_opened.back()) lastPage_opened.pop_back();
    if (lastPage_opened.empty()) return;
    closeShutter();
    // The pointer is taken before the entry is removed, because it is compared with the pages
    // below.
    engine::GameObject* last = lastPage_opened.back().get();
    lastPage_opened.pop_back();
    // Whatever page is showing goes (the caller may have hidden it already).
    for (engine::GameObject* shown : {Settings_Ui.get(), Upgrade_Ui.get(), LevelSelection_Ui.get()}) {
        if (shown && shown != last) shown->setActive(false);
    }
    if (last == Menu_Ui.get()) {
        setActive(Settings_Ui, false);
        MenuIn();
    } else if (last == LevelSelection_Ui.get()) {
        SelectLevelCIn();
    } else if (last == Upgrade_Ui.get()) {
        DinoSelIn();
    }
    engine::logInfo("menu", "count {} < :: ", lastPage_opened.size());
}

// The coins-short pop-up is tested first, because it opens over a page that stays active. Null
// means that none of the known pages is showing.
engine::GameObject* MenuScript::VisiblePage() const {
    if (Nocash_Ui && Nocash_Ui->activeInHierarchy()) return Nocash_Ui.get();
    for (engine::GameObject* page : {Settings_Ui.get(), LevelSelection_Ui.get(), Upgrade_Ui.get(), Menu_Ui.get()}) {
        if (page && page->activeInHierarchy()) return page;
    }
    return nullptr;
}

void MenuScript::setChoice(const char* key, int value) {
    prefs().setInt(key, value);
    engine::logInfo("menu", "{} = {}", key, value);
    // Unlocked counts are kept per theme, so the shown level must be worked out again. A change
    // from a city at level 9 to a forest at level 2 moves the level page to 2.
    LevelCheck();
    RefreshChoices();
}

void MenuScript::RefreshChoices() {
    const int theme = SavedTheme();
    // Any stored mode other than 1 is shown as missions, so one of the two mode buttons is always
    // the bright one.
    const int mode = prefs().getInt(MyGameprefs::GameMode, 0) == 1 ? 1 : 0;
    const auto look = [](const engine::Ref<engine::Button>& b, bool chosen) {
        if (!b) return;
        b->normalColor = chosen ? glm::vec4(1.0f) : glm::vec4(0.45f, 0.45f, 0.5f, 1.0f);
    };
    look(ThemeCity_btn, theme == 1);
    look(ThemeForest_btn, theme == 2);
    look(ModeMissions_btn, mode == 0);
    look(ModeArcade_btn, mode == 1);
}

// ---- Level start ----

void MenuScript::TasksinLevel(int level) {
    engine::logInfo("menu", "aaa");
    TotalTasksInlevels = 0;
    const Leveldata* data = ThemeLevelData(level);
    for (std::size_t slot = 0; slot < TaskTextt.size(); ++slot) {
        const std::string line = data ? data->MissionData[slot] : std::string();
        // The static copy is written even when the page has no text for this slot, so the game
        // does not depend on the menu's labels.
        if (slot < Missions_level.size() && Missions_level[slot]) Missions_level[slot]->setText(line);
        TaskTextt[slot] = line;
        if (!line.empty()) ++TotalTasksInlevels;
    }
    if (Levelreward_txt) Levelreward_txt->setText(RewardLine(level));
}

void MenuScript::CheckTheme() {
    engine::SceneManager& scenes = engine::Engine::get().scenes();
    if (SavedTheme() == 2) {
        // The forest keeps its theme: nothing rewrites it to the city before the start.
        if (!scenes.hasScene(ForestGameScene)) {
            engine::logWarn("menu", "the forest scene \"{}\" is not in this build; staying in the menu",
                            ForestGameScene);
            // No scene change follows, so the gate is opened at once and the player can press
            // another button without waiting.
            ClickWork = true;
            return;
        }
        // The target must be named before the loading scene is requested, because Loading_RS reads
        // levelName to know what to load.
        Loading_RS::levelName = ForestGameScene;
        scenes.loadScene("Loading");
        return;
    }
    // An unknown stored theme was only read as the city so far; this writes it back, so a stored 7
    // becomes 1 before the game starts.
    prefs().setInt(MyGameprefs::GameTheme, 1);
    Loading_RS::levelName = MainGameScene;
    scenes.loadScene("Loading");
}

void MenuScript::LevelCheck() {
    // The raw count is kept here and may be one past the last level; only the page's level is
    // clamped below.
    UnLckLevelCount = prefs().getInt(SavedTheme() == 2 ? MyGameprefs::UnLckLevels2 : MyGameprefs::UnLckLevels1, 1);
    // The page shows a level of the table even once the last level is done (count 16).
    LevelSelectionPage::CurrentLevel = std::clamp(UnLckLevelCount, 1, LevelsOfTheme());
}

// ---- Services ----

void MenuScript::Call_MG() { menuads::ShowMoreGames(); }
void MenuScript::Call_LB() { menuads::ShowLeaderBoards(); }
void MenuScript::Call_Ach() { menuads::ShowAchievements(); }

// The switches are static members of the scroll classes, so they can be set even when no strip
// exists yet.
void MenuScript::ActiveScroll() { LevelScroll::SetActive(true); }
void MenuScript::DeActiveScroll() { LevelScroll::SetActive(false); }
void MenuScript::ActiveScroll2() { LevelScroll2::SetActive(true); }
void MenuScript::DeActiveScroll2() { LevelScroll2::SetActive(false); }

// ---- The dinosaur stand ----

void MenuScript::DinoSelection(int countt) {
    DinoCount = std::clamp(countt, 0, kDinos - 1);
    if (mg_DinoObj) {
        engine::GameObject* stand = mg_DinoObj.get();
        // A new choice can arrive while the stand is still moving, and leftover tweens would fight
        // with the new ones. Only x and z are taken from the current position, so a half-finished
        // move cannot shift the final height.
        engine::Tween::cancelAll(*stand);
        const glm::vec3 p = stand->transform().position();
        engine::Tween::move(stand, glm::vec3(p.x, kStandDown, p.z), 0.35f).setEase(engine::Ease::Linear);
        engine::Tween::move(stand, glm::vec3(p.x, kStandUp, p.z), 0.25f).setDelay(0.35f).setEase(engine::Ease::Linear);
    }
    invoke(&MenuScript::DisableDino, 0.35f);
    invoke(&MenuScript::EnableDino, 0.37f);
}

void MenuScript::DisableDino() {
    // Every model is switched off, because the previously shown index has already been
    // overwritten.
    for (auto& d : Dinosaurs) {
        if (d) d->setActive(false);
    }
}

void MenuScript::EnableDino() {
    // DinoCount is clamped to kDinos, but the scene's list may be shorter, so it is checked again
    // here.
    if (DinoCount < 0 || DinoCount >= static_cast<int>(Dinosaurs.size())) return;
    if (auto& d = Dinosaurs[static_cast<std::size_t>(DinoCount)]) d->setActive(true);
}

// ---- Console ----

void MenuScript::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Menu_Ui", Menu_Ui);
    v.field("Settings_Ui", Settings_Ui);
    v.field("Upgrade_Ui", Upgrade_Ui);
    v.field("LevelSelection_Ui", LevelSelection_Ui);
    v.field("Nocash_Ui", Nocash_Ui);
    v.field("Shuuter", Shuuter);
    v.field("lastPage_opened", lastPage_opened);
    v.field("MyGameCam", MyGameCam);
    v.field("Pos_AtMenu", Pos_AtMenu);
    v.field("Cam_Upgrade", Cam_Upgrade);
    v.field("Sound_Menu", Sound_Menu);
    v.field("Sound_Upgrade", Sound_Upgrade);
    v.field("MbtnSound", MbtnSound);
    v.field("Sound_Button", Sound_Button);
    v.field("Text_TotalCoins", Text_TotalCoins);
    v.field("Missions_level", Missions_level);
    v.field("Levelreward_txt", Levelreward_txt);
    v.field("Level_imge", Level_imge);
    v.field("Dinosaurs", Dinosaurs);
    v.field("mg_DinoObj", mg_DinoObj);
    v.field("DinoCount", DinoCount);
    v.field("UnLckLevelCount", UnLckLevelCount);
    v.field("ClickWork", ClickWork);
    v.field("ThemeCity_btn", ThemeCity_btn);
    v.field("ThemeForest_btn", ThemeForest_btn);
    v.field("ModeMissions_btn", ModeMissions_btn);
    v.field("ModeArcade_btn", ModeArcade_btn);
    // The count is a local copy for reading, and setting it does not change the history.
    int history = static_cast<int>(lastPage_opened.size());
    v.field("HistoryCount", history);
    v.operation("MenuIn", [this] { MenuIn(); });
    v.operation("DinoSelIn", [this] { DinoSelIn(); });
    v.operation("SelectLevelCIn", [this] { SelectLevelCIn(); });
    v.operation("OpenLevelSelection", [this] { OpenLevelSelection(); });
    v.operation("TasksinLevel", [this](double level) { TasksinLevel(static_cast<int>(level)); });
    v.operation("CheckTheme", [this] { CheckTheme(); });
    v.operation("LevelCheck", [this] { LevelCheck(); });
    v.operation("UpdateCoins", [this] { UpdateCoins(); });
    v.operation("MakeButtonsWork", [this] { MakeButtonsWork(); });
    v.operation("ButtonSound", [this] { ButtonSound(); });
    v.operation("Call_MG", [this] { Call_MG(); });
    v.operation("Call_LB", [this] { Call_LB(); });
    v.operation("Call_Ach", [this] { Call_Ach(); });
    v.operation("ActiveScroll", [this] { ActiveScroll(); });
    v.operation("DeActiveScroll", [this] { DeActiveScroll(); });
    v.operation("ActiveScroll2", [this] { ActiveScroll2(); });
    v.operation("DeActiveScroll2", [this] { DeActiveScroll2(); });
    v.operation("DinoSelection", [this](double n) { DinoSelection(static_cast<int>(n)); });
    v.operation("EnableDino", [this] { EnableDino(); });
    v.operation("DisableDino", [this] { DisableDino(); });
    v.operation("GoBack", [this] { GoBack(); });
    // A press by name goes through the same method as a real one, so the click gate can drop it as
    // well.
    v.operation("BUttonClick", [this](const std::string& button) {
        engine::GameObject* obj = engine::GameObject::findAny(button);
        if (!obj) {
            engine::logWarn("menu", "BUttonClick: no object named '{}'", button);
            return;
        }
        BUttonClick(*obj);
    });
}

void MenuScript::reflectStatics(engine::FieldVisitor& v) {
    // A copy is handed out, so the scene name cannot be changed through the visitor.
    std::string scene = MainGameScene;
    v.field("MainGameScene", scene);
    v.field("ComingForLevels", ComingForLevels);
    v.field("TaskTextt", TaskTextt);
    v.field("TotalTasksInlevels", TotalTasksInlevels);
    v.field("MissionsInLevel", MissionsInLevel);
    v.field("GraphicsMemoryMB", GraphicsMemoryMB);
    v.field("QualityLevel", QualityLevel);
    // Each mission line by itself, for reading from the console.
    static constexpr const char* kLineNames[] = {"TaskTextt0", "TaskTextt1", "TaskTextt2", "TaskTextt3"};
    // There are four names here, so TaskTextt must not grow beyond four entries without adding
    // more.
    for (std::size_t i = 0; i < TaskTextt.size(); ++i) v.field(kLineNames[i], TaskTextt[i]);
}
