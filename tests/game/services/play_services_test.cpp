// Sign-in, the leaderboard and the achievements on the local game services: the first menu visit
// asks for a name and later runs sign in silently, one check per run, achievements only for the
// listed levels (dated, kept once), nothing recorded while signed out.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/ads/AdManager.h"
#include "game/services/LocalGameServices.h"
#include "game/services/LocalPushService.h"
#include "game/services/PlayServicesController.h"
#include "game/services/PlayServicesPage.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kDay = 1798156800;  // 2026-12-25 00:00:00 UTC

class PlayServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Store::setCurrent(&store);
        LocalPushService::Clock = [] { return kDay; };
        LocalGameServices::NamePrompt = [this](std::function<void(const std::string&)> done) {
            ++prompts;
            done(typed);
        };
    }
    void TearDown() override {
        LocalGameServices::NamePrompt = nullptr;
        LocalPushService::Clock = nullptr;
        engine::Store::setCurrent(nullptr);
    }
    // One run of the game: a fresh controller as the start-up scene makes it.
    PlayServicesController* launch() {
        if (object) engine::GameObject::destroy(object);
        engine.runFrame(0.0f);
        object = engine::GameObject::create("PlayServicesController");
        auto* c = object->addComponent<PlayServicesController>();
        c->UnlockAchievementsInLvls = {1, 3, 5};
        c->start();
        return c;
    }

    engine::Engine engine;
    engine::Store store;
    engine::GameObject* object = nullptr;
    int prompts = 0;
    std::string typed = "Rex";
};

TEST_F(PlayServicesTest, TheFirstMenuVisitAsksAndLaterRunsSignInSilently) {
    PlayServicesController* c = launch();
    c->CheckAutoSignIn();
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(c->provider().isAuthenticated());
    EXPECT_EQ(store.getString("IsGoogleAuthenticate"), "true");
    EXPECT_EQ(store.getString("PlayerName"), "Rex");
    c->CheckAutoSignIn();  // a second menu visit in the same run
    EXPECT_EQ(prompts, 1);

    c = launch();
    EXPECT_FALSE(c->provider().isAuthenticated());
    c->CheckAutoSignIn();
    EXPECT_EQ(prompts, 1);  // silent
    EXPECT_TRUE(c->provider().isAuthenticated());
}

TEST_F(PlayServicesTest, ACancelledSignInIsAskedAgainOnlyFromTheScreens) {
    typed = "   ";
    PlayServicesController* c = launch();
    c->CheckAutoSignIn();
    c->CheckAutoSignIn();
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(c->provider().isAuthenticated());
    EXPECT_FALSE(store.hasKey("IsGoogleAuthenticate"));
    int opened = 0;
    LocalGameServices::OpenLeaderboardPage = [&] { ++opened; };
    c->ShowLeaderBoards();  // falls back to the interactive sign-in
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(opened, 0);
    typed = "Rex";
    c->ShowLeaderBoards();
    c->ShowLeaderBoards();
    EXPECT_EQ(prompts, 3);
    EXPECT_EQ(opened, 1);
    LocalGameServices::OpenLeaderboardPage = nullptr;
}

TEST_F(PlayServicesTest, AchievementsOnlyForListedLevelsDatedOnce) {
    PlayServicesController* c = launch();
    c->Check_UnlockAchievement(3);  // signed out: lost
    EXPECT_TRUE(LocalGameServices::unlocked().empty());
    c->CheckAutoSignIn();
    c->Check_UnlockAchievement(2);  // not listed
    EXPECT_TRUE(LocalGameServices::unlocked().empty());
    c->Check_UnlockAchievement(3);
    LocalPushService::Clock = [] { return kDay + 86400; };
    c->Check_UnlockAchievement(3);
    c->Check_UnlockAchievement(5);
    const auto unlocked = LocalGameServices::unlocked();
    ASSERT_EQ(unlocked.size(), 2u);
    EXPECT_EQ(unlocked.at(GPGSIds::achievements[1]), "2026-12-25T00:00:00Z");  // the first date stays
    EXPECT_EQ(unlocked.at(GPGSIds::achievements[2]), "2026-12-26T00:00:00Z");
}

TEST_F(PlayServicesTest, TheBoardKeepsTheBestScorePerLevelAndOverall) {
    PlayServicesController* c = launch();
    c->SubmitScoreToLB(500);  // signed out: nothing sent, nothing kept
    EXPECT_TRUE(LocalGameServices::board().levels.empty());
    c->CheckAutoSignIn();
    store.setInt("CurrentThemeLevelC", 2);
    c->SubmitScoreToLB(900);
    c->SubmitScoreToLB(400);
    store.setInt("CurrentThemeLevelC", 3);
    c->SubmitScoreToLB(700);
    const LocalGameServices::Board b = LocalGameServices::board();
    EXPECT_EQ(b.levels.at(2), 900);
    EXPECT_EQ(b.levels.at(3), 700);
    EXPECT_EQ(b.best, 900);
    EXPECT_EQ(b.bestDate, "2026-12-25T00:00:00Z");
}

TEST_F(PlayServicesTest, TheAdvertisementManagerForwardsToTheController) {
    auto* manager = engine::GameObject::create("AdManager")->addComponent<AdManager>();
    PlayServicesController* c = launch();
    EXPECT_EQ(AdManager::gameServices, c);
    c->CheckAutoSignIn();
    manager->UnlockAchievements(1);
    manager->SubmitScore(250);
    EXPECT_EQ(LocalGameServices::unlocked().count(GPGSIds::achievements[0]), 1u);
    EXPECT_EQ(LocalGameServices::board().best, 250);
    engine::GameObject::destroy(object);
    object = nullptr;
    engine.runFrame(0.0f);
    EXPECT_EQ(AdManager::gameServices, nullptr);
}

TEST_F(PlayServicesTest, TamperedSavedRecordsAreNotTrusted) {
    store.setString("LocalLeaderboard",
                    R"({"levels":{"x":{"score":5},"4":{"score":"lots"},"7":{"score":-3}},"best":7})");
    store.setString("LocalAchievements", "[1,2,3]");
    store.setString("PlayerName", std::string("\x01\x02", 2));
    const LocalGameServices::Board b = LocalGameServices::board();
    EXPECT_EQ(b.levels.size(), 1u);
    EXPECT_EQ(b.levels.at(7), 0);  // clamped
    EXPECT_EQ(b.best, 0);
    EXPECT_TRUE(LocalGameServices::unlocked().empty());
    PlayServicesController* c = launch();
    store.setString("IsGoogleAuthenticate", "true");
    c->CheckAutoSignIn();  // the saved name is no name: silent sign-in fails, the flag stays
    EXPECT_FALSE(c->provider().isAuthenticated());
    EXPECT_EQ(store.getString("IsGoogleAuthenticate"), "true");
    EXPECT_EQ(LocalGameServices::cleanName("  Tyranno\tsaurus Rex the Great  "), "Tyrannosaurus Re");
    // Letters beyond ASCII count as one each and are kept whole; cutting never leaves a trailing space.
    EXPECT_EQ(LocalGameServices::cleanName("\xC3\x89l\xC3\xA9onore Stomp\xC3\xABr!!"),
              "\xC3\x89l\xC3\xA9onore Stomp\xC3\xABr");
    EXPECT_EQ(LocalGameServices::cleanName("Rex Tyrannosaur  X"), "Rex Tyrannosaur");
}

// The name typed in the page's field is trimmed and saved; a blank field takes the suggestion.
TEST_F(PlayServicesTest, TheNameFieldSavesTheTypedNameOrTheSuggestion) {
    LocalGameServices::NamePrompt = nullptr;
    engine::GameObject* canvas = engine::GameObject::create("PlayServicesCanvas");
    auto* page = canvas->addComponent<PlayServicesPage>();
    page->NamePanel = engine::GameObject::create("NamePanel", canvas);
    engine::GameObject* box = engine::GameObject::create("NameLine", page->NamePanel.get());
    box->addComponent<engine::Button>();
    page->NameField = box->addComponent<engine::TextField>();
    page->awake();

    struct Case {
        const char* typed;
        int step;  // suggestions stepped before typing
        const char* saved;
    };
    const Case cases[] = {
        {"  Zo\xC3\xAB  ", 0, "Zo\xC3\xAB"},
        {" \xE3\x80\x80 ", 1, "Spike"},  // blank (an ideographic space too): the suggestion shown
        {"", -1, "Rumble"},
    };
    for (const Case& c : cases) {
        store.setString("PlayerName", "");  // a fresh profile each time
        store.setString("IsGoogleAuthenticate", "false");
        PlayServicesController* ctl = launch();
        ctl->CheckAutoSignIn();
        ASSERT_TRUE(page->NamePanel->activeSelf()) << c.typed;
        page->StepName(c.step);
        EXPECT_EQ(page->NameField->placeholder(), page->Names[static_cast<std::size_t>(page->NameIndex)]);
        page->NameField->setText(c.typed);
        page->ChooseName();
        EXPECT_FALSE(page->NamePanel->activeSelf());
        EXPECT_EQ(store.getString("PlayerName"), c.saved) << c.typed;
        EXPECT_TRUE(ctl->provider().isAuthenticated());
    }
}

// The screens through the page: the name choice signs in with the name shown, the leaderboard and
// achievements list what was saved.
TEST_F(PlayServicesTest, ThePagesChooseANameAndListTheRecords) {
    LocalGameServices::NamePrompt = nullptr;
    engine::GameObject* canvas = engine::GameObject::create("PlayServicesCanvas");
    auto* page = canvas->addComponent<PlayServicesPage>();
    page->NamePanel = engine::GameObject::create("NamePanel", canvas);
    page->BoardPanel = engine::GameObject::create("BoardPanel", canvas);
    page->AchievementsPanel = engine::GameObject::create("AchievementsPanel", canvas);
    page->NameTxt = page->NamePanel->addComponent<engine::Text>();
    page->BoardTxt = page->BoardPanel->addComponent<engine::Text>();
    page->AchievementsTxt = page->AchievementsPanel->addComponent<engine::Text>();
    page->AchievementTitles[0] = "First Stomp";
    page->awake();  // panels hidden, the provider's prompt and screens pointed at the page

    PlayServicesController* c = launch();
    c->CheckAutoSignIn();
    EXPECT_TRUE(page->NamePanel->activeSelf());
    EXPECT_FALSE(c->provider().isAuthenticated());  // waits for the player
    page->StepName(-1);
    EXPECT_EQ(page->NameTxt->text(), "Rumble");
    page->ChooseName();
    EXPECT_FALSE(page->NamePanel->activeSelf());
    EXPECT_TRUE(c->provider().isAuthenticated());
    EXPECT_EQ(store.getString("PlayerName"), "Rumble");

    EXPECT_EQ(PlayServicesPage::LeaderboardText(), "No scores yet: complete a level to post one.");
    store.setInt("CurrentThemeLevelC", 1);
    c->SubmitScoreToLB(12345);
    c->Check_UnlockAchievement(1);
    c->ShowLeaderBoards();
    EXPECT_TRUE(page->BoardPanel->activeSelf());
    EXPECT_NE(page->BoardTxt->text().find("Best total   12,345   (2026-12-25)"), std::string::npos)
        << page->BoardTxt->text();
    EXPECT_NE(page->BoardTxt->text().find("Level 1   12,345   (2026-12-25)"), std::string::npos);
    c->ShowAchievements();
    EXPECT_FALSE(page->BoardPanel->activeSelf());
    const std::string lines = page->AchievementsTxt->text();
    EXPECT_NE(lines.find("[x] First Stomp   unlocked 2026-12-25"), std::string::npos) << lines;
    EXPECT_NE(lines.find("[ ] Achievement 2   locked: complete level 3"), std::string::npos) << lines;
    page->Close();
    EXPECT_FALSE(page->AchievementsPanel->activeSelf());
}

}  // namespace
