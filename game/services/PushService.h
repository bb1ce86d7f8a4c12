#pragma once
// What the game asks of a push-notification service: start it, learn this device's IDs, post a
// message for later delivery, and hear when the player opens one. LocalPushService is the one the
// game ships (everything stays on this machine); an online service's client would implement the
// same interface.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// One message as the service delivers it.
struct PushMessage {
    std::int64_t id = 0;
    std::int64_t dueUnix = 0;                 // seconds since 1970-01-01 UTC
    std::string text;                         // "contents" "en"
    std::map<std::string, std::string> data;  // the additional data ("coins" -> "200")
};

class PushService {
public:
    using OpenedHandler = std::function<void(const PushMessage&)>;
    using IdsCallback = std::function<void(const std::string& userId, const std::string& pushToken)>;
    using PostCallback = std::function<void(const nlohmann::json&)>;

    virtual ~PushService() = default;
    // Starts the service for an application ID; `opened` runs when the player opens a message.
    virtual void init(const std::string& appId, OpenedHandler opened) = 0;
    virtual bool subscribed() const = 0;
    virtual std::string userId() const = 0;
    // This device's user ID and push token (an empty token: the device is not recognised).
    virtual void requestIds(IdsCallback done) = 0;
    // Posts a notification payload ("contents", "include_player_ids", "send_after", "data");
    // exactly one of the callbacks runs.
    virtual void postNotification(const nlohmann::json& payload, PostCallback success, PostCallback failure) = 0;
    // Removes this application's shown notifications.
    virtual void clearAll() = 0;
    // Called about once a second by the owner: delivers the messages that are due.
    virtual void poll() {}
};
