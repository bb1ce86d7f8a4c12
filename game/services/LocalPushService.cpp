/*
 * Holds timed messages in the Store and passes each to a handler once it is due, so waiting
 * messages survive a restart. init() has to run first: it settles the device ID and deals with a
 * message whose opening was interrupted. postNotification() checks a payload and queues it, and
 * poll() delivers what is due, earliest first. While a message is being opened, the saved queue
 * carries it together with the coin balance from before, which lets init() tell whether its reward
 * had been saved.
 */
#include "game/services/LocalPushService.h"

#include "engine/core/Log.h"
#include "engine/platform/DesktopNotification.h"
#include "engine/store/Store.h"
#include "game/state/MyGameprefs.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

namespace {

// Sunday comes first because tm_wday counts from 0 for Sunday.
constexpr std::array<const char*, 7> kDays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonths{"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
// Dates the service takes: 2000 to 2200, so a tampered value cannot overflow the arithmetic.
constexpr std::int64_t kEarliest = 946684800;  // 2000-01-01
constexpr std::int64_t kLatest = 7258118400;   // 2200-01-01

// Works in UTC, so the machine's time zone never shifts a date, and fills its own struct instead
// of the shared one gmtime returns.
std::tm utc(std::int64_t t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm out{};
    gmtime_r(&tt, &out);
    return out;
}

std::optional<std::int64_t> fromFields(int year, int month, int day, int hour, int minute, int second) {
    if (year < 2000 || year > 2199 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 60)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    const std::int64_t t = timegm(&tm);
    // timegm rolls an impossible day into the next month: 31 February 2025 becomes 3 March, and 3
    // differs from 31.
    if (utc(t).tm_mday != day) return std::nullopt;  // 31 February and the like
    return t;
}

// Makes 32 lowercase hex digits, the length and character set init() requires of a saved ID.
std::string newUserId() {
    std::random_device rd;
    std::uniform_int_distribution<int> hex(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[hex(rd)];
    return id;
}

// The keys and value types here have to match what fromJson() checks, or saved messages are
// dropped on the next load.
nlohmann::json toJson(const PushMessage& m) {
    return {{"id", m.id}, {"due", m.dueUnix}, {"text", m.text}, {"data", m.data}};
}

// A message read back from the saved queue; nullopt when any part does not read.
std::optional<PushMessage> fromJson(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("id") || !j["id"].is_number_integer() || !j.contains("due") ||
        !j["due"].is_number_integer() || !j.contains("text") || !j["text"].is_string())
        return std::nullopt;
    PushMessage m;
    m.id = j["id"].get<std::int64_t>();
    m.dueUnix = j["due"].get<std::int64_t>();
    m.text = j["text"].get<std::string>();
    if (m.dueUnix < kEarliest || m.dueUnix > kLatest || m.text.size() > LocalPushService::kMaxText) return std::nullopt;
    if (j.contains("data")) {
        if (!j["data"].is_object()) return std::nullopt;
        for (const auto& [k, v] : j["data"].items()) {
            // One bad pair rejects the whole message, so a handler never gets partial data.
            if (!v.is_string() || k.size() > 64 || v.get<std::string>().size() > 64) return std::nullopt;
            m.data[k] = v.get<std::string>();
        }
    }
    return m;
}

}  // namespace

// The names come from the tables above and not from the locale, because parseUniversalFull() has
// to read the same text back. 946684800 gives "Saturday, January 01, 2000 12:00:00 AM".
std::string formatUniversalFull(std::int64_t t) {
    const std::tm tm = utc(t);
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char text[128];
    std::snprintf(text, sizeof text, "%s, %s %02d, %d %d:%02d:%02d %s", kDays[tm.tm_wday], kMonths[tm.tm_mon],
                  tm.tm_mday, tm.tm_year + 1900, hour12, tm.tm_min, tm.tm_sec, tm.tm_hour < 12 ? "AM" : "PM");
    return text;
}

std::optional<std::int64_t> parseUniversalFull(const std::string& text) {
    char day[16] = {};
    char month[16] = {};
    char half[4] = {};
    int d = 0, y = 0, h = 0, mi = 0, s = 0, used = 0;
    // %n is not counted in the result, so a full match is 8. Comparing its value with the length
    // turns down trailing text. The weekday has to be present but is not compared with the date.
    if (std::sscanf(text.c_str(), "%15[A-Za-z], %15s %d, %d %d:%d:%d %3s%n", day, month, &d, &y, &h, &mi, &s, half,
                    &used) != 8 ||
        static_cast<std::size_t>(used) != text.size())
        return std::nullopt;
    const auto m = std::find_if(kMonths.begin(), kMonths.end(), [&](const char* n) { return std::string(n) == month; });
    if (m == kMonths.end() || h < 1 || h > 12) return std::nullopt;
    const std::string ampm = half;
    if (ampm != "AM" && ampm != "PM") return std::nullopt;
    // The remainder makes 12 count as 0: 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13.
    const int hour24 = (h % 12) + (ampm == "PM" ? 12 : 0);
    return fromFields(y, static_cast<int>(m - kMonths.begin()) + 1, d, hour24, mi, s);
}

std::string formatIsoUtc(std::int64_t t) {
    const std::tm tm = utc(t);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

// Tries the ISO form first, then the long English one. Text in ISO shape with an impossible field,
// such as month 13, gives nullopt without a second try.
std::optional<std::int64_t> parseSavedTime(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &y, &mo, &d, &h, &mi, &s, &used) == 6 &&
        static_cast<std::size_t>(used) == text.size())
        return fromFields(y, mo, d, h, mi, s);
    return parseUniversalFull(text);
}

std::int64_t LocalPushService::now() {
    // A set Clock replaces the system time for the whole service, and also for the dates
    // LocalGameServices saves.
    if (Clock) return Clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The handler is stored before the queue is looked at, because an interrupted message may be
// passed to it from here.
void LocalPushService::init(const std::string& appId, OpenedHandler opened) {
    m_opened = std::move(opened);
    engine::Store& store = engine::Store::current();
    m_userId = store.getString(kUserKey);
    if (m_userId.size() != 32 ||
        !std::all_of(m_userId.begin(), m_userId.end(), [](char c) { return std::isxdigit(c); })) {
        // An empty value is simply a first run, so only a malformed one is worth a warning.
        if (!m_userId.empty())
            engine::logWarn("push", "ignoring saved {} (not a device ID), making a new one", kUserKey);
        m_userId = newUserId();
        store.setString(kUserKey, m_userId);
    }
    m_started = true;
    engine::logInfo("push", "local push service started for application {}", appId);

    Queue q = load();
    if (q.opening) {
        // The game stopped while a message was being opened.
        PushMessage message = *q.opening;
        // A changed balance is the sign that the handler got as far as saving: with 200 noted, 250
        // now means the reward is in, while 200 means the handler is called again. A message that
        // leaves the coins alone is therefore opened again.
        const bool rewardSaved = MyGameprefs::coinBalance() != q.coinsBefore;
        engine::logWarn("push", "message {} was being opened when the game stopped; {}", message.id,
                        rewardSaved ? "its reward was saved" : "opening it again");
        if (!rewardSaved && m_opened) m_opened(message);
        q.opening.reset();
        save(q);
    }
}

// The second value stays empty until init() has run, which lets the caller tell a started service
// from one that is not.
void LocalPushService::requestIds(IdsCallback done) {
    if (done) done(m_userId, m_started ? m_userId : std::string());
}

// All checks on the payload come before the queue is loaded, so a refused one leaves the saved
// state alone. Exactly one of the two callbacks is called, if it was given, before this returns.
void LocalPushService::postNotification(const nlohmann::json& payload, PostCallback success, PostCallback failure) {
    const auto fail = [&](const std::string& why) {
        engine::logWarn("push", "refusing a notification: {}", why);
        if (failure) failure({{"errors", why}});
    };
    if (!m_started) return fail("the service is not started");
    if (!payload.is_object() || !payload.contains("contents") || !payload["contents"].is_object() ||
        !payload["contents"].contains("en") || !payload["contents"]["en"].is_string())
        return fail("no \"contents\" \"en\" text");
    PushMessage m;
    m.text = payload["contents"]["en"].get<std::string>();
    if (m.text.empty() || m.text.size() > kMaxText) return fail("the text is empty or longer than 500 bytes");
    // A missing list becomes a null value, which fails the array test and is refused like a list
    // without this device's ID.
    const auto& ids = payload.contains("include_player_ids") ? payload["include_player_ids"] : nlohmann::json();
    if (!ids.is_array() || std::find(ids.begin(), ids.end(), nlohmann::json(m_userId)) == ids.end())
        return fail("not addressed to this device");
    if (!payload.contains("send_after") || !payload["send_after"].is_string()) return fail("no \"send_after\" time");
    const std::optional<std::int64_t> due = parseUniversalFull(payload["send_after"].get<std::string>());
    if (!due || *due < kEarliest || *due > kLatest) return fail("\"send_after\" is not a date-time");
    m.dueUnix = *due;
    if (payload.contains("data")) {
        if (!payload["data"].is_object()) return fail("\"data\" is not a dictionary");
        for (const auto& [k, v] : payload["data"].items()) {
            // These are the limits fromJson() applies, so a message accepted here can be read back
            // after a restart.
            if (!v.is_string() || k.size() > 64 || v.get<std::string>().size() > 64)
                return fail("\"data\" holds a value that is not a short text");
            m.data[k] = v.get<std::string>();
        }
    }
    Queue q = load();
    // load() stops at the same number, so a longer queue would lose messages on the next read.
    if (q.messages.size() >= kMaxQueued) return fail("64 messages are waiting already");
    m.id = q.nextId++;
    q.messages.push_back(m);
    save(q);
    if (success) success({{"id", std::to_string(m.id)}, {"recipients", 1}});
}

// The time is taken once, so a message falling due while others are opened waits for the next
// call. With the time at 100 and messages due at 90, 50 and 120, it delivers 50, then 90, and
// leaves 120. The queue is reloaded on each turn, so a message the handler posts that is already
// due goes out in the same call.
void LocalPushService::poll() {
    if (!m_started) return;
    const std::int64_t t = now();
    while (true) {
        Queue q = load();
        auto due = std::min_element(q.messages.begin(), q.messages.end(),
                                    [](const PushMessage& a, const PushMessage& b) { return a.dueUnix < b.dueUnix; });
        if (due == q.messages.end() || due->dueUnix > t) return;
        // Copied first, because erase() ends the life of the element that due points to.
        PushMessage message = *due;
        q.messages.erase(due);
        q.opening = message;
        q.coinsBefore = MyGameprefs::coinBalance();
        save(q);  // one write: off the queue, and marked as being opened
        open(message);
        Queue after = load();  // the handler may have posted messages meanwhile
        after.opening.reset();
        save(after);
    }
}

void LocalPushService::open(PushMessage message) {
    engine::logInfo("push", "delivering message {}: \"{}\"", message.id, message.text);
    // The in-game toast is the fallback for when no desktop notification could be shown.
    if (!engine::DesktopNotification::show("Dino Stomp", message.text) && toast) toast(message.text);
    if (m_opened) m_opened(message);
}

std::vector<PushMessage> LocalPushService::pending() const {
    std::vector<PushMessage> out = load().messages;
    // Only the returned copy is sorted; the saved queue keeps its posting order.
    std::sort(out.begin(), out.end(), [](const PushMessage& a, const PushMessage& b) { return a.dueUnix < b.dueUnix; });
    return out;
}

// Unreadable text as a whole gives an empty queue, while a single bad message is dropped and the
// others stay.
LocalPushService::Queue LocalPushService::load() const {
    Queue q;
    const std::string text = engine::Store::current().getString(kQueueKey);
    if (text.empty()) return q;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("messages") || !j["messages"].is_array()) {
        engine::logWarn("push", "saved {} does not read; starting with no messages waiting", kQueueKey);
        return q;
    }
    for (const auto& item : j["messages"]) {
        if (q.messages.size() >= kMaxQueued) break;
        if (auto m = fromJson(item))
            q.messages.push_back(*m);
        else
            engine::logWarn("push", "dropping a saved message that does not read");
    }
    if (j.contains("next") && j["next"].is_number_integer())
        q.nextId = std::max<std::int64_t>(1, j["next"].get<std::int64_t>());
    // A saved counter may be missing or too low, so it is raised past each waiting message: with 3
    // saved and a message numbered 7, the next is 8. Otherwise two messages could share an id.
    for (const PushMessage& m : q.messages) q.nextId = std::max(q.nextId, m.id + 1);
    // The mark is useful only with the balance noted beside it. Without that number init() could
    // not tell whether the reward was saved, so the mark is dropped.
    if (j.contains("opening")) {
        q.opening = fromJson(j["opening"]);
        if (j.contains("coinsBefore") && j["coinsBefore"].is_number_integer())
            q.coinsBefore = static_cast<int>(
                std::clamp<std::int64_t>(j["coinsBefore"].get<std::int64_t>(), 0, MyGameprefs::kMaxCounter));
        else
            q.opening.reset();
    }
    return q;
}

// The whole queue goes out as one string, so the list of messages and the opening mark always
// change together.
void LocalPushService::save(const Queue& q) const {
    nlohmann::json j;
    j["next"] = q.nextId;
    j["messages"] = nlohmann::json::array();
    for (const PushMessage& m : q.messages) j["messages"].push_back(toJson(m));
    // With nothing being opened both keys are left out, which load() takes as no interrupted
    // message.
    if (q.opening) {
        j["opening"] = toJson(*q.opening);
        j["coinsBefore"] = q.coinsBefore;
    }
    engine::Store::current().setString(kQueueKey, j.dump());
}
