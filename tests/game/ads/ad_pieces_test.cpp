// The pieces around the manager: the built-in networks' settings, the browser and clipboard
// hand-over, the exit confirmation and the Back key, the toast queue, the social-buttons panel.
#include "ads_fixture.h"
#include "engine/core/AppLifecycle.h"
#include "engine/core/Log.h"
#include "game/ads/ExitPopUp.h"
#include "game/ads/LocalAdNetwork.h"
#include "game/ads/SocialBtnsController.h"
#include "game/ads/WebViewController.h"

#include <vector>

namespace {

// Collects what a network reports. The listener keeps a pointer to this object, so a Recorder must
// stay where it is for as long as the network may send events.
struct Recorder {
    std::vector<AdEvent> events;
    AdNetwork::Listener listener() {
        return [this](const AdEvent& e) { events.push_back(e); };
    }
    // Looks through the events received so far, in whatever order they came. A null message
    // matches on the type alone; otherwise the text must be equal too.
    bool has(AdEventType type, const char* message = nullptr) const {
        for (const AdEvent& e : events)
            if (e.type == type && (!message || e.message == message)) return true;
        return false;
    }
};

TEST(LocalAdNetwork, LoadsTakeTheirLatencyOnGameTimeAndFollowTheSwitches) {
    LocalAdNetwork::Settings s;
    s.loadMs = 1000;
    // A full fill rate leaves no chance in the outcome, so only the latency decides when the ad is
    // ready.
    s.fillPercent = 100;
    LocalAdNetwork network(2, s);
    Recorder r;
    network.setListener(r.listener());
    network.initialise("unit");
    EXPECT_FALSE(network.isLoading(AdKind::RewardedVideo));  // network 2 loads only when asked
    network.load(AdKind::Interstitial);
    // tick takes seconds while loadMs is in milliseconds: 0.9 s is 900 of the 1000, and the next
    // 0.2 s brings it to 1100.
    network.tick(0.9f);
    EXPECT_FALSE(network.isReady(AdKind::Interstitial));
    network.tick(0.2f);
    EXPECT_TRUE(network.isReady(AdKind::Interstitial));
    EXPECT_TRUE(r.has(AdEventType::Loaded));
    // The ad is ready at this point, yet without a screen the show ends in a ShowFailed event, so
    // the caller still hears how it ended.
    network.show(AdKind::Interstitial, "");  // no screen to show on in a unit test
    EXPECT_TRUE(r.has(AdEventType::ShowFailed, "no screen to show on"));

    struct Case {
        LocalAdNetwork::Settings settings;
        // Serves as the expected event message and as the label printed when a check fails.
        const char* failure;
    };
    // Each of the three differs from the default settings in a single field, so the failure text
    // can be tied to that switch.
    LocalAdNetwork::Settings off, unreachable, empty;
    off.enabled = false;
    unreachable.failLoads = true;
    empty.fillPercent = 0;
    for (const Case& c :
         {Case{off, "network switched off"}, Case{unreachable, "network unreachable"}, Case{empty, "no fill"}}) {
        LocalAdNetwork n(2, c.settings);
        Recorder rec;
        n.setListener(rec.listener());
        // Neither network is initialised here, and a refused load still reaches the listener.
        n.load(AdKind::RewardedVideo);
        n.tick(10.0f);
        EXPECT_FALSE(n.isReady(AdKind::RewardedVideo)) << c.failure;
        EXPECT_TRUE(rec.has(AdEventType::LoadFailed, c.failure)) << c.failure;
    }
}

TEST(LocalAdNetwork, NetworksOneAndThreeLoadByThemselvesAndAFailingShowReportsIt) {
    LocalAdNetwork::Settings s;
    s.loadMs = 0;
    s.failShows = true;
    LocalAdNetwork network(3, s);
    Recorder r;
    network.setListener(r.listener());
    network.initialise("game");
    // Both kinds are ready with no call to load or tick: initialise started the loads, and a
    // latency of 0 ms completes them at once.
    EXPECT_TRUE(network.isReady(AdKind::RewardedVideo));
    EXPECT_TRUE(network.isReady(AdKind::Interstitial));
    network.show(AdKind::RewardedVideo, "rewardedVideo");
    // There is no screen in this test either, but the failShows switch gives its own message.
    EXPECT_TRUE(r.has(AdEventType::ShowFailed, "show failed"));
    EXPECT_TRUE(network.isReady(AdKind::RewardedVideo));  // loaded again at once (0 ms)
}

TEST(LocalAdNetwork, SavedSettingsAreReadAndOutOfRangeValuesClamped) {
    engine::Store store;
    // The current store is a global pointer to a local object, so it is set back to null before
    // the test ends.
    engine::Store::setCurrent(&store);
    // The keys are built from "AdNet", the network's code and the setting's name. Here -5 is
    // raised to 0 and 250 is lowered to 100, while the log keeps the value as it was written.
    store.setInt("AdNet2LoadMs", -5);
    store.setInt("AdNet2FillPercent", 250);
    store.setInt("AdNet2FailShows", 1);
    engine::LogCapture log;
    const LocalAdNetwork::Settings s = LocalAdNetwork::readSettings(2);
    EXPECT_EQ(s.loadMs, 0);
    EXPECT_EQ(s.fillPercent, 100);
    EXPECT_TRUE(s.failShows);
    // No key was saved for this one, so it shows the default.
    EXPECT_TRUE(s.enabled);
    EXPECT_TRUE(log.contains("AdNet2FillPercent=250"));
    // A change while the game runs applies to the next readiness check.
    LocalAdNetwork network(1);
    // Written after the network was constructed but before initialise, and still used: the video
    // is ready without a tick.
    store.setInt("AdNet1LoadMs", 0);
    network.initialise("key");
    EXPECT_TRUE(network.isReady(AdKind::RewardedVideo));
    // Switching the network off hides even a video that has already loaded.
    store.setInt("AdNet1Enabled", 0);
    EXPECT_FALSE(network.isReady(AdKind::RewardedVideo));
    engine::Store::setCurrent(nullptr);
}

TEST(AdPlatform, OnlyPlainHttpAndHttpsAddressesAreOpened) {
    struct Case {
        const char* url;
        bool openable;
    };
    // An address needs an http or https scheme and a host, and must hold no space or line break.
    // The two rows with nothing between the slashes and the path or the end fail for want of a
    // host.
    const Case cases[] = {
        {"https://dinostomp.example/store", true},
        {"http://example.org/page?x=1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://host/with space", false},
        {"https://host/\nsecond", false},
        {"mailto:someone@example.org", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AdPlatform::isOpenableUrl(c.url), c.openable) << c.url;
    // Well formed but over 3000 characters long, so it is the length that rules it out.
    EXPECT_FALSE(AdPlatform::isOpenableUrl("https://example.org/" + std::string(3000, 'a')));
    // Started after the table has been checked, so the message found below comes from openUrl.
    engine::LogCapture log;
    EXPECT_FALSE(AdPlatform::openUrl("file:///etc/passwd"));
    EXPECT_TRUE(log.contains("only http and https addresses are opened"));
    EXPECT_TRUE(AdPlatform::openUrl("https://dinostomp.example/more"));
    EXPECT_EQ(AdPlatform::lastOpenedUrl(), "https://dinostomp.example/more");
}

// Adds the exit panel and the web view to the services. gtest builds a new fixture, and with it a
// new engine, for every test, so a quit requested in one does not reach the next.
class ExitTest : public AdsFixture {
protected:
    void SetUp() override {
        // Has to come first, since the exit components are started in a world where the store, the
        // network probe and the manager are already in place.
        AdsFixture::SetUp();
        engine::GameObject* canvas = engine::GameObject::create("ExitCanvas");
        engine::GameObject* panel = engine::GameObject::create("ExitInNoNet", canvas);
        exit = canvas->addComponent<ExitPopUp>();
        exit->ExitInNoNet = panel;
        exit->PopUp = engine::GameObject::create("PopUp", panel);
        engine::GameObject* view = engine::GameObject::create("ExitView", canvas);
        web = canvas->addComponent<WebViewController>();
        web->ExitView = view;
        // Gives the two new components their first frame before a test presses Back.
        frames(1);
    }
    bool quitRequested() { return engine.service<engine::AppLifecycle>().quitRequested(); }
    ExitPopUp* exit = nullptr;
    WebViewController* web = nullptr;
};

TEST_F(ExitTest, OfflineBackOpensThePanelBackAgainClosesItAndYesQuits) {
    online = false;
    exit->BackPressed();
    EXPECT_TRUE(exit->isNativeExtiOpened);
    EXPECT_TRUE(exit->ExitInNoNet->activeSelf());
    // The game is held at time scale 0 while the panel is open, and closing it must bring the
    // scale back to 1.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    exit->BackPressed();
    EXPECT_FALSE(exit->ExitInNoNet->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    exit->BackPressed();
    exit->NoClick();
    EXPECT_FALSE(exit->isNativeExtiOpened);
    EXPECT_FALSE(quitRequested());
    exit->BackPressed();
    exit->YesClick();
    EXPECT_TRUE(quitRequested());
}

TEST_F(ExitTest, OnlineWithAnExitLinkBackShowsTheExitViewNeverThePanel) {
    // Being online with a link set is what sends Back to the view instead of the panel.
    manager->ExitLink = "https://dinostomp.example/bye";
    exit->BackPressed();
    EXPECT_TRUE(web->showExitView);
    EXPECT_FALSE(exit->isNativeExtiOpened);
    exit->BackPressed();  // hides the view
    EXPECT_FALSE(web->showExitView);
    EXPECT_FALSE(exit->isNativeExtiOpened);
    // The panel opened by the window's close button: Back closes it.
    EXPECT_FALSE(engine.service<engine::AppLifecycle>().offerClose());
    EXPECT_TRUE(exit->isNativeExtiOpened);
    // With the panel open, Back only closes it. It does not go on to show the view, although the
    // link is still set.
    exit->BackPressed();
    EXPECT_FALSE(exit->isNativeExtiOpened);
    EXPECT_FALSE(web->showExitView);
}

TEST_F(ExitTest, TheWindowCloseButtonAsksFirstAndASecondCloseQuits) {
    auto& life = engine.service<engine::AppLifecycle>();
    EXPECT_FALSE(life.offerClose());
    EXPECT_TRUE(exit->isNativeExtiOpened);
    // The panel opened by the first request is still showing, so this one is allowed through.
    EXPECT_TRUE(life.offerClose());
}

TEST_F(AdsFixture, ToastsWaitTheirTurnAndFade) {
    toast->Show("first");
    toast->Show("second");
    // The first frame moves one message from the queue to the screen, which leaves one waiting.
    frames(1);
    EXPECT_EQ(toast->current(), "first");
    EXPECT_EQ(toast->queued(), 1u);
    seconds(ToastWidget::kFadeSeconds * 0.5f);
    EXPECT_GT(toast->opacity(), 0.0f);
    EXPECT_LT(toast->opacity(), 1.0f);
    // Now halfway through the fade plus halfway through the hold, which is inside the hold as long
    // as it is longer than the fade.
    seconds(ToastWidget::kHoldSeconds * 0.5f);
    EXPECT_EQ(toast->opacity(), 1.0f);
    // The waits add up to 1.5 fades and 1.5 holds. The first toast lasts two fades and one hold,
    // so with the longer hold the second is already showing.
    seconds(ToastWidget::kHoldSeconds + ToastWidget::kFadeSeconds);
    EXPECT_EQ(toast->current(), "second");
    // Toasts run on real time: a paused game does not hold them.
    engine::Time::setTimeScale(0.0f);
    seconds(2.0f * ToastWidget::kFadeSeconds + ToastWidget::kHoldSeconds + 0.1f);
    EXPECT_EQ(toast->current(), "");
    EXPECT_FALSE(toast->Panel->activeSelf());
    engine::Time::setTimeScale(1.0f);
}

TEST_F(AdsFixture, TheSocialPanelShowsTheNextServiceNotUsedYet) {
    engine::GameObject* root = engine::GameObject::create("SocialBtns");
    auto* panel = root->addComponent<SocialBtnsController>();
    for (std::size_t i = 0; i < 4; ++i) panel->Buttons[i] = engine::GameObject::create("B" + std::to_string(i), root);
    store.setString("YoutubeUsed", "true");
    // The search starts at the saved index 1, finds that service used and goes on to 2. It then
    // saves 3, so the next opening starts after the one just shown.
    store.setInt(SocialBtnsController::kNextKey, 1);
    panel->Open();
    EXPECT_EQ(panel->shownIndex(), 2);  // YouTube used: Twitter
    EXPECT_TRUE(panel->Buttons[2]->activeSelf());
    EXPECT_FALSE(panel->Buttons[1]->activeSelf());
    EXPECT_EQ(store.getInt(SocialBtnsController::kNextKey), 3);
    store.setInt(SocialBtnsController::kNextKey, 99);  // tampered: read as 0
    panel->Open();
    EXPECT_EQ(panel->shownIndex(), 0);
    // With every service used the search finds none: the index becomes -1 and no button stays
    // visible.
    for (const char* key : SocialBtnsController::kUsedKeys) store.setString(key, "true");
    panel->Open();
    EXPECT_EQ(panel->shownIndex(), -1);
    for (auto& b : panel->Buttons) EXPECT_FALSE(b->activeSelf());
}

}  // namespace
