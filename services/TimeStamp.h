#pragma once
#include <chrono>
#include <string>

// Time stamps in the files the service stand-ins write.
class TimeStamp {
public:
    // "2024-05-01T10:00:00.123Z": UTC with milliseconds.
    static std::string UtcIso(std::chrono::system_clock::time_point time);
    // "20240501-100000-123": UTC, usable in a file name, sorting in time order.
    static std::string UtcCompact(std::chrono::system_clock::time_point time);
};
