#pragma once
#include <string>
#include <string_view>

// The game's log: one line per message, to stderr and, once a file is set, to that file.
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    static void Write(LogLevel level, std::string_view message);
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }

    // Messages below this level are dropped (default: Info).
    static void SetLevel(LogLevel level);
    // Appends every later message to this file as well; an empty path closes it.
    static void SetFile(const std::string& path);
    // Keeps stderr quiet (tests that provoke errors on purpose).
    static void SetQuiet(bool quiet);

    // Counts of messages written at Warning and at Error since start (tests read them).
    static int WarningCount();
    static int ErrorCount();
    // The last message written at Error, or empty.
    static std::string LastError();
};
