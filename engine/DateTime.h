#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Culture;

// Whether a date-time is the local wall clock, UTC, or not said (treated as local).
enum class DateTimeKind { Unspecified, Utc, Local };

// A date and time of day to the 100-ns tick, from 0001-01-01 to 9999-12-31 23:59:59.9999999.
class DateTime {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = 864'000'000'000;
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

    // 0001-01-01 00:00:00, local.
    DateTime() = default;
    // A date and time from its parts; parts out of range log an error and give 0001-01-01.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Local);
    // Ticks outside 0..MaxTicks log an error and are clamped.
    static DateTime FromTicks(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Local);

    static DateTime Now();
    static DateTime UtcNow();
    // Fixes the clock for tests: while set, Now and UtcNow give this moment; nullopt lets the
    // system clock through again.
    static void SetNowOverride(std::optional<DateTime> moment);

    // 100-ns ticks since 0001-01-01 00:00 of this value's own clock (local time for a local value).
    std::int64_t Ticks() const { return ticks; }
    DateTimeKind Kind() const { return kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    // 0 for Sunday to 6 for Saturday.
    int DayOfWeek() const;

    DateTime AddTicks(std::int64_t delta) const;
    DateTime AddSeconds(double seconds) const;
    // Seconds from `earlier` to this value, on the values' own clocks.
    double SecondsSince(const DateTime& earlier) const;

    DateTime ToUniversal() const;
    DateTime ToLocal() const;
    // The local clock's distance from UTC at this moment (0 for a UTC value), in ticks.
    std::int64_t UtcOffsetTicks() const;
    // 100-ns ticks since 1601-01-01 00:00 UTC.
    std::int64_t ToFileTime() const;

    // Custom patterns ("dd.MM.yyyy hh:mm:ss", "HH:mm", "yyyy-MM-dd") and the standard letters
    // "d", "t", "T", "g", "G" (the culture's patterns), "o", "s", "u" and "r"; an empty format is
    // "G". False for a malformed or unsupported format.
    bool TryFormat(std::string_view format, const Culture& culture, std::string& out) const;
    // As TryFormat; a bad format logs an error and gives the "G" form.
    std::string ToString(std::string_view format, const Culture& culture) const;

    // The stored form: "2024-03-05T14:07:09.1234567", with "Z" appended for a UTC value.
    std::string ToRoundTripString() const;
    // Reads the stored form (fraction of 1 to 7 digits optional); false and value unchanged
    // for anything else.
    static bool TryParseRoundTrip(std::string_view text, DateTime& value);

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks == b.ticks; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) { return a.ticks <=> b.ticks; }

private:
    struct Parts {
        int year, month, day;
    };
    Parts DateParts() const;

    std::int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Local;
};
