// The advertisement manager's rules: rotations with empty slots, the minimum gap between
// interstitials, rewarded results going to the page that asked, rate before share, social rewards,
// and the welcome gift paid without a pop-up.
#include "ads_fixture.h"
#include "engine/core/Log.h"

#include <vector>

namespace {

// One rotation list and the index expected at each stage. For {1, 0, 3} the start is 0; the first
// show steps over the empty slot 1 to reach 2, the next wraps to 0, and the third lands on 2
// again.
struct RotationCase {
    std::vector<int> list;
    std::vector<int> positions;  // after SetInitialAdIndex, then after each shown interstitial
};

// Joins the fixture with gtest's parameter interface, so every list runs against its own newly
// built manager and networks.
class RotationTest : public AdsFixture, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(RotationTest, EachShowMovesOnPastEmptySlotsAtMostThreeSteps) {
    const RotationCase& c = GetParam();
    manager->RotationAdsList = c.list;
    // With no delay and the last show at time zero, the gap between interstitials cannot hold back
    // the shows in the loop, which come only a frame apart.
    manager->AdDelay = 0;
    manager->LastAdShownTime = 0.0f;
    // The list was replaced after the fixture's first frame had already placed the rotation, so
    // the position has to be worked out again for the new list.
    manager->SetInitialAdIndex();
    EXPECT_EQ(manager->AdIndexAtRAdsList, c.positions[0]);
    for (std::size_t i = 1; i < c.positions.size(); ++i) {
        manager->RunActions(PageType::LC, 1, 0);
        frames(1);
        EXPECT_EQ(manager->AdIndexAtRAdsList, c.positions[i]) << "after show " << i;
    }
}

// The all-empty list shows the three-step limit. The first search tries 0, 1 and 2 and stops at 2;
// the next tries 3, 0 and 1 and stops at 1; then 2, 3 and 0, and last 1, 2 and 3. The list with
// one entry wraps onto itself each time.
INSTANTIATE_TEST_SUITE_P(Lists, RotationTest,
                         ::testing::Values(RotationCase{{1, 0, 3}, {0, 2, 0, 2}}, RotationCase{{1, 2, 3}, {0, 1, 2, 0}},
                                           RotationCase{{0, 0, 0, 0}, {2, 1, 0, 3}}, RotationCase{{2}, {0, 0, 0}}));

TEST_F(AdsFixture, AnEmptySlotShowsNothingButStillMovesTheRotationAndTheGap) {
    manager->RotationAdsList = {0, 0, 0, 0};
    manager->SetInitialAdIndex();
    ASSERT_EQ(manager->AdIndexAtRAdsList, 2);  // three steps, all on empty slots
    engine::LogCapture log;
    // Moves the clock well away from zero, so that the check on LastAdShownTime, with its
    // tolerance of 0.05 s, cannot be met by a stamp left near zero.
    seconds(1.0f);
    manager->RunActions(PageType::LC, 1, 0);
    frames(1);
    EXPECT_TRUE(log.contains("----------- Ads Not Activated"));
    EXPECT_TRUE(net1->shows.empty() && net2->shows.empty() && net3->shows.empty());
    EXPECT_NEAR(manager->LastAdShownTime, static_cast<float>(engine::Time::time()), 0.05f);
    // Three more steps from index 2 go through 3 and 0 and end on 1.
    EXPECT_EQ(manager->AdIndexAtRAdsList, 1);
}

TEST_F(AdsFixture, DefaultsPreloadOnTheMenuShowOnLevelCompleteAndKeepTheGapOnLevelFail) {
    manager->RunActions(PageType::Menu, 1, 0);
    frames(2);
    EXPECT_TRUE(net1->shows.empty() && net2->shows.empty() && net3->shows.empty());
    EXPECT_EQ(net2->loadsOf(AdKind::RewardedVideo), 1);  // the video list holds network 2 once

    // The interstitial is preloaded when play starts, on the network the rotation will use next.
    // The fake does not become ready through a load, so the test sets readiness itself afterwards.
    manager->RunActions(PageType::InGame, 1, 0);
    frames(1);
    EXPECT_EQ(net1->loadsOf(AdKind::Interstitial), 1);  // the rotation stands on network 1
    net1->interstitialReady = true;

    // The delay runs on game time from the level-complete call: 0.4 s is 24 frames and shows
    // nothing, and 12 more frames reach 0.6 s, past the half second.
    manager->LcAdDelay = 0.5f;
    manager->RunActions(PageType::LC, 1, 0);
    seconds(0.4f);
    EXPECT_EQ(net1->showsOf(AdKind::Interstitial), 0);
    seconds(0.2f);
    EXPECT_EQ(net1->showsOf(AdKind::Interstitial), 1);

    engine::LogCapture log;
    // Both networks are made ready because the rotation has moved since the first show. The
    // missing second show then comes from the gap and not from an unavailable ad, whichever of the
    // two is next.
    net2->interstitialReady = net1->interstitialReady = true;
    seconds(30.0f);
    manager->RunActions(PageType::LF, 1, 0);
    frames(1);
    EXPECT_TRUE(log.contains("------- Wait for addelay or Ads Not Activated"));
    EXPECT_EQ(net1->showsOf(AdKind::Interstitial) + net2->showsOf(AdKind::Interstitial), 1);
    // A page whose delay ends inside the gap does not try again when the gap is over.
    seconds(61.0f);
    EXPECT_EQ(net1->showsOf(AdKind::Interstitial) + net2->showsOf(AdKind::Interstitial), 1);
}

TEST_F(AdsFixture, OfflineNothingIsPreloadedAndNoRateOrSharePopUpIsOffered) {
    // The fixture's probe reads this flag at each call, so the change takes effect although the
    // services were started online.
    online = false;
    // Level 2 is on the rate list and the player has not rated, so being offline is what keeps the
    // pop-up away.
    manager->RatingPopInLevels = {2};
    manager->RunActions(PageType::InGame, 2, 0);
    frames(1);
    EXPECT_EQ(net1->loadsOf(AdKind::Interstitial), 0);
    EXPECT_FALSE(manager->CheckAndDisplayPopUp(2));
}

TEST_F(AdsFixture, AVideoWithACallbackReportsToItAndACoinVideoPaysThroughTheHandler) {
    net1->videoReady = true;
    // Holds each result in order, so one comparison checks both the value and that the callback
    // ran exactly once.
    std::vector<bool> results;
    manager->ShowRewardVideoWithCallback([&](bool r) { results.push_back(r); });
    ASSERT_EQ(net1->showsOf(AdKind::RewardedVideo), 1);
    net1->send(AdKind::RewardedVideo, AdEventType::Opened);
    net1->send(AdKind::RewardedVideo, AdEventType::Closed);  // closed before the reward
    EXPECT_EQ(results, std::vector<bool>{false});
    // The callback is dropped once it has been told. Were it kept, it would also receive the
    // result of the coin video that follows.
    EXPECT_FALSE(manager->RewardSuccessEvent);

    // The rotation moved on to network 2.
    net2->videoReady = true;
    store.setInt("coins", 10);
    manager->ShowRewardVideo(250, RewardType::Coins);
    ASSERT_EQ(net2->showsOf(AdKind::RewardedVideo), 1);
    net2->send(AdKind::RewardedVideo, AdEventType::Rewarded);
    net2->send(AdKind::RewardedVideo, AdEventType::Closed);
    // The reward is added to the balance: 10 + 250 = 260.
    EXPECT_EQ(store.getInt("coins"), 260);
    EXPECT_TRUE(coinsPopUp->gameObject().activeSelf());
    EXPECT_EQ(coinsPopUp->Desc->text(), "Thank you for Watching!");
    // Still one entry, so the finished callback heard nothing of the second video.
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(AdsFixture, APendingCallbackTakesTheResultOfALaterCoinVideo) {
    // A list with network 1 alone keeps both requests on the same fake. The position is set again
    // because it belonged to the list that was replaced.
    manager->RotationVideoAdsList = {1};
    manager->SetInitialAdIndex();
    std::vector<bool> results;
    manager->ShowRewardVideoWithCallback([&](bool r) { results.push_back(r); });  // nothing ready: no video
    net1->videoReady = true;
    store.setInt("coins", 0);
    manager->ShowRewardVideo(100, RewardType::Coins);
    net1->send(AdKind::RewardedVideo, AdEventType::Rewarded);
    net1->send(AdKind::RewardedVideo, AdEventType::Closed);
    // The held callback receives true and the 100 coins are not paid: a waiting callback comes
    // before the coin reward.
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(store.getInt("coins"), 0);
}

TEST_F(AdsFixture, CompletingALevelInBothListsOffersOnlyTheRatePopUp) {
    manager->RatingPopInLevels = {3, 7};
    manager->SharingPopInLevels = {7};
    manager->RunActions(PageType::LC, 7, 0);
    // The flag is up as soon as the level is completed, while the page itself opens about a second
    // later: not yet after 54 frames, but open after 66.
    EXPECT_TRUE(manager->isPopUpOpened);
    seconds(0.9f);
    EXPECT_FALSE(ratePage->gameObject().activeSelf());
    seconds(0.2f);
    EXPECT_TRUE(ratePage->gameObject().activeSelf());
    EXPECT_FALSE(sharePage->gameObject().activeSelf());

    // With the rating recorded, the same level falls through to the share list. The rate page is
    // closed first because the check below expects it to be inactive.
    store.setString("IsRated", "true");
    ratePage->Close();
    manager->RunActions(PageType::LC, 7, 0);
    seconds(1.1f);
    EXPECT_TRUE(sharePage->gameObject().activeSelf());
    EXPECT_FALSE(ratePage->gameObject().activeSelf());

    store.setString("IsFBShared", "true");
    sharePage->Close();
    // Both keys are now set, so level 7 has nothing left to offer although it is still in both
    // lists.
    EXPECT_FALSE(manager->CheckAndDisplayPopUp(7));
}

struct SocialCase {
    // Becomes the suffix of the generated test name, so it must be unique and made only of letters
    // and digits.
    const char* name;
    // A plain function pointer, which is enough because the lambdas in the table capture nothing.
    void (*action)(AdManager&, int);
    const char* usedKey;  // "" for none
};

class SocialTest : public AdsFixture, public ::testing::WithParamInterface<SocialCase> {};

TEST_P(SocialTest, NoCoinsGrantNothingAndFiftyArriveTwoSecondsLaterWithThePopUp) {
    const SocialCase& c = GetParam();
    store.setInt("coins", 0);
    c.action(*manager, 0);
    // Waits beyond the two-second reward delay, so that a late payment or pop-up would be noticed.
    seconds(2.5f);
    EXPECT_EQ(store.getInt("coins"), 0);
    EXPECT_FALSE(coinsPopUp->gameObject().activeSelf());
    if (*c.usedKey) {
        // The service is marked as used even though no coins were granted.
        EXPECT_EQ(store.getString(c.usedKey), "true");
    }

    // For the services with a key, that key is already "true" here, yet the 50 coins are still
    // paid. The used mark does not block the action itself.
    c.action(*manager, 50);
    seconds(1.9f);
    EXPECT_EQ(store.getInt("coins"), 0);
    seconds(0.2f);
    EXPECT_EQ(store.getInt("coins"), 50);
    EXPECT_TRUE(coinsPopUp->gameObject().activeSelf());
    EXPECT_EQ(coinsPopUp->Desc->text(), "Thank you for Sharing!");
    EXPECT_EQ(coinsPopUp->RewardTxt->text(), "Your reward 50 Coins");
}

INSTANTIATE_TEST_SUITE_P(
    Actions, SocialTest,
    ::testing::Values(
        SocialCase{"FacebookShare", [](AdManager& m, int coins) { m.FacebookShare(coins); }, ""},
        SocialCase{"FBLike", [](AdManager& m, int coins) { m.FBLike(coins); }, "FacebookUsed"},
        SocialCase{"YoutubeSubscribe", [](AdManager& m, int coins) { m.YoutubeSubscribe(coins); }, "YoutubeUsed"},
        SocialCase{"TwitterFollow", [](AdManager& m, int coins) { m.TwitterFollow(coins); }, "TwitterUsed"},
        SocialCase{"InstagramFollow", [](AdManager& m, int coins) { m.InstagramFollow(coins); }, "InstagramUsed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsFixture, TheWelcomeGiftIsOfferedOncePaidWithoutAPopUpAndASecondTapDoesNothing) {
    store.setInt("coins", 0);
    manager->WelcomeGiftReward = 500;
    engine::Store fresh;  // a first launch: no key yet
    // Replaces the fixture's store, in which the gift is already marked as seen. The coins are
    // therefore checked in this store.
    engine::Store::setCurrent(&fresh);
    manager->LoadFirstScene();
    EXPECT_TRUE(giftPage->isShowing());
    EXPECT_EQ(fresh.getString("IsGotWelcomeGift"), "true");  // written before the claim
    giftPage->claimBtnClick();
    giftPage->claimBtnClick();
    // The second tap adds nothing: the balance is 500 and not 1000.
    EXPECT_EQ(fresh.getInt("coins"), 500);
    EXPECT_FALSE(coinsPopUp->gameObject().activeSelf());
    EXPECT_FALSE(giftPage->isShowing());
    manager->LoadFirstScene();  // the key is there now
    EXPECT_FALSE(giftPage->isShowing());
    // The local store is destroyed when the body ends, before TearDown runs, so the current
    // pointer must leave it first.
    engine::Store::setCurrent(&store);
}

TEST_F(AdsFixture, WatchingAnotherVideoFromTheCoinsPopUpPaysWithoutReopeningIt) {
    manager->RewardToWatchAnotherVideo = 75;
    store.setInt("coins", 0);
    // Opening the pop-up only displays its 20 coins. The balance below ends at 75, not 95.
    coinsPopUp->Open(20, RewardDescType::WatchVideo);
    net1->videoReady = true;
    coinsPopUp->WatchAgainClick();
    net1->send(AdKind::RewardedVideo, AdEventType::Rewarded);
    net1->send(AdKind::RewardedVideo, AdEventType::Closed);
    EXPECT_EQ(store.getInt("coins"), 75);
    EXPECT_FALSE(coinsPopUp->gameObject().activeSelf());
    // The toast takes its next message from the queue during a frame, so current() is read only
    // after one has run.
    frames(1);
    EXPECT_EQ(toast->current(), "75 Coins added successfully");
}

TEST_F(AdsFixture, RatingStarsAndTheStorePage) {
    ratePage->Open();
    ratePage->StarClick(5);
    // After the taps on five and then two, all the stars are filled, and the last tap leaves the
    // thank-you button in place of the rate button. A tap on four after reopening brings the rate
    // button.
    ratePage->StarClick(2);
    for (auto& star : ratePage->FillStars) EXPECT_TRUE(star->activeSelf());
    EXPECT_TRUE(ratePage->ThankYouBtn->activeSelf());
    EXPECT_FALSE(ratePage->RateBtn->activeSelf());

    int told = 0;
    // The subscription is made through a static call and captures a local by reference, so it must
    // be removed before this body ends.
    const int id = RatePage::subscribeRateSuccess([&] { ++told; });
    manager->RateCoins = 100;
    store.setInt("coins", 0);
    ratePage->Open();
    ratePage->StarClick(4);
    EXPECT_TRUE(ratePage->RateBtn->activeSelf());
    ratePage->RateClick();
    RatePage::unsubscribeRateSuccess(id);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(store.getString("IsRated"), "true");
    EXPECT_EQ(AdPlatform::lastOpenedUrl(), RatePage::storePageUrl());
    // Rating pays after the same two-second wait as the social actions.
    seconds(2.1f);
    EXPECT_EQ(store.getInt("coins"), 100);
    EXPECT_EQ(coinsPopUp->Desc->text(), "Thank you for Rating!");
}

TEST_F(AdsFixture, SharingWithNoShareCoinsGrantsNothing) {
    store.setInt("coins", 0);
    manager->ShareCoins = 0;
    sharePage->Open();
    sharePage->ShareClick();
    seconds(2.5f);
    EXPECT_EQ(store.getInt("coins"), 0);
    // The share is recorded and the link reaches the clipboard even when it earns nothing. The
    // search below allows for other text around the link.
    EXPECT_EQ(store.getString("IsFBShared"), "true");
    EXPECT_NE(AdPlatform::lastClipboard().find(manager->ShareUrl), std::string::npos);
}

}  // namespace

TEST_F(AdsFixture, TheStartUpCoverLeavesWithTheStartUpSceneWhicheverSceneComesNext) {
    // A scene loaded straight from the console (not through the menu) must not lie under the
    // start-up's full-window cover.
    engine::GameObject* cover = engine::GameObject::create("StartupLoading");
    manager->Loading = cover;
    // The manager and the cover must both survive the scene changes: the manager to hide the
    // cover, and the cover so that the pointer read at the end is still valid.
    engine::GameObject::dontDestroyOnLoad(&manager->gameObject());
    engine::GameObject::dontDestroyOnLoad(cover);
    engine.scenes().registerScene("Start", 0, [](engine::Scene&) {});
    engine.scenes().registerScene("Ingame_BK", 2, [](engine::Scene&) { engine::GameObject::create("Level"); });
    engine.scenes().loadScene("Start");
    frames(2);
    // Switched on only after the start-up scene has loaded. It stays on for two frames there,
    // which shows that it is the change of scene that hides it.
    cover->setActive(true);
    frames(2);
    EXPECT_TRUE(cover->activeSelf()) << "still in the start-up scene";
    engine.scenes().loadScene("Ingame_BK");
    frames(2);
    EXPECT_FALSE(cover->activeSelf());
}
