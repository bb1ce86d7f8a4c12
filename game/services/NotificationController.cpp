/*
 * Keeps a batch of messages scheduled ahead and turns the coins of an opened one into balance.
 * Starting the service first tops up the schedule from the saved time of the last message, then
 * polls; after that update() keeps polling. Posting is a chain: a successful post advances the
 * rotation and lasttime, then asks for the next message until the batch is used up, and the final
 * time is stored for the next start. These steps share nextTime, lasttime and currentTime, so a
 * batch must set the last two before it calls SetNotification.
 */
#include "game/services/NotificationController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Store.h"
#include "game/ads/AdManager.h"
#include "game/ads/CallbacksController.h"
#include "game/services/LocalPushService.h"
#include "game/state/MyGameprefs.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Whole hours and fractions as the log lines print them.
std::string hoursText(double hours) { return fmt::format("{:.4f}", hours); }

}  // namespace

// The case numbers must stay equal to the GameCategory values, because gameCategory() casts that
// enum to the int passed in here. An unlisted number gives an empty string, on which
// initNotiloLocally starts no service.
std::string NotificationController::BuiltInAppId(int category) {
    switch (category) {
        case 2:  // Action
        case 5:  // Tapping
        case 7:  // Other
            return "5b0e7c3a-9d41-4f6e-b2a8-3c7d9e1f0a24";
        case 4:
            return "a3f19c2e-6b7d-4e08-9c51-d2e4f6a8b0c1";  // Casual
        case 0:
            return "0c9d8e7f-1a2b-4c3d-8e4f-5a6b7c8d9e0f";  // Driving
        case 6:
            return "7e6d5c4b-3a29-4180-b7c6-d5e4f3a2b190";  // Match3
        case 3:
            return "e1d2c3b4-a596-4877-9a8b-7c6d5e4f3a2b";  // Racing
        case 1:
            return "9f8e7d6c-5b4a-4392-8a1b-0c2d4e6f8a0b";  // Simulation
        default:
            return {};
    }
}

void NotificationController::awake() { instance = this; }

// If another controller has awoken since, the pointer belongs to that one and must survive this
// destruction.
void NotificationController::onDestroy() {
    if (instance == this) instance = nullptr;
}

void NotificationController::start() {
    engine::logInfo("push", "-------------- DateNow={}", formatUniversalFull(LocalPushService::now()));
}

void NotificationController::update() {
    if (!m_push.service) return;
    m_sincePoll += engine::Time::unscaledDeltaTime();
    if (m_sincePoll < 1.0f) return;
    // Restarting from zero instead of subtracting 1 means that a long frame, say 5 seconds, leads
    // to one poll and not to five in a row.
    m_sincePoll = 0.0f;
    m_push.service->poll();
}

void NotificationController::initNotiloLocally() {
    engine::logInfo("push", "initNotiloLocally NotiloAppID={}", NotiloAppID);
    if (m_push.service) return;  // started once per run
    if (!NotiloAppID.empty()) {
        engine::logInfo("push", "using the push application ID of the remote configuration");
        initNotiloWithDisID(NotiloAppID);
        return;
    }
    const std::string builtIn = BuiltInAppId(gameCategory());
    if (builtIn.empty()) {
        engine::logInfo("push", "no push application ID for game category {}; no notifications", gameCategory());
        return;
    }
    initNotiloWithDisID(builtIn);
}

// Replaces whatever service m_push holds; the check that one is already running is made in
// initNotiloLocally. Both callbacks capture this, so the service must stay owned by this
// component.
void NotificationController::initNotiloWithDisID(const std::string& appID) {
    engine::logInfo("push", "initNotiloWithDisID {}", appID);
    auto local = std::make_unique<LocalPushService>();
    // toast belongs to LocalPushService and not to PushService, so it has to be set before the
    // pointer moves into the slot, which holds the base type.
    local->toast = [this](const std::string& text) { showToast(text); };
    m_push.service = std::move(local);
    m_push.service->init(appID, [this](const PushMessage& m) { HandleNotificationOpened(m); });
    engine::logInfo("push", "pushState.subscriptionStatus.subscribed : {}", m_push.service->subscribed());
    engine::logInfo("push", "pushState.subscriptionStatus.userId : {}", m_push.service->userId());
    GetTimeNSetNotification();
    m_push.service->poll();  // what fell due while the game was closed
}

// Measures how many hours ahead the last scheduled message lies (S). If it is already due, or its
// time is unusable, a whole batch starts from now. If more than one interval D is left, the count
// is reduced by what is still ahead. With S above 0 and up to D nothing is posted, and a later
// call looks again.
void NotificationController::GetTimeNSetNotification() {
    if (!m_push.service) return;
    engine::Store& store = engine::Store::current();
    // The limits also guard the arithmetic below: D is at least 1, so dividing by it is defined,
    // and N stays under the 64 messages LocalPushService lets wait at once.
    const int N = std::clamp(TotalNotivationsCount, 0, 32);
    const int D = std::clamp(duration, 1, 24 * 365);
    const std::int64_t now = LocalPushService::now();
    if (!store.hasKey(kFirstTimeKey)) {
        engine::logInfo("push", "--------------- GetTimeNSetNotifications for firstTime");
        store.setString(kFirstTimeKey, "false");
        NoOfNotificationsToSet = N;
        lasttime = currentTime = now;
        SetNotification(N);
        // If nothing could be posted, lasttime is still the batch start. Saving that makes the
        // next start find S at or below 0 and try a full batch again.
        store.setString(keyy, formatIsoUtc(lasttime));
        return;
    }
    currentTime = now;
    const std::string saved = store.getString(keyy);
    const std::optional<std::int64_t> T = parseSavedTime(saved);
    if (!T) {
        // Nothing reliable says when the last message falls due: schedule a fresh batch.
        engine::logWarn("push", "ignoring saved {}=\"{}\" (not a date-time); scheduling a fresh batch", keyy, saved);
        NoOfNotificationsToSet = N;
        lasttime = currentTime;
        SetNotification(N);
        return;
    }
    const double S = static_cast<double>(*T - now) / 3600.0;
    engine::logInfo("push", "hours={}", static_cast<long long>(S));
    engine::logInfo("push", "--------GetNSetNotifications diff={}s::hours={}", *T - now, hoursText(S));
    lasttime = *T;
    if (S / D > 1.0) {
        // E is the number of hours missing to the next full multiple of D. With D 48 and S 100,
        // rem is 4 and E is 44.
        const long long R = static_cast<long long>(std::nearbyint(S));  // halves to the even neighbour
        const long long rem = ((R % D) + D) % D;
        const long long E = rem != 0 ? D - rem : 0;
        engine::logInfo("push", "extraTime={}", E);
        // Continuing with N 5: (5 * 48 - 100) / 48 gives 2 messages to add, since the 100 hours
        // still ahead use up three of the five intervals.
        const long long whole = static_cast<long long>(S);  // toward zero
        NoOfNotificationsToSet =
            static_cast<int>(std::clamp<long long>((static_cast<long long>(N) * D - whole) / D, 0, N));
        engine::logInfo("push", "Notification setCount 22222={}", NoOfNotificationsToSet);
        // Puts lasttime back at the end of the existing schedule, in whole hours from now: 48 * 3
        // - 44 = 100. The two additions then fall due after 148 and 196 hours.
        lasttime = currentTime + 3600LL * D * (N - NoOfNotificationsToSet) - 3600LL * E;
        SetNotification(NoOfNotificationsToSet);
    } else if (S <= 0.0) {
        // Counting restarts from now and not from the past time, so the first new message is due D
        // hours from now.
        NoOfNotificationsToSet = N;
        lasttime = currentTime = now;
        SetNotification(N);
    }
}

// Returned as int so that comparing it with a saved index, which may be negative, involves no
// unsigned conversion.
int NotificationController::rotationSize() const { return static_cast<int>(LocalNotifications.size()); }

// Posts one message due D hours after lasttime; the IDs and the result arrive through callbacks.
// An empty push token or an empty text list ends the chain here without storing a time.
void NotificationController::SetNotification(int count) {
    if (!m_push.service) return;
    m_push.service->requestIds([this, count](const std::string& userId, const std::string& pushToken) {
        engine::Store& store = engine::Store::current();
        if (pushToken.empty()) {
            engine::logWarn("push", "Error Device not recognised");
            return;
        }
        const int D = std::clamp(duration, 1, 24 * 365);
        nextTime = lasttime + 3600LL * D;
        // The delay is measured from the start of the batch, not from the previous message: with D
        // 48 a fresh batch gets 48 for its first message and 96 for its second.
        const double H = static_cast<double>(nextTime - currentTime) / 3600.0;
        engine::logInfo("push", "SetNotification nextTime={}:::tm={}", hoursText(H), hoursText(H));
        if (rotationSize() == 0) {
            engine::logWarn("push", "no message texts to post");
            return;
        }
        // The index is read from the store for each message, so GoToNextNotification must have
        // saved it before the next round. A text list that has become shorter can leave it out of
        // range.
        const int saved = store.getInt(kIndexKey, 0);
        NotificationIndex = saved;
        if (saved < 0 || saved >= rotationSize()) {
            engine::logWarn("push", "ignoring saved {}={} (not 0 to {}), using 0", kIndexKey, saved,
                            rotationSize() - 1);
            NotificationIndex = 0;
        }
        const std::size_t i = static_cast<std::size_t>(NotificationIndex);
        nlohmann::json payload;
        payload["contents"] = {{"en", LocalNotifications[i]}};
        payload["include_player_ids"] = nlohmann::json::array({userId});
        payload["send_after"] =
            formatUniversalFull(LocalPushService::now() + static_cast<std::int64_t>(std::llround(H * 3600.0)));
        // The coins travel as decimal text, which HandleNotificationOpened parses again. A Coins
        // entry without an amount sends "0", which is below the accepted range and so grants
        // nothing.
        if (i < RewardTypeList.size() && RewardTypeList[i] == NotificationReward::Coins)
            payload["data"] = {{"coins", std::to_string(i < RewardCoins.size() ? RewardCoins[i] : 0)}};
        m_push.service->postNotification(
            payload,
            [this, count](const nlohmann::json&) {
                // The rotation and lasttime must both move on before SetNotification runs again,
                // or the next message would repeat this text at this time.
                GoToNextNotification();
                lasttime = nextTime;
                const int left = count - 1;
                engine::logInfo("push", "Notification Posted Successful NotificationCount={}", left);
                if (left > 0)
                    SetNotification(left);
                else
                    engine::Store::current().setString(keyy, formatIsoUtc(lasttime));
            },
            [](const nlohmann::json&) {
                engine::logWarn("push", "Notification Falied to post");
                // A failure ends the batch. lasttime still names the last message that was posted,
                // or the starting value if none was, so the next start plans from there.
                engine::Store::current().setString(keyy, formatIsoUtc(lasttime));
            });
    });
}

// The position wraps: with three texts, 2 is followed by 0.
void NotificationController::GoToNextNotification() {
    ++NotificationIndex;
    if (NotificationIndex >= rotationSize()) NotificationIndex = 0;
    engine::Store::current().setInt(kIndexKey, NotificationIndex);
}

void NotificationController::HandleNotificationOpened(const PushMessage& message) {
    const auto coins = message.data.find("coins");
    if (message.data.empty()) {
        engine::logInfo("push", "[HandleNotificationOpened] Additional Data == null");
    } else if (coins != message.data.end()) {
        const std::string& text = coins->second;
        int value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        engine::logInfo("push", "coinsValue={}", text);
        // The whole text has to be a number: "250" passes, "250x" stops before the end, and "+5"
        // or a value too large for int sets ec.
        if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxRewardCoins) {
            engine::logWarn("push", "ignoring coins=\"{}\" of message {} (not a whole number 1 to {}); no reward", text,
                            message.id, kMaxRewardCoins);
        } else {
            engine::logInfo("push", "coins={}", value);
            grantCoins(value);
        }
    }
    if (m_push.service) m_push.service->clearAll();
}

int NotificationController::gameCategory() const {
    return static_cast<int>(AdManager::instance ? AdManager::instance->Game_Category : GameCategory::Action);
}

void NotificationController::grantCoins(int coins) {
    if (CallbacksController::instance) {
        CallbacksController::instance->AddCoins(coins, RewardDescType::WatchVideo, RewardType::Coins);
        // Returning here keeps the fallback below from adding the same coins a second time.
        return;
    }
    // A scene without the reward handler (no start-up scene): the coins still reach the balance.
    MyGameprefs::addCoins(coins);
    engine::logInfo("push", "granted {} coins", coins);
    showToast(std::to_string(coins) + " coins added");
}

// Without an AdManager the text goes to the log alone, so the player sees nothing on screen.
void NotificationController::showToast(const std::string& text) {
    if (AdManager::instance)
        AdManager::instance->ShowToast(text);
    else
        engine::logInfo("push", "message: {}", text);
}

// GetTimeNSetNotification does nothing when run from here before a service has been started.
void NotificationController::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("duration", duration);
    v.field("TotalNotivationsCount", TotalNotivationsCount);
    v.field("NotificationIndex", NotificationIndex);
    v.field("NoOfNotificationsToSet", NoOfNotificationsToSet);
    v.field("NotiloAppID", NotiloAppID);
    v.field("GoogleProjectID", GoogleProjectID);
    v.operation("initNotiloLocally", [this] { initNotiloLocally(); });
    v.operation("GetTimeNSetNotification", [this] { GetTimeNSetNotification(); });
}
