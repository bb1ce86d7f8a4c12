#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;  // lines may come from a worker thread (the navigation mesh build)
    LogSink sink;
    LogLevel minLevel = LogLevel::Info;
    std::FILE* file = nullptr;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

const char* Log::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warn: return "warn";
        case LogLevel::Error: return "error";
    }
    return "?";
}

LogSink Log::setSink(LogSink sink) {
    std::lock_guard lock(state().mutex);
    LogSink previous = std::move(state().sink);
    state().sink = std::move(sink);
    return previous;
}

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

LogCapture::LogCapture() {
    m_previous = Log::setSink([this](LogLevel level, std::string_view tag, std::string_view message) {
        m_lines.push_back({level, std::string(tag), std::string(message)});
    });
}

LogCapture::~LogCapture() { Log::setSink(std::move(m_previous)); }

bool LogCapture::contains(std::string_view text) const {
    for (const Line& line : m_lines) {
        if (line.message.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace engine
