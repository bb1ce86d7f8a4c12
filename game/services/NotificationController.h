#pragma once
// Schedules a small series of messages that the push service delivers hours later, rotating through
// the message texts, and grants coins when the player opens a message that carries a coin reward.
// Lives in the start-up scene; the remote configuration reader starts it (initNotiloLocally).
#include "engine/core/Component.h"
#include "game/services/PushService.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What opening a message grants.
enum class NotificationReward { None = 0, Coins = 1 };

class NotificationController : public engine::Component {
    ENGINE_COMPONENT(NotificationController)
public:
    static inline NotificationController* instance = nullptr;

    // Scene set-up: the texts in rotation, what each grants, and the coins of a Coins message.
    std::vector<std::string> LocalNotifications;
    std::vector<NotificationReward> RewardTypeList;
    std::vector<int> RewardCoins;
    int duration = 48;               // hours between two scheduled messages
    int TotalNotivationsCount = 1;   // messages one scheduling batch posts
    int NotificationIndex = 0;       // position in the rotation (saved as "LastUsedNotificationID")
    int NoOfNotificationsToSet = 0;  // messages still to post in this batch
    // The push service's application ID and sender number, from the remote configuration.
    std::string NotiloAppID;
    std::string GoogleProjectID;
    std::int64_t nextTime = 0;  // seconds since 1970 UTC: the message being posted
    // The last scheduled message's time and this batch's time (seconds since 1970 UTC).
    static inline std::int64_t lasttime = 0;
    static inline std::int64_t currentTime = 0;
    static inline std::string keyy = "NotificationTime";
    static constexpr const char* kFirstTimeKey = "firstTime";
    static constexpr const char* kIndexKey = "LastUsedNotificationID";
    // A "coins" reward outside 1..kMaxRewardCoins grants nothing.
    static constexpr int kMaxRewardCoins = 100000;

    // The built-in application ID of a game category (GameCategory values); empty for none.
    static std::string BuiltInAppId(int category);

    // Chooses the application ID (the remote one, else the category's) and starts the service.
    void initNotiloLocally();
    void initNotiloWithDisID(const std::string& appID);
    // Decides how many messages to post from the saved time of the last one.
    void GetTimeNSetNotification();
    // Posts the next message; after each success it goes on with count - 1 while that is above 0.
    void SetNotification(int count);
    void GoToNextNotification();
    // The player opened a message: a valid "coins" reward is granted.
    void HandleNotificationOpened(const PushMessage& message);

    // The service in use (made when the service starts; tests may look at it).
    PushService* pushService() const { return m_push.service.get(); }
    bool started() const { return m_push.service != nullptr; }

    void awake() override;
    // First frame: logs the date.
    void start() override;
    // About once a second of real time: lets the service deliver what is due.
    void update() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    int rotationSize() const;
    // The advertisement manager's game category (GameCategory value); Action without one.
    int gameCategory() const;
    // Grants a message's coins through the reward path and tells the player.
    void grantCoins(int coins);
    void showToast(const std::string& text);
    // The running service; an instantiated copy of the component starts its own.
    struct PushSlot {
        std::unique_ptr<PushService> service;
        PushSlot() = default;
        PushSlot(const PushSlot&) {}
        PushSlot& operator=(const PushSlot&) { return *this; }
    };
    PushSlot m_push;
    float m_sincePoll = 0.0f;  // seconds of real time since the last poll
};
