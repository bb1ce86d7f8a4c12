/*
 * Filters, rate-limits and delivers log lines. logAt checks the level, asks admitRepeat whether
 * this call may write now, then formats the text and hands it to write, which passes it to the
 * installed sink or the default one. Settings and repeat counts share one LogState whose mutex is
 * not recursive, and sinks and clocks run with it held, so neither may log or call a setter that
 * locks. flushRepeats reports the counts that no later line has carried.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// One call's repeats: when its last line was written, and how many were left out since.
struct Repeat {
    LogLevel level = LogLevel::Warn;
    std::string tag;
    std::string_view format;  // a string literal: the key, alive for the whole run
    double shownAt = 0.0;
    std::size_t leftOut = 0;
};

struct LogState {
    std::mutex mutex;  // lines may come from a worker thread (the navigation mesh build)
    LogSink sink;
    LogLevel minLevel = LogLevel::Info;
    std::FILE* file = nullptr;
    double repeatWindow = 10.0;  // seconds
    LogClock clock;
    // The pointer is compared, not the text, so equal formats at different addresses are limited
    // separately.
    std::unordered_map<const char*, Repeat> repeats;  // by the format string's address
};

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Built on first use, so a static initialiser elsewhere can already log.
LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

const char* Log::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warn:
            return "warn";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

LogSink Log::setSink(LogSink sink) {
    std::lock_guard lock(state().mutex);
    LogSink previous = std::move(state().sink);
    state().sink = std::move(sink);
    return previous;
}

// Takes no lock: write calls it with the mutex held, and locking again here would deadlock.
void Log::defaultSink(LogLevel level, std::string_view tag, std::string_view message) {
    const std::string line = fmt::format("[{}] {}: {}\n", levelName(level), tag, message);
    std::fputs(line.c_str(), stderr);
    if (std::FILE* f = state().file) {
        std::fputs(line.c_str(), f);
        std::fflush(f);
    }
}

bool Log::openFile(const std::string& path) {
    std::lock_guard lock(state().mutex);
    // The old file closes first, so a failed open returns false and leaves the default sink with
    // stderr alone.
    if (state().file) {
        std::fclose(state().file);
        state().file = nullptr;
    }
    if (path.empty()) return true;
    state().file = std::fopen(path.c_str(), "a");
    return state().file != nullptr;
}

void Log::setMinLevel(LogLevel level) { state().minLevel = level; }
LogLevel Log::minLevel() { return state().minLevel; }

void Log::write(LogLevel level, std::string_view tag, std::string_view message) {
    if (level < state().minLevel) return;
    std::lock_guard lock(state().mutex);
    if (state().sink) {
        state().sink(level, tag, message);
    } else {
        defaultSink(level, tag, message);
    }
}

void Log::setRepeatWindow(double seconds) {
    std::lock_guard lock(state().mutex);
    state().repeatWindow = seconds > 0.0 ? seconds : 0.0;
    // Drops unreported counts too; the next warning from each call is written at once.
    state().repeats.clear();
}

double Log::repeatWindow() {
    std::lock_guard lock(state().mutex);
    return state().repeatWindow;
}

void Log::setClock(LogClock clock) {
    std::lock_guard lock(state().mutex);
    state().clock = std::move(clock);
    state().repeats.clear();
}

bool Log::admitRepeat(LogLevel level, std::string_view tag, std::string_view format, std::size_t& leftOut) {
    leftOut = 0;
    if (level < LogLevel::Warn) return true;
    std::lock_guard lock(state().mutex);
    LogState& s = state();
    if (s.repeatWindow <= 0.0) return true;
    const double now = s.clock ? s.clock() : steadySeconds();
    auto [it, first] = s.repeats.try_emplace(format.data());
    Repeat& r = it->second;
    if (first) {
        r = Repeat{level, std::string(tag), format, now, 0};
        return true;
    }
    // With a 10 s window and a line shown at 0, repeats at 3 and 7 are only counted; one at 12 is
    // written with leftOut 2 and starts a new window.
    if (now - r.shownAt < s.repeatWindow) {
        ++r.leftOut;
        return false;
    }
    leftOut = r.leftOut;
    r.leftOut = 0;
    r.shownAt = now;
    return true;
}

void Log::flushRepeats() {
    std::vector<Repeat> pending;
    {
        // Counts are copied and zeroed under the lock but written after it is released, since
        // write takes the same mutex.
        std::lock_guard lock(state().mutex);
        for (auto& [key, r] : state().repeats) {
            if (r.leftOut == 0) continue;
            pending.push_back(r);
            r.leftOut = 0;
        }
    }
    for (const Repeat& r : pending) {
        write(r.level, r.tag, fmt::format("{} more like \"{}\" since the last one", r.leftOut, r.format));
    }
}

LogCapture::LogCapture() {
    m_previousWindow = Log::repeatWindow();
    Log::setRepeatWindow(0.0);
    // The lambda holds this, so the object must outlive its time as the sink; nested captures must
    // end in reverse order to restore the right sinks.
    m_previous = Log::setSink([this](LogLevel level, std::string_view tag, std::string_view message) {
        m_lines.push_back({level, std::string(tag), std::string(message)});
    });
}

LogCapture::~LogCapture() {
    Log::setSink(std::move(m_previous));
    Log::setRepeatWindow(m_previousWindow);
}

bool LogCapture::contains(std::string_view text) const {
    for (const Line& line : m_lines) {
        if (line.message.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace engine
