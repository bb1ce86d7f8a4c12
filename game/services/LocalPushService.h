#pragma once
// The push service on this machine. Posted messages wait in the saved-settings database
// ("LocalPushQueue"), so a message due while the game is closed is delivered at the next launch.
// A due message is shown as a desktop notification when the desktop has a notification service,
// else through `toast` inside the game, and counts as opened by the player at once (there is no
// tray to open it from later), which runs the opened handler.
//
// Opening is exactly-once even when the game is killed half-way: the message leaves the queue in
// the same write that records it as being opened with the coin balance of that moment; once the
// handler ran, the record is cleared. A record found at start-up means the game died in between:
// the balance tells whether the handler's reward was saved (it moved) or not (then it runs again).
#include "game/services/PushService.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class LocalPushService : public PushService {
public:
    static constexpr const char* kQueueKey = "LocalPushQueue";  // JSON: pending messages, opening record
    static constexpr const char* kUserKey = "LocalPushUser";    // this installation's user ID
    static constexpr std::size_t kMaxQueued = 64;               // messages waiting at once
    static constexpr std::size_t kMaxText = 500;                // bytes of a message text

    // Seconds since 1970 UTC; tests fix it. Empty: the system clock.
    static inline std::function<std::int64_t()> Clock;
    static std::int64_t now();

    // Shows a message inside the game (the controller's toast); used when no desktop service exists.
    std::function<void(const std::string&)> toast;

    void init(const std::string& appId, OpenedHandler opened) override;
    bool subscribed() const override { return m_started; }
    std::string userId() const override { return m_userId; }
    void requestIds(IdsCallback done) override;
    void postNotification(const nlohmann::json& payload, PostCallback success, PostCallback failure) override;
    void clearAll() override {}  // nothing stays on screen: shown messages are opened at once
    void poll() override;

    // The messages waiting, soonest first (console, tests).
    std::vector<PushMessage> pending() const;

private:
    struct Queue {
        std::int64_t nextId = 1;
        std::vector<PushMessage> messages;
        std::optional<PushMessage> opening;  // being opened when the game last stopped
        int coinsBefore = 0;                 // the balance when it began to be opened
    };
    Queue load() const;
    void save(const Queue& q) const;
    void open(PushMessage message);

    OpenedHandler m_opened;
    std::string m_userId;
    bool m_started = false;
};

// Date-times of the push payloads in the universal full pattern, English names:
// "Friday, December 25, 2026 12:25:30 AM" (UTC).
std::string formatUniversalFull(std::int64_t unixSeconds);
std::optional<std::int64_t> parseUniversalFull(const std::string& text);
// "2026-12-25T00:25:30Z": how the game saves a date-time.
std::string formatIsoUtc(std::int64_t unixSeconds);
// Reads either form back; nullopt for anything else.
std::optional<std::int64_t> parseSavedTime(const std::string& text);
