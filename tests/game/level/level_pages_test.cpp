// The end pages' reward, the shared entry animation and the loading scene's controller.
#include "LevelFixture.h"

#include "engine/core/Transform.h"

namespace {

using RewardPage = LevelFixture;

// The odd scores tell half-to-even rounding from the other kinds: 5 / 2 = 2.5 pays 2, where
// rounding up would pay 3, and 7 / 2 = 3.5 pays 4, where cutting off would pay 3. Level 3 with 341
// damage pays 3 x 850 + 170 = 2720.
TEST_F(RewardPage, PaysLevelBonusPlusHalfTheDamageRoundedToEven) {
    const struct {
        int level;
        int damage;
        int damageCoins;
        int total;
    } cases[] = {
        {3, 341, 170, 2720},                                                         // 170.5 goes to the even 170
        {1, 0, 0, 850},      {2, 5, 2, 1702}, {2, 7, 4, 1704}, {4, 343, 172, 3572},  // 171.5 goes to the even 172
    };
    for (const auto& c : cases) {
        // The balance is set again for each case because every payment is added to the stored
        // coins.
        store.setInt(MyGameprefs::Coinns, 100);
        startLevel(c.level);
        // The damage goes in after the scene is up and before the page opens, since opening reads
        // it.
        DinoCollider::DamageScore = c.damage;
        // Activation alone does the paying: no frame runs before the checks that follow.
        obj("LevelCompletePage")->setActive(true);
        auto* page = obj("LevelCompletePage")->getComponent<Levelcompletepage>();
        EXPECT_EQ(page->TotalEarned, c.total) << "level " << c.level << " damage " << c.damage;
        EXPECT_EQ(textOf("LC_LevelScore"), std::to_string(c.level * 850));
        EXPECT_EQ(textOf("LC_Coinsearned"), std::to_string(c.damageCoins));
        EXPECT_EQ(textOf("LC_RewardCoins"), std::to_string(c.total));
        EXPECT_EQ(store.getInt(MyGameprefs::Coinns), 100 + c.total);
        EXPECT_EQ(textOf("LC_Coins"), std::to_string(100 + c.total));
        // The score is cleared as it is paid, so the same damage cannot be paid a second time.
        EXPECT_EQ(DinoCollider::DamageScore, 0);
        EXPECT_EQ(Levelcompletepage::mee, page);
    }
}

// Coins near the top of the 32-bit range stop at the maximum instead of wrapping negative; a
// negative saved balance counts from 0. No page ever shows a negative balance.
TEST_F(RewardPage, TheBalanceStopsAtTheMaximumAndNeverShowsNegative) {
    // The cap is taken from the preferences class, so these cases follow it if it changes. With
    // kMax - 100 saved, a reward of 2720 would pass the cap and is cut to it. From -5000 the old
    // balance counts as 0, so level 2 with 7 damage ends at 1700 + 4 = 1704.
    constexpr int kMax = MyGameprefs::kMaxCounter;
    const struct {
        int saved;
        int level;
        int damage;
        int balance;
    } cases[] = {
        {INT32_MAX - 5, 3, 341, kMax},
        {kMax - 100, 3, 341, kMax},
        {INT32_MIN, 1, 0, 850},
        {-5000, 2, 7, 1704},
    };
    for (const auto& c : cases) {
        store.setInt(MyGameprefs::Coinns, c.saved);
        startLevel(c.level);
        DinoCollider::DamageScore = c.damage;
        obj("LevelCompletePage")->setActive(true);
        EXPECT_EQ(store.getInt(MyGameprefs::Coinns), c.balance) << "saved " << c.saved;
        EXPECT_EQ(textOf("LC_Coins"), std::to_string(c.balance));
    }
}

// A score that has run up to the top stays there when the level's score is added at the end
// (once per resume after a time-up as well).
TEST_F(RewardPage, TheTotalScoreStopsAtTheMaximum) {
    store.setInt(MyGameprefs::TotalScore, INT32_MAX - 1);
    // The two stored values add up to nearly twice the 32-bit maximum, so a plain int sum would
    // overflow.
    store.setInt(MyGameprefs::LevelScore, INT32_MAX);
    startLevel(2);
    LevelMissionpage::mee->ButtonClicks(*obj("MissionContinue"));
    DinoCollider::Is_LeveComplete = true;
    frames(1);
    EXPECT_EQ(store.getInt(MyGameprefs::TotalScore), MyGameprefs::kMaxCounter);
    // The resume makes the level's score count again, this time onto a total that already stands
    // at the cap.
    timer().watchVideoContinue();
    frames(1);
    EXPECT_EQ(store.getInt(MyGameprefs::TotalScore), MyGameprefs::kMaxCounter);
}

// The list always has one delay for each element, gaps included, and the running value comes back
// as the delay the next group could start at. A group that does not continue ignores the incoming
// value: 9.0 has no effect on the first case, which starts at 0.1. In the last case the gap shares
// 1.2 with the element after it, so the running value ends at 1.4 and not 1.6.
TEST(PageEntryTimetable, GroupsRunTheirDelaysAndMissingElementsFollowTheGroupsRule) {
    engine::Engine engine;
    engine::GameObject* a = engine::GameObject::create("A");
    const std::vector<engine::Ref<engine::GameObject>> withGap{a, nullptr, a};
    const struct {
        const char* what;
        PageEntryGroup group;
        float runningBefore;
        std::vector<float> delays;
        float runningAfter;
    } cases[] = {
        {"slide: a gap keeps its delay", {0.1f, 0.1f}, 9.0f, {0.1f, 0.2f, 0.3f}, 0.4f},
        {"continues from the group before", {0.0f, 0.05f, true}, 0.25f, {0.25f, 0.30f, 0.35f}, 0.40f},
        {"a gap that takes no delay", {1.0f, 0.2f, false, false}, 0.0f, {1.0f, 1.2f, 1.2f}, 1.4f},
    };
    for (const auto& c : cases) {
        // delaysOf changes this argument, so each case works on its own copy of the starting
        // value.
        float running = c.runningBefore;
        const std::vector<float> delays = PageEntryAnimation::delaysOf(withGap, c.group, running);
        ASSERT_EQ(delays.size(), c.delays.size()) << c.what;
        for (std::size_t i = 0; i < delays.size(); ++i)
            EXPECT_NEAR(delays[i], c.delays[i], 1e-5f) << c.what << " " << i;
        EXPECT_NEAR(running, c.runningAfter, 1e-5f) << c.what;
    }
}

TEST(PageEntryAnimation, ElementsStartAwayAndSettleHomeEvenWhenShownAgainMidWay) {
    engine::Engine engine;
    engine::GameObject* slider = engine::GameObject::create("Slider");
    slider->addComponent<engine::UiRect>()->setAnchoredPosition({40.0f, 30.0f});
    engine::GameObject* grower = engine::GameObject::create("Grower");
    grower->transform().setLocalScale(glm::vec3(2.0f));
    PageEntryAnimation entry;
    entry.fromRight_obj.emplace_back(slider);
    entry.scalefrom_obj.emplace_back(grower);
    const PageEntrySchedule& schedule = Levelcompletepage::EntrySchedule();

    // The first frame moves the slider 1000 to the right of its home at 40 and shrinks the grower
    // to nothing; both hold there until their delay is over.
    entry.play(schedule, "test");
    engine.runFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(slider->getComponent<engine::UiRect>()->anchoredPosition().x, 1040.0f) << "waits 1 s away";
    EXPECT_FLOAT_EQ(grower->transform().localScale().x, 0.0f);
    // Seventy frames are about 1.17 s, just past the one-second wait, so the slider has left its
    // start but not arrived. The second play() must still aim for 40: taking the current position
    // as home would leave the slider somewhere off to the right.
    for (int i = 0; i < 70; ++i) engine.runFrame(1.0f / 60.0f);
    entry.play(schedule, "test");  // shown again while the slider is still on its way
    for (int i = 0; i < 120; ++i) engine.runFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(slider->getComponent<engine::UiRect>()->anchoredPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(slider->getComponent<engine::UiRect>()->anchoredPosition().y, 30.0f);
    // The grower returns to its own scale of 2 rather than to 1, so the home scale is remembered
    // too.
    EXPECT_FLOAT_EQ(grower->transform().localScale().y, 2.0f);
}

using LoadingScene = LevelFixture;

TEST_F(LoadingScene, LoadsTheRequestedSceneOnceAndABlankNeverLoads) {
    // This scene has a real loading controller, unlike the fixture's "Loading" stub.
    engine.scenes().registerScene(
        "Loader", 5, [](engine::Scene&) { engine::GameObject::create("Loader")->addComponent<Loading_RS>(); });
    // A single space stands for "nothing to load", so ten frames pass without a scene change.
    Loading_RS::levelName = " ";
    engine.scenes().loadScene("Loader");
    for (int i = 0; i < 10; ++i) engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(engine.scenes().activeScene().name(), "Loader");

    // The name is changed while the loader is already running, which shows that the controller
    // keeps checking it and does not read it only at its start.
    Loading_RS::levelName = "Menu";
    for (int i = 0; i < 5; ++i) engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(engine.scenes().activeScene().name(), "Menu");
    // The request is blanked once it has been used, so a later visit to the loader does not repeat
    // it.
    EXPECT_EQ(Loading_RS::levelName, " ");

    Loading_RS::levelName = "NoSuchScene";
    engine.scenes().loadScene("Loader");
    for (int i = 0; i < 10; ++i) engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(engine.scenes().activeScene().name(), "Loader") << "an unknown scene is never started";
}

}  // namespace
