// The adapter's fall-back order between the three networks and what each network's rewarded
// video reports back, with fake networks behind the same interface as the built-in ones.
#include "ads_fixture.h"
#include "engine/core/Log.h"

#include <optional>

namespace {

// Stores one callback up front, so that tests can call the adapter's own show methods and still
// see what a video reports.
class AdapterTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        manager->ShowRewardVideoWithCallback([this](bool r) { result = r; });
        // That request found nothing ready; the callback stays stored for the videos below.
        result.reset();
    }
    // Empty means that nothing was reported, which differs from a reported false.
    std::optional<bool> result;
};

// One scene carried through the whole chain, so each step relies on the readiness and show counts
// left by the one before. Counts are totals: network 1's final 2 is the show at the start plus the
// one after the failure.
TEST_F(AdapterTest, InterstitialFallBacks) {
    // Network 2 asked, none loaded, network 1 ready: network 1's.
    net1->interstitialReady = true;
    adapter->ShowNetwork2Interstitial();
    EXPECT_EQ(net1->showsOf(AdKind::Interstitial), 1);
    // Network 1 asked, not ready, network 2's object loaded: network 2's.
    net1->interstitialReady = false;
    // Creates network 2's object, without which its readiness flag alone would not be enough to
    // choose it.
    adapter->PreloadNetwork2Interstitial();
    net2->interstitialReady = true;
    adapter->ShowNetwork1Interstitial();
    EXPECT_EQ(net2->showsOf(AdKind::Interstitial), 1);
    // Network 2's object closes and is dropped; with network 3 switched on, it is the last resort.
    net2->send(AdKind::Interstitial, AdEventType::Closed);
    // Network 3 takes part only once switched on. Network 1 is still not ready and network 2's
    // object is gone, so nothing comes before it.
    adapter->Network3InterstitialsEnabled = true;
    net3->interstitialReady = true;
    adapter->ShowNetwork2Interstitial();
    EXPECT_EQ(net2->showsOf(AdKind::Interstitial), 1);
    EXPECT_EQ(net3->showsOf(AdKind::Interstitial), 1);
    EXPECT_TRUE(adapter->Network3InterstitialRequested);
    adapter->ShowNetwork3Interstitial();  // one at a time
    EXPECT_EQ(net3->showsOf(AdKind::Interstitial), 1);
    // Its show fails: network 1 takes over when it is ready.
    net1->interstitialReady = true;
    // The failure clears the request flag, which would otherwise keep blocking further network 3
    // interstitials.
    net3->send(AdKind::Interstitial, AdEventType::ShowFailed);
    EXPECT_FALSE(adapter->Network3InterstitialRequested);
    EXPECT_EQ(net1->showsOf(AdKind::Interstitial), 2);
}

TEST_F(AdapterTest, ANetworkTwoInterstitialObjectCountsAsReadyBeforeItLoads) {
    adapter->PreloadNetwork2Interstitial();
    adapter->PreloadNetwork2Interstitial();
    // The second preload finds the object of the first and starts no load, although no loaded
    // event has arrived.
    EXPECT_EQ(net2->loadsOf(AdKind::Interstitial), 1);
    net2->send(AdKind::Interstitial, AdEventType::LoadFailed);  // dropped: the next preload loads again
    adapter->PreloadNetwork2Interstitial();
    EXPECT_EQ(net2->loadsOf(AdKind::Interstitial), 2);
}

TEST_F(AdapterTest, RewardedFallBacksAndTheOverlapGuard) {
    net2->videoReady = true;
    adapter->ShowNetwork1RewardedVideo();  // network 1 has none: network 2's
    EXPECT_EQ(net2->showsOf(AdKind::RewardedVideo), 1);
    EXPECT_TRUE(adapter->RewardVideoRequested);
    net1->videoReady = true;
    // Network 1 is ready now and still stays at zero shows, so it is the pending request that
    // stops these calls and not a lack of videos.
    adapter->ShowNetwork1RewardedVideo();  // one is on screen: nothing
    adapter->ShowNetwork2RewardedVideo();
    adapter->ShowNetwork3RewardedVideo();
    EXPECT_EQ(net1->showsOf(AdKind::RewardedVideo), 0);
    EXPECT_EQ(net2->showsOf(AdKind::RewardedVideo), 1);
    EXPECT_EQ(net3->showsOf(AdKind::RewardedVideo), 0);
}

TEST_F(AdapterTest, NetworkTwoVideoClosedWithoutTheRewardReportsFalseAndLoadsAgain) {
    adapter->PreloadNetwork2RewardedVideo();
    ASSERT_EQ(net2->loadsOf(AdKind::RewardedVideo), 1);
    net2->videoReady = true;
    adapter->ShowNetwork2RewardedVideo();
    net2->send(AdKind::RewardedVideo, AdEventType::Opened);
    // Closed with no Rewarded before it is what makes the result false. The same event starts the
    // next load: one from the preload and one from here make 2.
    net2->send(AdKind::RewardedVideo, AdEventType::Closed);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    EXPECT_FALSE(adapter->RewardVideoRequested);
    EXPECT_EQ(net2->loadsOf(AdKind::RewardedVideo), 2);
}

TEST_F(AdapterTest, AFailedNetworkTwoVideoLoadIsRetriedOnce) {
    adapter->PreloadNetwork2RewardedVideo();
    net2->send(AdKind::RewardedVideo, AdEventType::LoadFailed);
    // The first failure loads again, for 2 loads in all; this second one does not, and
    // RequestCount stays at 1.
    net2->send(AdKind::RewardedVideo, AdEventType::LoadFailed);
    EXPECT_EQ(net2->loadsOf(AdKind::RewardedVideo), 2);
    EXPECT_EQ(adapter->RequestCount, 1);
}

// One run of network 3's video: the events it sends in order, and what must follow. An empty
// reported means that the callback has not run.
struct Network3Case {
    const char* name;
    std::vector<AdEventType> events;
    std::optional<bool> reported;
    int network1Shows;  // the fall-back after a failure
};

class Network3VideoTest : public AdapterTest, public ::testing::WithParamInterface<Network3Case> {};

TEST_P(Network3VideoTest, ReportsItsResult) {
    const Network3Case& c = GetParam();
    net1->videoReady = false;
    adapter->Network3RewardedEnabled = true;
    adapter->ShowNetwork2RewardedVideo();  // neither 2 nor 1 has one: network 3, not asked whether ready
    ASSERT_EQ(net3->showsOf(AdKind::RewardedVideo), 1);
    EXPECT_EQ(net3->lastPlacement, "rewardedVideo");
    // Set only after the show. Had network 1 been ready earlier, it would have taken the request
    // and network 3 would never have been asked.
    net1->videoReady = true;  // ready by the time network 3 answers
    for (AdEventType e : c.events) net3->send(AdKind::RewardedVideo, e);
    EXPECT_EQ(result, c.reported);
    EXPECT_EQ(net1->showsOf(AdKind::RewardedVideo), c.network1Shows);
    // Holds for all three endings, so a finished, skipped or failed video leaves the way free for
    // the next.
    EXPECT_FALSE(adapter->Network3VideoRequested);
}

// The failed case reports nothing because network 1's video takes the request over, and that one
// has not sent an event yet.
INSTANTIATE_TEST_SUITE_P(
    Results, Network3VideoTest,
    ::testing::Values(
        Network3Case{"Finished", {AdEventType::Opened, AdEventType::Rewarded, AdEventType::Closed}, true, 0},
        Network3Case{"Skipped", {AdEventType::Opened, AdEventType::Closed}, false, 0},
        Network3Case{"Failed", {AdEventType::ShowFailed}, std::nullopt, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdapterTest, AFailedNetworkThreeVideoFallsBackToNetworkTwoWhenNetworkOneHasNone) {
    adapter->Network3RewardedEnabled = true;
    adapter->ShowNetwork3RewardedVideo();
    // Made ready after network 3's show, in time for the fall-back; network 1 is left without a
    // video, so the choice passes to network 2.
    net2->videoReady = true;
    net3->send(AdKind::RewardedVideo, AdEventType::ShowFailed);
    EXPECT_EQ(net2->showsOf(AdKind::RewardedVideo), 1);
}

TEST_F(AdapterTest, NetworkOneReportsTheRewardItSawBeforeTheClose) {
    net1->videoReady = true;
    adapter->ShowNetwork1RewardedVideo();
    net1->send(AdKind::RewardedVideo, AdEventType::Opened);
    // The reward arrives first and has to be remembered until the close.
    net1->send(AdKind::RewardedVideo, AdEventType::Rewarded);
    net1->send(AdKind::RewardedVideo, AdEventType::Closed);
    EXPECT_EQ(result, std::optional<bool>(true));
}

TEST_F(AdapterTest, WithNothingReadyARewardedRequestShowsTheToastAndReportsNothing) {
    // Counted from here because the request in SetUp also found nothing ready and may have queued
    // a toast of its own.
    const std::size_t before = toast->queued();
    engine::LogCapture log;
    adapter->ShowNetwork2RewardedVideo();
    adapter->ShowNetwork1RewardedVideo();
    EXPECT_FALSE(result.has_value());
    // One toast per request. The second is answered because the first left RewardVideoRequested
    // false; a flag left set would have made the adapter ignore it.
    EXPECT_EQ(toast->queued(), before + 2);
    EXPECT_TRUE(log.contains("--------- Video not ready to display"));
    EXPECT_FALSE(adapter->RewardVideoRequested);
}

TEST_F(AdapterTest, IdentifiersComeFromSettings) {
    // Both settings are stored before the second adapter exists, so they are in place whenever it
    // reads them.
    store.setString(AdController::kNetwork1AppKeySetting, "cafe0123");
    store.setString(AdController::kNetwork3GameIdSetting, "stomp-3");
    engine::GameObject* other = engine::GameObject::create("OtherAdapter");
    auto* second = other->addComponent<AdController>();
    auto n1 = std::make_unique<FakeNetwork>(1);
    auto n3 = std::make_unique<FakeNetwork>(3);
    // The raw pointers are taken before ownership moves to the adapter, and are used while it
    // still holds the networks.
    FakeNetwork* f1 = n1.get();
    FakeNetwork* f3 = n3.get();
    second->setNetworks(std::move(n1), std::make_unique<FakeNetwork>(2), std::move(n3));
    // The networks have to be in place before this frame, by the end of which they have been
    // initialised with the stored identifiers.
    frames(1);
    EXPECT_EQ(f1->initialisedWith, "cafe0123");
    EXPECT_EQ(f3->initialisedWith, "stomp-3");
}

}  // namespace
