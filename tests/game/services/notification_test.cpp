// Notifications on the local push service: the 48 h schedule across starts, the rotation of the
// texts, coin rewards (checked, granted once even when the game is killed half-way), messages due
// while the game was closed, and what a tampered saved schedule does. The clock is fixed.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/services/LocalPushService.h"
#include "game/services/NotificationController.h"
#include "game/state/MyGameprefs.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr std::int64_t kStart = 1798156800;  // 2026-12-25 00:00:00 UTC
constexpr std::int64_t kHour = 3600;

// A global, so that the captureless clock lambda can read it. Tests move it forward to let time
// pass; SetUp puts it back because it outlives each test.
std::int64_t g_now = kStart;

// The engine and the store last for the whole test while the controller is replaced at each
// launch. What one launch hands to the next therefore goes through the saved keys, as it would
// between real runs.
class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_now = kStart;
        LocalPushService::Clock = [] { return g_now; };
        engine::Store::setCurrent(&store);
    }
    // The current store and the clock are static. They are cleared here, before the member store
    // is destroyed, so that no later test reaches a dead store or an old clock.
    void TearDown() override {
        engine::Store::setCurrent(nullptr);
        LocalPushService::Clock = nullptr;
    }
    // One launch of the game: a fresh controller set up as the start-up scene does, started.
    NotificationController* launch(std::vector<std::string> texts = {"Come back and stomp!"},
                                   std::vector<NotificationReward> rewards = {}, std::vector<int> coins = {},
                                   int count = 1) {
        // The previous controller must be gone before a new one starts, otherwise two would work
        // on the same saved schedule.
        close();
        object = engine::GameObject::create("NotificationController");
        auto* c = object->addComponent<NotificationController>();
        c->LocalNotifications = std::move(texts);
        c->RewardTypeList = std::move(rewards);
        c->RewardCoins = std::move(coins);
        c->TotalNotivationsCount = count;
        // The texts, rewards, coins and count have to be filled in first, since this call builds
        // the schedule from them.
        c->initNotiloLocally();
        return c;
    }
    // The game closes: the controller goes with its object at the end of a frame.
    void close() {
        if (object) engine::GameObject::destroy(object);
        // The destroyed object only goes when a frame ends, so one frame of zero length is run. On
        // the first launch there is no object and the frame has nothing to remove.
        engine.runFrame(0.0f);
        object = nullptr;
    }
    std::vector<PushMessage> pending(NotificationController* c) {
        // The cast is unchecked: it relies on the controller using the local service in these
        // tests.
        return static_cast<LocalPushService*>(c->pushService())->pending();
    }

    engine::Engine engine;
    engine::Store store;
    engine::GameObject* object = nullptr;
};

TEST_F(NotificationTest, OneMessageEvery48HoursAcrossStarts) {
    NotificationController* c = launch();
    ASSERT_TRUE(c->started());
    std::vector<PushMessage> waiting = pending(c);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].dueUnix, kStart + 48 * kHour);
    EXPECT_EQ(waiting[0].text, "Come back and stomp!");
    // The saved time is the due time of the scheduled message, not the time of the launch. The
    // next launch compares it with the clock.
    EXPECT_EQ(store.getString("NotificationTime"), formatIsoUtc(kStart + 48 * kHour));

    g_now = kStart + 10 * kHour;  // the message is still ahead: nothing new
    c = launch();
    EXPECT_EQ(pending(c).size(), 1u);

    // The old message was due at 48 h, two hours ago. The new one is counted from the launch, so
    // it falls due at 50 + 48 = 98 h and not at 96 h.
    g_now = kStart + 50 * kHour;  // the message fell due while closed; a fresh one from now
    c = launch();
    waiting = pending(c);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].dueUnix, g_now + 48 * kHour);
    EXPECT_EQ(store.getString("NotificationTime"), formatIsoUtc(g_now + 48 * kHour));
}

TEST_F(NotificationTest, TextsRotateAndTheRotationSurvivesRestarts) {
    // Four messages from three texts make the rotation wrap: the indexes used are 0, 1, 2 and 0
    // again.
    NotificationController* c = launch({"a", "b", "c"}, {}, {}, 4);
    std::vector<PushMessage> waiting = pending(c);
    ASSERT_EQ(waiting.size(), 4u);
    const char* expected[] = {"a", "b", "c", "a"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(waiting[i].text, expected[i]);
        // The messages are spaced 48 h apart, at 48, 96, 144 and 192 h.
        EXPECT_EQ(waiting[i].dueUnix, kStart + static_cast<std::int64_t>(i + 1) * 48 * kHour);
    }
    // The saved number is the index of the next text to use: after four messages from three texts
    // it is 4 mod 3 = 1, which is "b".
    EXPECT_EQ(store.getInt("LastUsedNotificationID"), 1);

    g_now = kStart + 300 * kHour;  // every message is due: the next batch goes on from "b"
    c = launch({"a", "b", "c"}, {}, {}, 1);
    waiting = pending(c);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].text, "b");
}

TEST_F(NotificationTest, OpeningACoinMessageGrantsItOnce) {
    store.setInt("coins", 100);
    NotificationController* c = launch({"Free coins!"}, {NotificationReward::Coins}, {200});
    ASSERT_EQ(pending(c).size(), 1u);
    // Payload values travel as text, so the coin count is compared as a string.
    EXPECT_EQ(pending(c)[0].data.at("coins"), "200");
    c->pushService()->poll();
    EXPECT_EQ(store.getInt("coins"), 100);  // not due yet

    // Exactly the due second: a message counts as due when the clock equals its time, not only
    // once it has passed.
    g_now = kStart + 48 * kHour;
    c->pushService()->poll();
    EXPECT_EQ(store.getInt("coins"), 300);
    // The first poll took the message out of the queue, so this one must leave the 300 coins (100
    // + 200) alone. The relaunch one second later checks the same against the saved queue.
    c->pushService()->poll();
    g_now += 1;
    c = launch({"Free coins!"}, {NotificationReward::Coins}, {200});  // a fresh batch, no second grant
    EXPECT_EQ(store.getInt("coins"), 300);
}

TEST_F(NotificationTest, AMessageDueWhileClosedIsDeliveredAtTheNextLaunch) {
    launch({"Free coins!"}, {NotificationReward::Coins}, {50});
    close();
    g_now = kStart + 49 * kHour;
    // No poll is called here, so the delivery has to come from the launch itself. The store had no
    // coins, so the result is 0 + 50.
    launch({"Free coins!"}, {NotificationReward::Coins}, {50});
    EXPECT_EQ(store.getInt("coins"), 50);
}

TEST_F(NotificationTest, ACoinsValueThatIsNotASaneWholeNumberGrantsNothing) {
    NotificationController* c = launch();
    // Several of these would slip through a lenient number parser: "1.5" read as 1, "20x" as 20, "
    // 20" with its space skipped. "200000" is a proper whole number above the accepted range, and
    // "99999999999" does not even fit a 32-bit int.
    for (const char* value : {"abc", "1.5", "-5", "0", "200000", "", " 20", "20x", "99999999999"}) {
        SCOPED_TRACE(value);
        engine::LogCapture log;
        PushMessage m;
        // The message is handed straight to the handler, without the queue, so only its reading of
        // the value is under test.
        m.data["coins"] = value;
        c->HandleNotificationOpened(m);
        EXPECT_EQ(store.getInt("coins"), 0);
        EXPECT_TRUE(log.contains("no reward"));
    }
    engine::LogCapture log;
    // A message with no data at all takes a path of its own, with its own log line.
    c->HandleNotificationOpened(PushMessage{});
    EXPECT_TRUE(log.contains("[HandleNotificationOpened] Additional Data == null"));
}

TEST_F(NotificationTest, ATamperedSavedScheduleIsReplacedNotTrusted) {
    // This launch leaves a valid schedule behind; the three lines after it spoil each saved part:
    // a date that cannot be read, an index past the two texts, and a queue that is not JSON.
    launch({"a", "b"});
    store.setString("NotificationTime", "next tuesday");
    store.setInt("LastUsedNotificationID", 7);
    store.setString(LocalPushService::kQueueKey, "{not json");
    engine::LogCapture log;
    NotificationController* c = launch({"a", "b"});
    EXPECT_TRUE(log.contains("ignoring saved NotificationTime=\"next tuesday\""));
    EXPECT_TRUE(log.contains("ignoring saved LastUsedNotificationID=7"));
    const std::vector<PushMessage> waiting = pending(c);
    // With the queue unreadable, the message from the first launch is lost too. The controller
    // starts over as on a first run: text 0, due 48 h from now, one message in all.
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].text, "a");
    EXPECT_EQ(waiting[0].dueUnix, kStart + 48 * kHour);
}

TEST_F(NotificationTest, TheLocalServiceRefusesPayloadsItCannotDeliver) {
    NotificationController* c = launch();
    PushService& push = *c->pushService();
    // The service delivers only to its own user, so valid payloads must carry this id.
    const std::string me = push.userId();
    const std::string when = formatUniversalFull(kStart + kHour);
    const nlohmann::json good = {
        {"contents", {{"en", "hi"}}}, {"include_player_ids", {me}}, {"send_after", when}, {"data", {{"coins", "5"}}}};
    // Each case spoils one part of an otherwise deliverable payload, so the refusal can be put
    // down to that part.
    const struct {
        const char* name;
        nlohmann::json payload;
    } cases[] = {
        {"no text", {{"include_player_ids", {me}}, {"send_after", when}}},
        {"text not a string", {{"contents", {{"en", 5}}}, {"include_player_ids", {me}}, {"send_after", when}}},
        {"someone else", {{"contents", {{"en", "hi"}}}, {"include_player_ids", {"x"}}, {"send_after", when}}},
        {"no time", {{"contents", {{"en", "hi"}}}, {"include_player_ids", {me}}}},
        {"bad time", {{"contents", {{"en", "hi"}}}, {"include_player_ids", {me}}, {"send_after", "soon"}}},
        {"data not text",
         {{"contents", {{"en", "hi"}}}, {"include_player_ids", {me}}, {"send_after", when}, {"data", {{"coins", 5}}}}},
        {"huge text",
         {{"contents", {{"en", std::string(600, 'x')}}}, {"include_player_ids", {me}}, {"send_after", when}}},
    };
    // Launching has already queued one message, so the count is compared with this value and not
    // with zero.
    const std::size_t before = pending(c).size();
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        bool ok = false, failed = false;
        push.postNotification(
            tc.payload, [&](const nlohmann::json&) { ok = true; }, [&](const nlohmann::json&) { failed = true; });
        // The flags are read right after the call, so the service has to answer before
        // postNotification returns. Exactly the failure callback must have run.
        EXPECT_FALSE(ok);
        EXPECT_TRUE(failed);
    }
    EXPECT_EQ(pending(c).size(), before);
    bool ok = false;
    // Posting the valid payload last shows that the refusals above come from the payloads and not
    // from a service that refuses everything. The failure callback may be null because success
    // does not use it.
    push.postNotification(
        good, [&](const nlohmann::json&) { ok = true; }, nullptr);
    EXPECT_TRUE(ok);
    EXPECT_EQ(pending(c).size(), before + 1);
}

TEST(PushDates, TheUniversalFullPatternReadsBack) {
    // On the 12-hour clock midnight is written as 12 AM, not 0.
    EXPECT_EQ(formatUniversalFull(kStart), "Friday, December 25, 2026 12:00:00 AM");
    // 13 h and 61 s after midnight is 13:01:01, written as 1:01:01 PM.
    EXPECT_EQ(formatUniversalFull(kStart + 13 * kHour + 61), "Friday, December 25, 2026 1:01:01 PM");
    // Noon is included because 12 PM must not have another 12 hours added when read back. The last
    // value, 400 days on, lands in January 2028 and so crosses two year ends.
    for (std::int64_t t : {kStart, kStart + 13 * kHour + 61, kStart + 12 * kHour, kStart + 400 * 24 * kHour}) {
        EXPECT_EQ(parseUniversalFull(formatUniversalFull(t)), t);
        EXPECT_EQ(parseSavedTime(formatIsoUtc(t)), t);
    }
    // A calendar routine that normalises would turn 31 February into 3 March, so the day has to be
    // checked against its month. Hour 13 does not exist with PM, trailing text must not be
    // ignored, and 1900 lies before the Unix epoch.
    for (const char* bad :
         {"", "2026-02-31T00:00:00Z", "Friday, Smarch 25, 2026 1:00:00 AM", "Friday, December 25, 2026 13:00:00 PM",
          "2026-12-25T00:00:00Z trailing", "1900-01-01T00:00:00Z"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseSavedTime(bad).has_value());
    }
}

// The game killed (SIGKILL) at two points of opening a 200-coin message: before the reward was
// saved, and after it was saved but before the message was marked done. The next launch must end
// with the reward granted exactly once either way.
TEST(NotificationKill, ACoinRewardSurvivesAKillExactlyOnce) {
    // Each entry is a piece of a log line; the process dies at the moment that line is written.
    for (const char* killAt : {"coinsValue=", "granted 200 coins"}) {
        SCOPED_TRACE(killAt);
        // A writable array, because mkdtemp replaces the Xs in place.
        char pattern[] = "/tmp/dino-push-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string path = std::string(pattern) + "/settings.db";
        // One whole run of the game on a store kept in a file. The engine and the store are local,
        // so they close on return and the next run has to read everything back from disk.
        const auto run = [&](std::int64_t now, const char* kill) {
            engine::Engine engine;
            engine::Store store(path);
            engine::Store::setCurrent(&store);
            LocalPushService::Clock = [now] { return now; };
            engine::LogSink previous;
            if (kill) {
                previous = engine::Log::setSink([kill](engine::LogLevel, std::string_view, std::string_view message) {
                    // SIGKILL cannot be caught: no destructor runs and nothing is tidied up, so
                    // the next run finds only what was already saved.
                    if (message.find(kill) != std::string_view::npos) ::raise(SIGKILL);
                });
            }
            auto* c = engine::GameObject::create("NotificationController")->addComponent<NotificationController>();
            c->LocalNotifications = {"Free coins!"};
            c->RewardTypeList = {NotificationReward::Coins};
            c->RewardCoins = {200};
            c->initNotiloLocally();
            const int coins = store.getInt("coins");
            // The sink and the two statics below belong to the whole process, while the store dies
            // with this call, so they are put back before returning.
            if (kill) engine::Log::setSink(previous);
            engine::Store::setCurrent(nullptr);
            LocalPushService::Clock = nullptr;
            return coins;
        };
        EXPECT_EQ(run(kStart, nullptr), 0);  // schedules the message for 48 h later

        // The kill must hit a child, or it would end the test program. The store of the run above
        // is already closed, so no open database is carried across the fork.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            run(kStart + 49 * kHour, killAt);  // delivers it and dies half-way
            // Leaves without running the parent's exit handlers or the remaining tests. A normal
            // exit makes WIFSIGNALED false, so a kill point that was never met fails the test.
            _exit(3);                          // not reached when the kill point was met
        }
        int status = 0;
        // The child must be gone before the next run opens the same settings file.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not killed at \"" << killAt << "\"";
        EXPECT_EQ(WTERMSIG(status), SIGKILL);

        // Killed at the first point, nothing was saved and the message still waits, so this run
        // grants 0 + 200. Killed at the second, the 200 are already stored and the waiting message
        // must not raise them to 400.
        EXPECT_EQ(run(kStart + 50 * kHour, nullptr), 200);  // the next launch settles it
        // A message scheduled by the run at 50 h is not due before 98 h, so any change here would
        // be a second grant of the old one.
        EXPECT_EQ(run(kStart + 51 * kHour, nullptr), 200);  // and never again
        std::filesystem::remove_all(pattern);
    }
}

}  // namespace
