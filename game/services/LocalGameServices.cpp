/*
 * Keeps a player profile, a score board and unlocked achievements in the Store, the last two as
 * JSON text. authenticate() has to succeed before reportProgress() and reportScore() accept
 * anything, while board() and unlocked() read without signing in. Saved text may be damaged or
 * edited, so readers check the type of each value and pass over what does not fit. Dates come from
 * the push service's clock.
 */
#include "game/services/LocalGameServices.h"

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "engine/ui/TextEdit.h"
#include "game/services/LocalPushService.h"
#include "game/state/MyGameprefs.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// Gives an object in every case, so callers can look up keys without checking first. Parsing with
// exceptions off returns a discarded value for broken text; the saved text itself stays until the
// next write.
nlohmann::json loadJson(const char* key) {
    const std::string text = engine::Store::current().getString(key);
    if (text.empty()) return nlohmann::json::object();
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::logWarn("services", "saved {} does not read; starting it afresh", key);
        return nlohmann::json::object();
    }
    return j;
}

std::string today() { return formatIsoUtc(LocalPushService::now()); }

}  // namespace

std::string LocalGameServices::cleanName(const std::string& name) {
    // Code points, not bytes: a name typed in the text field may hold any character the font has.
    engine::TextEditBuffer kept;
    kept.setFilter(engine::TextEditBuffer::printable);
    kept.setText(engine::trimText(name));
    kept.setMaxLength(kMaxName);
    // Trimmed again because the cut may fall just after a space: "The Mighty Trex Bob" is cut
    // after 16 characters, the last of them a space, and ends up as "The Mighty Trex".
    return engine::trimText(kept.text());
}

// A saved name is enough to sign in, silently or not. It is cleaned again on reading, so one with
// nothing usable left counts as no profile.
void LocalGameServices::authenticate(bool silent, Done done) {
    const std::string saved = cleanName(engine::Store::current().getString(kNameKey));
    if (!saved.empty()) {
        m_signedIn = true;
        if (done) done(true);
        return;
    }
    if (silent) {
        if (done) done(false);
        return;
    }
    // The prompt may answer later, so done is captured by value, and this object must still exist
    // when the answer comes. An empty name stores nothing and reports failure.
    const auto finish = [this, done](const std::string& typed) {
        const std::string name = cleanName(typed);
        if (name.empty()) {
            if (done) done(false);
            return;
        }
        engine::Store::current().setString(kNameKey, name);
        m_signedIn = true;
        engine::logInfo("services", "player profile \"{}\" made", name);
        if (done) done(true);
    };
    if (NamePrompt)
        NamePrompt(finish);
    else
        finish("Player");
}

void LocalGameServices::reportProgress(const std::string& achievementId, double progress, Done done) {
    if (!m_signedIn || achievementId.empty()) {
        if (done) done(false);
        return;
    }
    if (progress >= 100.0) {
        nlohmann::json j = loadJson(kAchievementsKey);
        // The first unlock date is kept when the same achievement is reported again. Progress
        // below 100 is not stored, yet it still reports success.
        if (!j.contains(achievementId) || !j[achievementId].is_string()) {
            j[achievementId] = today();
            engine::Store::current().setString(kAchievementsKey, j.dump());
        }
    }
    if (done) done(true);
}

void LocalGameServices::reportScore(long long score, const std::string&, Done done) {
    if (!m_signedIn || score < 0) {
        if (done) done(false);
        return;
    }
    score = std::min<long long>(score, MyGameprefs::kMaxCounter);
    // The score is filed under the level saved as current, not one passed in. The range 1 to 99
    // matches what board() accepts.
    const int level = std::clamp(engine::Store::current().getInt(MyGameprefs::Current1Level, 1), 1, 99);
    nlohmann::json j = loadJson(kBoardKey);
    const std::string key = std::to_string(level);
    if (!j.contains("levels") || !j["levels"].is_object()) j["levels"] = nlohmann::json::object();
    // Indexing creates a null entry for a new level, which fails the object test below and is
    // replaced. An equal score keeps the older date: with 500 saved, 500 changes nothing and 501
    // replaces it.
    nlohmann::json& entry = j["levels"][key];
    if (!entry.is_object() || !entry.contains("score") || !entry["score"].is_number_integer() ||
        entry["score"].get<long long>() < score)
        entry = {{"score", score}, {"date", today()}};
    if (!j.contains("best") || !j["best"].is_object() || !j["best"].contains("score") ||
        !j["best"]["score"].is_number_integer() || j["best"]["score"].get<long long>() < score)
        j["best"] = {{"score", score}, {"date", today()}};
    engine::Store::current().setString(kBoardKey, j.dump());
    if (done) done(true);
}

void LocalGameServices::showLeaderboardUI() {
    if (OpenLeaderboardPage) OpenLeaderboardPage();
}

void LocalGameServices::showAchievementsUI() {
    if (OpenAchievementsPage) OpenAchievementsPage();
}

LocalGameServices::Board LocalGameServices::board() {
    Board b;
    const nlohmann::json j = loadJson(kBoardKey);
    // Returns false with both outputs untouched when the entry has no whole-number score. A bad
    // date alone only leaves the date empty.
    const auto read = [](const nlohmann::json& e, long long& score, std::string& date) {
        if (!e.is_object() || !e.contains("score") || !e["score"].is_number_integer()) return false;
        score = std::clamp<long long>(e["score"].get<long long>(), 0, MyGameprefs::kMaxCounter);
        date = e.contains("date") && e["date"].is_string() ? e["date"].get<std::string>().substr(0, 32) : "";
        return true;
    };
    if (j.contains("levels") && j["levels"].is_object()) {
        for (const auto& [key, e] : j["levels"].items()) {
            int level = 0;
            try {
                // stoi throws for a key that does not start with a number or does not fit an int;
                // that entry is skipped and the rest of the board still loads.
                level = std::stoi(key);
            } catch (...) {
                continue;
            }
            if (level < 1 || level > 99) continue;
            long long score = 0;
            std::string date;
            if (read(e, score, date)) {
                b.levels[level] = score;
                b.levelDates[level] = date;
            }
        }
    }
    if (j.contains("best")) read(j["best"], b.best, b.bestDate);
    return b;
}

std::map<std::string, std::string> LocalGameServices::unlocked() {
    std::map<std::string, std::string> out;
    const nlohmann::json j = loadJson(kAchievementsKey);
    for (const auto& [id, date] : j.items()) {
        // Length limits keep an edited save from putting very long ids or dates on the page.
        if (date.is_string() && id.size() <= 64) out[id] = date.get<std::string>().substr(0, 32);
    }
    return out;
}
