/*
 * Lets a test play a level without assets: startLevel() saves the mode and level, loads a scene
 * assembled by build(), and the test then advances time with frames() or seconds(). Results are
 * read by object name through shown() and textOf(), or from the live controllers through flow()
 * and timer(). Several game classes keep static state that outlives a scene and a test, so SetUp
 * puts it back to known values. flow() and timer() are usable only once startLevel() has run.
 */
#pragma once
// A game scene in miniature: the level controller, countdown, screen flow, mission, brief and the
// end pages wired the way the real scene set-up wires them, without models or a city.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/dino/DinoCollider.h"
#include "game/frontend/Loading_RS.h"
#include "game/frontend/MenuScript.h"
#include "game/level/CityTaskScript.h"
#include "game/level/GamePlayScript.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/LevelFailPage.h"
#include "game/level/LevelMissionpage.h"
#include "game/level/Levelcompletepage.h"
#include "game/level/PlayArea.h"
#include "game/state/MyGameprefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class LevelFixture : public ::testing::Test {
protected:
    // seconds() multiplies by 60, so the two have to change together.
    static constexpr float kFrame = 1.0f / 60.0f;

    engine::Engine engine;
    engine::Store store;

    void SetUp() override {
        engine::Store::setCurrent(&store);
        // The time scale is global. It is set here and again in TearDown, so a test that ends
        // while paused cannot slow or stop the next one.
        engine::Time::setTimeScale(1.0f);
        // Left true by an earlier test, this flag would complete the next level on one of its
        // first frames.
        DinoCollider::Is_LeveComplete = false;
        DinoCollider::DamageScore = 0;
        PlayArea::FailMsg.clear();
        MenuScript::ComingForLevels = false;
        MenuScript::TaskTextt = {};
        Loading_RS::levelName = "Menu";
        // The stub holds a bare object and no loading controller, so the game stays in "Loading"
        // and a test can check that it arrived there.
        engine.scenes().registerScene("Loading", 3, [](engine::Scene&) { engine::GameObject::create("LoadingRoot"); });
        engine.scenes().registerScene("Menu", 1, [](engine::Scene&) { engine::GameObject::create("MenuRoot"); });
    }
    void TearDown() override {
        engine::Time::setTimeScale(1.0f);
        engine::Store::setCurrent(nullptr);
    }

    // Saves the mode and level, then loads the miniature game scene and runs its first frame.
    void startLevel(int level, int mode = 0) {
        // Mode and level are saved before the load because the new scene takes them from the store
        // when it starts.
        store.setInt(MyGameprefs::GameMode, mode);
        store.setInt(MyGameprefs::Current1Level, level);
        // The lambda captures nothing: build() is static and reaches the scene only through
        // GameObject::create.
        engine.scenes().registerScene(MenuScript::MainGameScene, 2, [](engine::Scene&) { build(); });
        engine.scenes().loadScene(MenuScript::MainGameScene);
        // A frame of zero length brings the scene up without using any of the level's time; the
        // ordinary frame after it is the first to move the clock.
        engine.runFrame(0.0f);
        frames(1);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 1.1 s gives 66.5 and so 66 frames.
    // Without it, a product just below a whole number would lose a frame.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // Inactive objects are found too, which is how tests reach a page that is still hidden.
    static engine::GameObject* obj(const std::string& name) { return engine::GameObject::findAny(name); }
    // False means hidden, under a hidden parent, or not there at all. A test that must prove
    // removal compares obj() with nullptr instead.
    static bool shown(const std::string& name) {
        engine::GameObject* o = obj(name);
        return o && o->activeInHierarchy();
    }
    static std::string textOf(const std::string& name) {
        engine::GameObject* o = obj(name);
        auto* t = o ? o->getComponent<engine::Text>() : nullptr;
        // The marker keeps a missing object or component apart from a text that is really empty,
        // as the arcade test needs.
        return t ? t->text() : "<no text>";
    }
    // The static instance is looked up on each call, so after a second startLevel() in one test
    // these follow the new scene. Do not keep the reference across a load.
    static PlayArea& flow() { return *PlayArea::mYScript; }
    static GameTimerHandler& timer() { return *GameTimerHandler::myScript; }

private:
    static engine::Text* textObject(engine::GameObject& parent, const std::string& name) {
        engine::GameObject* o = engine::GameObject::create(name, &parent);
        o->addComponent<engine::UiRect>();
        return o->addComponent<engine::Text>();
    }
    static engine::GameObject* page(engine::GameObject& canvas, const std::string& name) {
        engine::GameObject* p = engine::GameObject::create(name, &canvas);
        p->addComponent<engine::UiRect>();
        // Pages start hidden because activating one runs its opening work: the reward tests get
        // their coins paid just by switching the level-complete page on.
        p->setActive(false);
        return p;
    }

    static void build() {
        engine::GameObject* canvas = engine::GameObject::create("HUD");
        engine::GameObject* manager = engine::GameObject::create("GameManager");
        auto* flow = manager->addComponent<PlayArea>();
        auto* timer = manager->addComponent<GameTimerHandler>();
        timer->Obj = manager;
        timer->TimerTxt = textObject(*canvas, "TimerTxt");
        flow->Text_TargetCount = textObject(*canvas, "Text_TargetCount");
        flow->Text_Timer = textObject(*canvas, "Text_Timer");

        engine::GameObject* failRoot = page(*canvas, "FailPopupRoot");
        // The flow is given the inner box, but the hidden object is its parent. Visibility is
        // therefore checked on FailPopupRoot, and the box counts as shown only while that root is
        // active.
        engine::GameObject* failBox = engine::GameObject::create("PopUpLevelFail", failRoot);
        flow->Failmsg_txt = textObject(*failBox, "Failmsg_txt");
        flow->PopUpLevelFail = failBox;
        flow->PausePage = page(*canvas, "PausePage");
        flow->mg_HelpObj = page(*canvas, "mg_HelpObj");
        engine::GameObject::create("HelpcloseBtn", flow->mg_HelpObj.get());
        flow->mg_GunActivatePopup = page(*canvas, "mg_GunActivatePopup");

        engine::GameObject* complete = page(*canvas, "LevelCompletePage");
        auto* lc = complete->addComponent<Levelcompletepage>();
        lc->CoinsTxt = textObject(*complete, "LC_Coins");
        lc->LevelScore = textObject(*complete, "LC_LevelScore");
        lc->Coinsearned = textObject(*complete, "LC_Coinsearned");
        lc->RewardCoins = textObject(*complete, "LC_RewardCoins");
        // The buttons are bare objects without a component. Tests pass them straight to
        // ButtonClicks, where the name is what tells one from another, so the spelling matters.
        engine::GameObject::create("Nextlevel", complete);
        engine::GameObject::create("charaselect", complete);
        flow->LevelCompletePage = complete;
        engine::GameObject* failed = page(*canvas, "LevelFailPage");
        failed->addComponent<LevelFailPage>()->CoinsTxt = textObject(*failed, "LF_Coins");
        engine::GameObject::create("Retrylevel", failed);
        flow->LevelFailPage = failed;

        engine::GameObject* taskObj = engine::GameObject::create("TaskObj");
        taskObj->addComponent<CityTaskScript>();
        auto* play = manager->addComponent<GamePlayScript>();
        play->TaskObj = taskObj;
        engine::GameObject* panel = engine::GameObject::create("MissionPanel", canvas);
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* row = engine::GameObject::create("MissionRow" + std::to_string(i), panel);
            // The tick is child 0 and the text child 1, the same order as in the other fixture's
            // rows. The number in the text's name makes it unique for textOf().
            engine::GameObject::create("Tick", row)->addComponent<engine::Image>();
            textObject(*row, "MissionRowText" + std::to_string(i));
            play->MissionsObj_ui.emplace_back(row);
        }

        engine::GameObject* brief = page(*canvas, "NewPrelevelTask");
        auto* mission = brief->addComponent<LevelMissionpage>();
        mission->MissionTime_txt = textObject(*brief, "MissionTime_txt");
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* row = engine::GameObject::create("BriefRow" + std::to_string(i), brief);
            row->addComponent<engine::UiRect>();
            // A brief row carries its picture itself and has the text as its only child, unlike
            // the mission panel's rows, where the picture is a child of its own.
            row->addComponent<engine::Image>();
            textObject(*row, "BriefText" + std::to_string(i));
            mission->MissionsObj_ui.emplace_back(row);
        }
        engine::GameObject::create("MissionContinue", brief);
        play->NewPrelevelTask = brief;
    }
};
