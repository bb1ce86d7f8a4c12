#pragma once
// One logger for the whole game: levels, a tag per line, and a replaceable sink so tests can
// capture or silence expected errors. Lines look like "[warn] config: ignoring AdDelay=...".
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3 };

// Receives every line at or above the minimum level: level, tag ("store", "config", ...), text.
using LogSink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;
// Seconds on a steady clock, for the repeat limit (tests replace it).
using LogClock = std::function<double()>;

class Log {
public:
    // Replaces the sink; returns the previous one so a test can restore it.
    static LogSink setSink(LogSink sink);
    // The default sink: stderr, plus the log file when one was opened.
    static void defaultSink(LogLevel level, std::string_view tag, std::string_view message);
    // Also append every line to this file (the data folder's dinostomp.log); empty path closes it.
    static bool openFile(const std::string& path);
    // Lines below this level are dropped before formatting reaches the sink.
    static void setMinLevel(LogLevel level);
    static LogLevel minLevel();
    // Sends one finished line to the sink.
    static void write(LogLevel level, std::string_view tag, std::string_view message);
    static const char* levelName(LogLevel level);

    // Repeated warnings and errors: a line from the same call (the same format string) is written
    // the first time, then at most once per window with the count of the ones left out since, so
    // a warning raised every frame cannot flood the log. 0 writes every line. Default 10 s.
    static void setRepeatWindow(double seconds);
    static double repeatWindow();
    // The clock of the repeat window; an empty function restores the steady clock.
    static void setClock(LogClock clock);
    // For logAt: whether the line from this format is written now; `leftOut` receives how many
    // were left out since the last one written.
    static bool admitRepeat(LogLevel level, std::string_view tag, std::string_view format, std::size_t& leftOut);
    // Writes one line per call whose repeats were left out since its last line (at exit).
    static void flushRepeats();
};

template <class... Args>
void logAt(LogLevel level, std::string_view tag, fmt::format_string<Args...> format, Args&&... args) {
    if (level < Log::minLevel()) return;
    std::size_t leftOut = 0;
    const fmt::string_view text = format;  // the literal: one per call of the log
    if (!Log::admitRepeat(level, tag, std::string_view(text.data(), text.size()), leftOut)) return;
    std::string message = fmt::format(format, std::forward<Args>(args)...);
    if (leftOut > 0) message += fmt::format(" ({} more like this since the last one)", leftOut);
    Log::write(level, tag, message);
}
template <class... Args>
void logDebug(std::string_view tag, fmt::format_string<Args...> format, Args&&... args) {
    logAt(LogLevel::Debug, tag, format, std::forward<Args>(args)...);
}
template <class... Args>
void logInfo(std::string_view tag, fmt::format_string<Args...> format, Args&&... args) {
    logAt(LogLevel::Info, tag, format, std::forward<Args>(args)...);
}
template <class... Args>
void logWarn(std::string_view tag, fmt::format_string<Args...> format, Args&&... args) {
    logAt(LogLevel::Warn, tag, format, std::forward<Args>(args)...);
}
template <class... Args>
void logError(std::string_view tag, fmt::format_string<Args...> format, Args&&... args) {
    logAt(LogLevel::Error, tag, format, std::forward<Args>(args)...);
}

// Captures log lines for the lifetime of the object (tests); restores the previous sink after.
// Every line is captured: the repeat window is off meanwhile (a test may turn it on again).
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string tag;
        std::string message;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<Line>& lines() const { return m_lines; }
    // True when some captured line's message contains the text.
    bool contains(std::string_view text) const;

private:
    std::vector<Line> m_lines;
    LogSink m_previous;
    double m_previousWindow = 0.0;
};

}  // namespace engine
