/*
 * Builds a small running game for each test and hands out pointers to its parts. SetUp makes the
 * store current and installs the network probe before it creates a component, wires in the fakes
 * and pages, and runs one frame so that everything has started. A test then changes fields or the
 * fakes' readiness, calls the manager or a page, lets time pass with frames or seconds, and reads
 * the result from the store, the pages or the fakes' records. TearDown withdraws the probe and the
 * store, which are registered outside the fixture.
 */
#pragma once
// The start-up services without art: manager, reward handler and adapter over three fake
// networks, the reward pop-ups with their texts, on an in-memory store; online by default.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "fake_network.h"
#include "game/ads/AdController.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdPlatform.h"
#include "game/ads/CallbacksController.h"
#include "game/ads/CoinsAddedPopUp.h"
#include "game/ads/RatePage.h"
#include "game/ads/SharePage.h"
#include "game/ads/ToastWidget.h"
#include "game/ads/WelcomeGiftPage.h"

#include <gtest/gtest.h>

#include <memory>

class AdsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Store::setCurrent(&store);
        // The lambda reads the flag anew at each call, so a test can go offline at any point after
        // SetUp.
        AdPlatform::setNetworkProbe([this] { return online; });
        // A seen gift: the start-up goes straight on (tests of the gift set the key themselves).
        store.setString("IsGotWelcomeGift", "true");
        engine::GameObject* services = engine::GameObject::create("AdManager");
        manager = services->addComponent<AdManager>();
        callbacks = services->addComponent<CallbacksController>();
        adapter = services->addComponent<AdController>();
        auto n1 = std::make_unique<FakeNetwork>(1);
        auto n2 = std::make_unique<FakeNetwork>(2);
        auto n3 = std::make_unique<FakeNetwork>(3);
        // Taken before the move below, after which n1 to n3 are null. The adapter then owns the
        // networks, and these pointers only observe them.
        net1 = n1.get();
        net2 = n2.get();
        net3 = n3.get();
        adapter->setNetworks(std::move(n1), std::move(n2), std::move(n3));

        engine::GameObject* coins = engine::GameObject::create("CoinsAddedPopUp");
        coinsPopUp = coins->addComponent<CoinsAddedPopUp>();
        coinsPopUp->Desc = engine::GameObject::create("Desc", coins)->addComponent<engine::Text>();
        coinsPopUp->RewardTxt = engine::GameObject::create("RewardTxt", coins)->addComponent<engine::Text>();
        engine::GameObject* rate = engine::GameObject::create("RatePage");
        ratePage = rate->addComponent<RatePage>();
        // Added in order from one to five, so that the star objects follow the numbers passed to
        // StarClick.
        for (int i = 0; i < 5; ++i)
            ratePage->FillStars.emplace_back(engine::GameObject::create("Star" + std::to_string(i + 1), rate));
        ratePage->RateBtn = engine::GameObject::create("RateBtn", rate);
        ratePage->ThankYouBtn = engine::GameObject::create("ThankYouBtn", rate);
        sharePage = engine::GameObject::create("SharePage")->addComponent<SharePage>();
        engine::GameObject* gift = engine::GameObject::create("WelcomeGiftPage");
        giftPage = gift->addComponent<WelcomeGiftPage>();
        giftPage->ClaimBtn = engine::GameObject::create("ClaimBtn", gift)->addComponent<engine::Button>();
        engine::GameObject* toastObject = engine::GameObject::create("Toast");
        toast = toastObject->addComponent<ToastWidget>();
        toast->Panel = engine::GameObject::create("ToastPanel", toastObject);
        frames(1);  // start: the rotations take their first positions, the networks are initialised
    }
    void TearDown() override {
        AdPlatform::setNetworkProbe(nullptr);
        // Members are destroyed in reverse order, the store before the engine. Clearing the
        // pointer here keeps objects that go with the engine from reaching a store already gone.
        engine::Store::setCurrent(nullptr);
    }
    // Every frame is a fixed 1/60 s, so waits do not depend on the machine. In seconds below, 0.4
    // gives 24.5, cut to 24 frames.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.0f / 60.0f);
    }
    // Runs frames for `seconds` of game time (time scale 1).
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    engine::Engine engine;
    engine::Store store;
    bool online = true;
    AdManager* manager = nullptr;
    CallbacksController* callbacks = nullptr;
    AdController* adapter = nullptr;
    FakeNetwork* net1 = nullptr;
    FakeNetwork* net2 = nullptr;
    FakeNetwork* net3 = nullptr;
    CoinsAddedPopUp* coinsPopUp = nullptr;
    RatePage* ratePage = nullptr;
    SharePage* sharePage = nullptr;
    WelcomeGiftPage* giftPage = nullptr;
    ToastWidget* toast = nullptr;
};
