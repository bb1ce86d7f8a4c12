// The menu's controller and pages in a miniature menu scene (the objects and references the real
// scene set-up wires, without models or layout): starting a level of either theme, the level
// page's states, buying a dinosaur and shields.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/frontend/ButtonHighLightScript.h"
#include "game/frontend/LevelSelectionHandler.h"
#include "game/frontend/LevelSelectionPage.h"
#include "game/frontend/Loading_RS.h"
#include "game/frontend/MenuScript.h"
#include "game/frontend/Menupage.h"
#include "game/frontend/UpgardePage.h"
#include "game/state/MyGameprefs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;

// Makes a child with a rectangle and a text and returns the text, which the caller wires into a
// page; the object's name is what the tests later look it up by.
engine::Text* textOn(GameObject& parent, const std::string& name) {
    GameObject* o = GameObject::create(name, &parent);
    o->addComponent<engine::UiRect>();
    return o->addComponent<engine::Text>();
}

engine::Button* buttonOn(GameObject& parent, const std::string& name) {
    GameObject* o = GameObject::create(name, &parent);
    o->addComponent<engine::UiRect>();
    return o->addComponent<engine::Button>();
}

// Runs inside the scene's set-up, so each load of the menu builds a new set of pages and wires
// them to a new MenuScript. The object names matter: the tests find everything here by name.
void buildMiniMenu() {
    GameObject* root = GameObject::create("Menu");
    auto* menu = root->addComponent<MenuScript>();
    GameObject* main = GameObject::create("MainMenu", root);
    menu->Menu_Ui = main;

    GameObject* levels = GameObject::create("LevelPage", root);
    // The page starts hidden, before its components are added. A test opens it by activating it,
    // once the store holds the values the page should read.
    levels->setActive(false);
    auto* page = levels->addComponent<LevelSelectionPage>();
    page->MissionNum_txt = textOn(*levels, "MissionNum");
    for (int i = 0; i < 4; ++i) {
        GameObject* row = GameObject::create("Row" + std::to_string(i), levels);
        // The page is given the text, while the tests look at the row around it, so hiding a
        // mission has to take the whole row with it.
        page->Missions_level.emplace_back(textOn(*row, "Line" + std::to_string(i)));
    }
    // The page gets its buttons by position in this list, so the order is part of the wiring:
    // previous, next, locked, play.
    page->ClickButtons = {buttonOn(*levels, "prevLevel"), buttonOn(*levels, "NextLevel"),
                          buttonOn(*levels, "LockedLevel"), buttonOn(*levels, "LevelPlay")};
    auto* handler = levels->addComponent<LevelSelectionHandler>();
    handler->mi_ShieldCost = 500;
    handler->Text_ShieldCount = textOn(*levels, "ShieldCount");
    handler->Text_TotalCoins = textOn(*levels, "Coins");
    menu->LevelSelection_Ui = levels;

    GameObject* dinos = GameObject::create("DinoPage", root);
    dinos->setActive(false);
    auto* shop = dinos->addComponent<UpgardePage>();
    // Fifteen dinosaurs, each priced at a hundred times its index. Number 3 therefore costs 300,
    // the first one is free, and the last valid index is 14.
    for (int i = 0; i < 15; ++i) shop->Dino_prices.push_back(100 * i);
    shop->ClickButtons = {buttonOn(*dinos, "PrevDino"), buttonOn(*dinos, "NextDino"), buttonOn(*dinos, "DinoPrice"),
                          buttonOn(*dinos, "DinoPlay"), buttonOn(*dinos, "DinoBuy")};
    shop->DinoPrice_txt = textOn(*dinos, "PriceText");
    menu->Upgrade_Ui = dinos;
}

class MenuPages : public ::testing::Test {
protected:
    engine::Engine engine;
    // Declared after the engine, so it is destroyed before it. TearDown clears the current store
    // ahead of that, so nothing the engine takes down later can reach a dead one.
    engine::Store store;

    void SetUp() override {
        engine::Store::setCurrent(&store);
        // This flag and the level name below are static and outlive a test, so they are set back
        // before each one.
        MenuScript::ComingForLevels = false;
        Loading_RS::levelName = "Menu";
        engine.scenes().registerScene("Menu", 1, [](engine::Scene&) { buildMiniMenu(); });
        // The loading scene holds no Loading_RS, so a test that gets here stays here and can check
        // the name of the scene.
        engine.scenes().registerScene("Loading", 3, [](engine::Scene&) { GameObject::create("LoadingRoot"); });
        // The forest scene is deliberately left out: one test needs it to be missing, and another
        // registers it for itself.
        engine.scenes().registerScene(MenuScript::MainGameScene, 2, [](engine::Scene&) { GameObject::create("City"); });
    }
    void TearDown() override { engine::Store::setCurrent(nullptr); }

    void openMenu() {
        engine.scenes().loadScene("Menu");
        // loadScene takes effect on the next frame. A frame of zero length carries it out without
        // moving any timer, and the two after it give the new menu time to start.
        engine.runFrame(0.0f);
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.0f / 60.0f);
    }
    // The lookup has to reach inactive objects too, since the tests ask about hidden rows and
    // closed pages. The two helpers below use the result unchecked, so the name must exist in the
    // loaded scene.
    static GameObject* obj(const std::string& name) { return GameObject::findAny(name); }
    static engine::Button* button(const std::string& name) { return obj(name)->getComponent<engine::Button>(); }
    static bool shown(const std::string& name) { return obj(name)->activeInHierarchy(); }
    std::string scene() { return engine.scenes().activeScene().name(); }
};

// CheckTheme does not load the level directly. It leaves the level's name in Loading_RS::levelName
// and loads the Loading scene, so the test checks both halves.
TEST_F(MenuPages, TheCityPathWritesItsThemeAndLoadsTheCityThroughLoading) {
    openMenu();
    store.setInt(MyGameprefs::GameTheme, 1);
    MenuScript::myScript->CheckTheme();
    EXPECT_EQ(Loading_RS::levelName, MenuScript::MainGameScene);
    frames(1);
    EXPECT_EQ(scene(), "Loading");
    EXPECT_EQ(store.getInt(MyGameprefs::GameTheme), 1);
}

TEST_F(MenuPages, TheForestPathKeepsItsThemeAndFailsSafelyWithoutTheForestScene) {
    openMenu();
    store.setInt(MyGameprefs::GameTheme, 2);
    engine::LogCapture log;
    // Set to false beforehand, so that finding it true at the end shows the failed start gave the
    // clicks back.
    MenuScript::myScript->ClickWork = false;
    MenuScript::myScript->CheckTheme();
    frames(1);
    EXPECT_EQ(scene(), "Menu");
    EXPECT_TRUE(log.contains("Forest_BK")) << "the missing scene is named in the log";
    EXPECT_EQ(store.getInt(MyGameprefs::GameTheme), 2) << "nothing rewrites the forest to the city";
    EXPECT_TRUE(MenuScript::myScript->ClickWork) << "the menu stays usable";
}

TEST_F(MenuPages, TheForestPathLoadsTheForestSceneWhenItExists) {
    engine.scenes().registerScene(MenuScript::ForestGameScene, 4, [](engine::Scene&) { GameObject::create("Woods"); });
    openMenu();
    store.setInt(MyGameprefs::GameTheme, 2);
    MenuScript::myScript->CheckTheme();
    EXPECT_EQ(Loading_RS::levelName, MenuScript::ForestGameScene);
    frames(1);
    EXPECT_EQ(scene(), "Loading");
    EXPECT_EQ(store.getInt(MyGameprefs::GameTheme), 2);
}

TEST_F(MenuPages, LevelPageLocksLevelsPastTheUnlockedCount) {
    // Stored before the menu opens, because the page takes its starting level and its locks from
    // this count.
    store.setInt(MyGameprefs::UnLckLevels1, 1);
    openMenu();
    obj("LevelPage")->setActive(true);
    frames(1);
    EXPECT_EQ(LevelSelectionPage::CurrentLevel, 1);
    EXPECT_FALSE(button("prevLevel")->interactable());
    EXPECT_TRUE(button("NextLevel")->interactable());
    EXPECT_FALSE(shown("LockedLevel"));
    EXPECT_TRUE(button("LevelPlay")->interactable());
    EXPECT_TRUE(shown("Row0"));
    EXPECT_TRUE(shown("Row1"));
    EXPECT_FALSE(shown("Row2")) << "level 1 has two missions";

    // Stepping onto a locked level is allowed; it is only play that is refused. The page swaps the
    // mission rows for the lock.
    LevelSelectionPage::mee->NextLevel();
    EXPECT_EQ(obj("MissionNum")->getComponent<engine::Text>()->text(), "Mission 2");
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(shown("Row" + std::to_string(i))) << "a locked level shows no missions";
    EXPECT_TRUE(shown("LockedLevel"));
    EXPECT_FALSE(button("LevelPlay")->interactable());

    // Level 15 is the last one, so there is nothing to step on to. Writing the static alone does
    // not redraw the page, hence the call after it.
    LevelSelectionPage::CurrentLevel = 15;
    LevelSelectionPage::mee->CheckLevelStart();
    EXPECT_FALSE(button("NextLevel")->interactable());
    // Selecting a locked level from the list does nothing.
    LevelSelectionHandler::instance->Select_Level(5);
    frames(1);
    EXPECT_EQ(scene(), "Menu");
    // The level key is still absent, so the refused selection stopped before storing anything and
    // did not merely skip the scene load.
    EXPECT_FALSE(store.hasKey(MyGameprefs::Current1Level));
}

// The level page's pictures live as long as the menu shown with them: a level's scene goes without
// their pixels and textures, a menu loaded over a menu keeps the pictures its own set-up painted,
// and the menu after a level has them again.
TEST_F(MenuPages, TheLevelPicturesGoWithTheMenuAndEachMenuKeepsItsOwn) {
    // Registering the name again puts this set-up in place of the fixture's, so the openMenu calls
    // below also paint the pictures.
    engine.scenes().registerScene("Menu", 1, [](engine::Scene&) {
        // As the menu scene's set-up does: every level gets a picture of its own.
        const auto picture = [] {
            return engine::Sprite::fromImage(
                std::make_shared<engine::SpriteImage>(engine::SpriteImage{2, 2, std::vector<std::uint8_t>(16, 255)}));
        };
        for (Leveldata& d : MenuScript::MissionsInLevel) d.lvlimage = picture();
        for (Leveldata& d : MenuScript::ForestMissionsInLevel) d.lvlimage = picture();
        buildMiniMenu();
    });
    // The level tables are static and outlive any scene, so their pictures have to be dropped on
    // purpose. This checks every level of both themes for the same state.
    const auto allPainted = [](bool painted) {
        for (const Leveldata& d : MenuScript::MissionsInLevel) EXPECT_EQ(d.lvlimage.empty(), !painted);
        for (const Leveldata& d : MenuScript::ForestMissionsInLevel) EXPECT_EQ(d.lvlimage.empty(), !painted);
    };
    openMenu();
    // A weak pointer watches the pixels without keeping them alive, so it expires only when the
    // last owner has let go.
    const std::weak_ptr<const engine::SpriteImage> first = MenuScript::MissionsInLevel[0].lvlimage.image;
    ASSERT_FALSE(first.expired());

    // The delicate case: the new menu paints into the same static tables the old one is cleaning
    // up after. The old pixels must go, but the old menu's clean-up must not wipe the new
    // pictures.
    openMenu();
    EXPECT_TRUE(first.expired());
    allPainted(true);
    const std::weak_ptr<const engine::SpriteImage> second = MenuScript::ForestMissionsInLevel[9].lvlimage.image;

    // No menu follows this time, so nothing repaints the tables and they must end up empty.
    engine.scenes().loadScene(MenuScript::MainGameScene);
    engine.runFrame(0.0f);
    EXPECT_TRUE(second.expired());
    allPainted(false);

    openMenu();
    allPainted(true);
}

TEST_F(MenuPages, ALevelWithOneMissionShowsOneRow) {
    // The mission table is static, so the change would reach later tests; it is put back at the
    // end. The checks between use EXPECT, which carries on after a failure, so that line is still
    // reached.
    const auto saved = MenuScript::MissionsInLevel[2].MissionData;
    MenuScript::MissionsInLevel[2].MissionData = {"A", "", "", ""};
    // With three levels unlocked the page opens on level 3, which is index 2 in the table changed
    // above.
    store.setInt(MyGameprefs::UnLckLevels1, 3);
    openMenu();
    obj("LevelPage")->setActive(true);
    frames(1);
    EXPECT_TRUE(shown("Row0"));
    EXPECT_FALSE(shown("Row1"));
    EXPECT_FALSE(shown("Row2"));
    EXPECT_FALSE(shown("Row3"));
    MenuScript::MissionsInLevel[2].MissionData = saved;
}

TEST_F(MenuPages, ADinosaurBoughtWithExactlyItsPriceLeavesNoCoins) {
    openMenu();
    obj("DinoPage")->setActive(true);
    frames(1);
    UpgardePage& shop = *UpgardePage::mee;
    EXPECT_EQ(shop.DinoCount, 0);
    EXPECT_TRUE(shown("DinoPlay"));
    EXPECT_FALSE(shown("DinoBuy"));
    shop.ShowDino(3);
    EXPECT_FALSE(shown("DinoPlay"));
    EXPECT_TRUE(shown("DinoBuy"));
    EXPECT_TRUE(shown("DinoPrice"));
    // The price of number 3 is 300. With 299 the purchase fails and the dinosaur stays marked as
    // not owned; with 300 it succeeds and leaves exactly zero, so the comparison must allow
    // equality.
    store.setInt(MyGameprefs::Coinns, 299);
    EXPECT_FALSE(shop.checkBuy()) << "one coin short";
    EXPECT_EQ(store.getString(MyGameprefs::dinoKey(3)), "false");
    store.setInt(MyGameprefs::Coinns, 300);
    EXPECT_TRUE(shop.checkBuy());
    EXPECT_EQ(store.getString(MyGameprefs::dinoKey(3)), "true");
    EXPECT_EQ(store.getInt(MyGameprefs::Coinns), 0);
    EXPECT_TRUE(shown("DinoPlay"));
    EXPECT_FALSE(shown("DinoBuy"));
    // An owned dinosaur is never charged again.
    store.setInt(MyGameprefs::Coinns, 1000);
    // checkBuy answers whether the dinosaur is owned after the call, so it returns true here as
    // well, without taking coins.
    EXPECT_TRUE(shop.checkBuy());
    EXPECT_EQ(store.getInt(MyGameprefs::Coinns), 1000);
    // Leaving on a locked dinosaur and coming back shows the saved choice.
    shop.ShowDino(4);
    // Number 4 was shown but not bought, so choosing it must leave the stored selection at 0.
    // Reopening the page reads that value and goes back to the first dinosaur.
    shop.charSelect();
    EXPECT_EQ(store.getInt(MyGameprefs::SelectedDino, 0), 0) << "a locked dinosaur is never chosen";
    obj("DinoPage")->setActive(false);
    obj("DinoPage")->setActive(true);
    EXPECT_EQ(UpgardePage::mee->DinoCount, 0);
}

TEST_F(MenuPages, ATamperedSelectionShowsADinosaurInRange) {
    store.setInt(MyGameprefs::SelectedDino, 99);
    openMenu();
    obj("DinoPage")->setActive(true);
    frames(1);
    // There are 15 prices, so an index of 99 is pulled back to 14, the last one. Next is then
    // disabled, as it would be after stepping there by hand.
    EXPECT_EQ(UpgardePage::mee->DinoCount, 14);
    EXPECT_FALSE(button("NextDino")->interactable());
}

TEST_F(MenuPages, ShieldsAreBoughtDownToAZeroBalanceAndNoFurther) {
    openMenu();
    obj("LevelPage")->setActive(true);
    frames(1);
    LevelSelectionHandler& handler = *LevelSelectionHandler::instance;
    EXPECT_EQ(obj("ShieldCount")->getComponent<engine::Text>()->text(), " 2") << "a new player owns two";
    // At 500 a shield, 1200 coins pay for two: 700 and then 200 remain, and the count goes from 2
    // to 4.
    store.setInt(MyGameprefs::Coinns, 1200);
    handler.BuyShield();
    EXPECT_EQ(store.getInt(MyGameprefs::Coinns), 700);
    handler.BuyShield();
    EXPECT_EQ(store.getInt(MyGameprefs::Coinns), 200);
    EXPECT_EQ(MyGameprefs::_iShieldCount(), 4);
    // The capture starts after the two good purchases, so the message it finds belongs to the
    // refused one.
    engine::LogCapture log;
    handler.BuyShield();
    EXPECT_TRUE(log.contains("---- You Dont have Cash to Buy"));
    EXPECT_EQ(store.getInt(MyGameprefs::Coinns), 200);
    EXPECT_EQ(MyGameprefs::_iShieldCount(), 4);
    // Exactly the price is enough: the balance drops to zero and the fifth shield shows in the
    // page's text.
    store.setInt(MyGameprefs::Coinns, 500);
    handler.BuyShield();
    EXPECT_EQ(store.getInt(MyGameprefs::Coinns), 0);
    EXPECT_EQ(obj("ShieldCount")->getComponent<engine::Text>()->text(), " 5");
}

}  // namespace

namespace {

// For components that need no menu around them: one nearly empty scene, into which each test puts
// its own objects.
class MenuParts : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::Store store;
    void SetUp() override {
        engine::Store::setCurrent(&store);
        engine.scenes().registerScene("Parts", 5, [](engine::Scene&) { engine::GameObject::create("PartsRoot"); });
        engine.scenes().loadScene("Parts");
        engine.runFrame(0.0f);
    }
    void TearDown() override { engine::Store::setCurrent(nullptr); }
    void seconds(float s) {
        // Turns seconds into whole frames, and the cast drops any part of a frame: 1.9 becomes 114
        // frames and 0.3 becomes 18.
        for (int i = 0; i < static_cast<int>(s * 60.0f); ++i) engine.runFrame(1.0f / 60.0f);
    }
};

TEST_F(MenuParts, AHighlightPulsesOnlyAButtonAtItsPlainSize) {
    engine::GameObject* plain = engine::GameObject::create("Plain");
    auto* pulse = plain->addComponent<ButtonHighLightScript>();
    engine::GameObject* grown = engine::GameObject::create("Grown");
    // Off by a little on one axis is enough to count as not plain, so this button must not pulse,
    // and its scale must come back exactly as it was set.
    grown->transform().setLocalScale(glm::vec3(1.05f, 1.0f, 1.0f));
    auto* still = grown->addComponent<ButtonHighLightScript>();
    seconds(1.9f);
    EXPECT_FALSE(pulse->IsPulsing()) << "the pulse waits delayTime";
    // The pulse is still waiting after 1.9 seconds and running after 2.2, so the delay has to end
    // between the two.
    seconds(0.3f);
    EXPECT_TRUE(pulse->IsPulsing());
    EXPECT_FALSE(still->IsPulsing());
    EXPECT_EQ(grown->transform().localScale(), glm::vec3(1.05f, 1.0f, 1.0f));
    seconds(0.1f);
    EXPECT_NE(plain->transform().localScale(), glm::vec3(1.0f)) << "mid-pulse the scale swings";
}

TEST_F(MenuParts, ABlankLevelNameNeverStartsALoad) {
    engine.scenes().registerScene("Menu", 1, [](engine::Scene&) { engine::GameObject::create("MenuRoot"); });
    // A single space stands for no request. The loader has to keep waiting on it, and the half
    // second below gives it time to go wrong.
    Loading_RS::levelName = " ";
    engine::GameObject::create("Loader")->addComponent<Loading_RS>();
    seconds(0.5f);
    EXPECT_EQ(engine.scenes().activeScene().name(), "Parts");
    // The same loader, still waiting, picks up a name set later. It then puts the space back, so
    // the next loader does not start the same load again.
    Loading_RS::levelName = "Menu";
    seconds(0.2f);
    EXPECT_EQ(engine.scenes().activeScene().name(), "Menu");
    EXPECT_EQ(Loading_RS::levelName, " ") << "one load per request";
}

// Works on the schedules alone, without an engine or scene. It pins down a difference between the
// groups: whether a missing element still uses up its share of the delay.
TEST(MenuEntry, AMissingGrowElementOfTheMainMenuHoldsNoDelay) {
    const PageEntrySchedule& main = Menupage::EntrySchedule();
    std::vector<engine::Ref<engine::GameObject>> grow(2);  // the first one missing
    float running = 0.3f;                                  // where the slide-from-above group ended
    const std::vector<float> delays = PageEntryAnimation::delaysOf(grow, main.grow, running);
    // The missing first element adds nothing, so the second starts at the 0.3 the group was given.
    EXPECT_FLOAT_EQ(delays[1], 0.3f) << "the second starts when the first would have";
    // The other pages' slide groups still step past a missing element.
    running = 0.0f;
    const std::vector<float> slide =
        PageEntryAnimation::delaysOf(grow, LevelSelectionPage::EntrySchedule().above, running);
    // Here the group starts at 0 and the second element still waits 0.9, so the missing one has
    // kept its place in the sequence.
    EXPECT_FLOAT_EQ(slide[1], 0.9f);
}

}  // namespace
