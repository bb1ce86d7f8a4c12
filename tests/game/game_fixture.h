/*
 * Before each test this builds a small object tree by hand, links the components through their
 * public fields and runs one frame, so that their start-up work is done when the test body begins.
 * The pointers kept in the fixture give tests direct access to those components; frames() then
 * moves the game on in fixed steps and floatingTexts() reads back what the text maker has put on
 * screen. The collider's counters and flags are static and shared by all tests in the process, so
 * they are reset before anything is created. The store has to be current before that first frame,
 * which sets up the mission from it.
 */
#pragma once
// A small game scene without art: the level flow's controllers, a mission, the floating-text
// maker with its template, and the player's main collider, on an in-memory store.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "engine/ui/ViewportAnchor.h"
#include "game/dino/DinoCollider.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/level/CityTaskScript.h"
#include "game/level/GamePlayScript.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/LevelMissionpage.h"
#include "game/level/PlayArea.h"
#include "game/level/TextUPtween.h"
#include "game/level/Text_Up.h"

#include <gtest/gtest.h>

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Store::setCurrent(&store);
        DinoCollider::ResetCounters();
        DinoCollider::Is_LeveComplete = false;
        DinoCollider::mb_SimTargetsDone = false;
        DinoCollider::DamageScore = 0;

        engine::GameObject* manager = engine::GameObject::create("GameManager");
        flow = manager->addComponent<PlayArea>();
        timer = manager->addComponent<GameTimerHandler>();
        timer->Obj = manager;
        engine::GameObject* target = engine::GameObject::create("Text_TargetCount");
        flow->Text_TargetCount = target->addComponent<engine::Text>();
        play = manager->addComponent<GamePlayScript>();
        // The rows must exist before the first frame, when the mission is set up.
        for (int i = 0; i < 4; ++i) play->MissionsObj_ui.emplace_back(missionRow("Row" + std::to_string(i)));
        engine::GameObject* task = engine::GameObject::create("TaskObj");
        mission = task->addComponent<CityTaskScript>();
        play->TaskObj = task;
        brief = engine::GameObject::create("Brief")->addComponent<LevelMissionpage>();
        brief->MissionTime_txt = engine::GameObject::create("MissionTime_txt")->addComponent<engine::Text>();

        engine::GameObject* texts = engine::GameObject::create("TextUp");
        auto* maker = texts->addComponent<Text_Up>();
        engine::GameObject* templ = engine::GameObject::create("MainText2");
        templ->addComponent<engine::Text>();
        templ->addComponent<engine::ViewportAnchor>();
        templ->addComponent<TextUPtween>()->Is_Pos1 = true;
        // The template is switched off once its components are in place. Left active, it would
        // show as a text of its own and add one to floatingTexts().
        templ->setActive(false);
        maker->MainText2 = templ;

        engine::GameObject* controller = engine::GameObject::create("PlayerDino");
        dino = controller->addComponent<DinoController>();
        // The health component and the collider sit on two sibling children of the controller.
        // Only the health component is linked by hand, through MainDino_player.
        engine::GameObject* model = engine::GameObject::create("Model", controller);
        health = model->addComponent<Dino_Obj>();
        dino->MainDino_player = health;
        dino->HealthObj_ui = engine::GameObject::create("HealthBar")->addComponent<engine::Image>();
        engine::GameObject* body = engine::GameObject::create("Dino", controller);
        body->setLayer(8);
        main = body->addComponent<DinoCollider>();
        frames(1);  // first frames: the level starts (mission set-up for the saved level)
        // Outside the game scene no brief runs TaskIn: the tests set the requirements they need.
        mission->TasksAssigned = true;
    }
    void TearDown() override { engine::Store::setCurrent(nullptr); }

    // A mission panel row: child 0 tick icon, child 1 label text.
    static engine::GameObject* missionRow(const std::string& name) {
        engine::GameObject* row = engine::GameObject::create(name);
        // Creation order decides the child index, so the tick has to be created before the label.
        engine::GameObject::create("Tick", row);
        engine::GameObject::create("Label", row)->addComponent<engine::Text>();
        return row;
    }
    void frames(int n) {
        // Every frame has the same length, so timing does not depend on the machine: 60 frames
        // make one second of game time.
        for (int i = 0; i < n; ++i) engine.runFrame(1.0f / 60.0f);
    }
    // Live floating texts (the template is inactive and not counted).
    int floatingTexts() {
        int n = 0;
        for (engine::Component* c : engine.scenes().activeScene().components()) {
            // A text that has been destroyed may still be in the component list until the removal
            // is carried out, so pending ones are left out of the count.
            if (c->typeName() == "TextUPtween" && c->gameObject().activeInHierarchy() && !c->isDestroyPending()) ++n;
        }
        return n;
    }

    // The engine is a member, so it already exists when SetUp makes its first static create call.
    engine::Engine engine;
    engine::Store store;
    // These pointers are filled in by SetUp and do not own what they point to; after a test has
    // destroyed an object, its pointer must not be used.
    PlayArea* flow = nullptr;
    GameTimerHandler* timer = nullptr;
    GamePlayScript* play = nullptr;
    CityTaskScript* mission = nullptr;
    LevelMissionpage* brief = nullptr;
    DinoController* dino = nullptr;
    Dino_Obj* health = nullptr;
    DinoCollider* main = nullptr;
};
