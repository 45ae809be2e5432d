/*
 * Writes messages to stderr and, if one is set, to a log file, and keeps totals of warnings and
 * errors. All settings and counters sit in one shared state, and each function locks its mutex, so
 * threads can log at the same time without mixing lines.
 */
#include "engine/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

struct LogState {
    std::mutex mutex;
    LogLevel level = LogLevel::Info;
    FILE* file = nullptr;
    bool quiet = false;
    int warnings = 0;
    int errors = 0;
    std::string lastError;
};

LogState& State() {
    // Created on first use, so logging also works from the initializers of other static objects.
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Counted before the level filter, so messages that are not shown still appear in the totals
    // and in LastError.
    if (level == LogLevel::Warning) ++s.warnings;
    if (level == LogLevel::Error) {
        ++s.errors;
        s.lastError = message;
    }
    if (level < s.level) return;
    if (!s.quiet) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
    if (s.file) {
        std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
        std::fprintf(s.file, "%s [%s] %.*s\n", stamp, LevelName(level), int(message.size()), message.data());
        // Flushed after each message so that the last lines survive a crash of the program.
        std::fflush(s.file);
    }
}

void Log::SetLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().level = level;
}

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    // An empty path turns file logging off, and so does a file that cannot be opened, because
    // fopen then gives null.
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::SetQuiet(bool quiet) {
    std::lock_guard lock(State().mutex);
    State().quiet = quiet;
}

int Log::WarningCount() {
    std::lock_guard lock(State().mutex);
    return State().warnings;
}

int Log::ErrorCount() {
    std::lock_guard lock(State().mutex);
    return State().errors;
}

std::string Log::LastError() {
    std::lock_guard lock(State().mutex);
    // The copy is made while the lock is still held.
    return State().lastError;
}
