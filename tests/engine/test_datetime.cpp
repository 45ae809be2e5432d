/*
 * Checks DateTime, which counts a moment in ticks of 100 nanoseconds from the start of year 1 and
 * carries a kind, local or UTC. Calendar parts, formatted text, the stored form and file times are
 * all compared with that count or derived from it, in both directions where there is a way back.
 * Formatting tests name their culture and conversion tests fix the time zone through ScopedZone,
 * so the results do not depend on the machine.
 */
#include "engine/Culture.h"
#include "engine/DateTime.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

struct PatternCase {
    const char* culture;
    const char* format;
    const char* expected;
};

// Runs a test under a fixed time zone and puts the old one back.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        // Copied before setenv, which may invalidate the pointer from getenv.
        if (const char* old = std::getenv("TZ")) saved = old;
        setenv("TZ", zone, 1);
        // Makes the C library read the changed TZ; without it, conversions could go on using the
        // earlier zone. The destructor needs the same call after it restores the variable.
        tzset();
    }
    ~ScopedZone() {
        if (saved) setenv("TZ", saved->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved;
};

// The name must be one that TryCreate knows, because the optional is dereferenced unchecked.
Culture Named(const char* name) { return *Culture::TryCreate(name); }

}  // namespace

TEST(DateTime, CountsTicksFromYearOne) {
    EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
    // 719162 days of 864,000,000,000 ticks each.
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 621355968000000000LL);
    EXPECT_EQ(DateTime(2000, 1, 1).Ticks(), 630822816000000000LL);
    EXPECT_EQ(DateTime(2024, 2, 29, 13, 45, 30, 250).Ticks(), 638448111302500000LL);
    // MaxTicks is the last tick of year 9999. A millisecond has 10000 ticks, so the start of the
    // last one is 9999 ticks earlier.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks(), DateTime::MaxTicks - 9999);
}

TEST(DateTime, TicksRoundTripToTheParts) {
    struct Parts { int year, month, day, hour, minute, second, millisecond, dayOfWeek; };
    // The dates sit around the leap rules: 1600 divides by 400 and has a 29 February, while 1900
    // does not. Days of the week count from Sunday as 0, so 1 January 2000, a Saturday, is 6.
    for (const Parts& p : {Parts{1, 1, 1, 0, 0, 0, 0, 1}, Parts{1600, 2, 29, 23, 59, 59, 999, 2},
                           Parts{1900, 3, 1, 12, 0, 0, 0, 4}, Parts{2000, 1, 1, 0, 0, 0, 0, 6},
                           Parts{2024, 3, 5, 14, 7, 9, 123, 2}, Parts{9999, 12, 31, 23, 59, 59, 999, 5}}) {
        SCOPED_TRACE(p.year);
        // Rebuilt from the ticks alone, so the parts below cannot simply be the constructor's
        // arguments handed back.
        const DateTime value = DateTime::FromTicks(DateTime(p.year, p.month, p.day, p.hour, p.minute, p.second,
                                                            p.millisecond).Ticks());
        EXPECT_EQ(value.Year(), p.year);
        EXPECT_EQ(value.Month(), p.month);
        EXPECT_EQ(value.Day(), p.day);
        EXPECT_EQ(value.Hour(), p.hour);
        EXPECT_EQ(value.Minute(), p.minute);
        EXPECT_EQ(value.Second(), p.second);
        EXPECT_EQ(value.Millisecond(), p.millisecond);
        EXPECT_EQ(value.DayOfWeek(), p.dayOfWeek);
    }
}

TEST(DateTime, RefusesPartsOutOfRange) {
    Log::SetQuiet(true);
    const int before = Log::ErrorCount();
    // Parts that form no date give tick 0 and one logged error; they are not carried over into the
    // next month or day. FromTicks clamps to the nearer end of its range and logs as well, which
    // makes five errors.
    EXPECT_EQ(DateTime(2023, 2, 29).Ticks(), 0);
    EXPECT_EQ(DateTime(2024, 13, 1).Ticks(), 0);
    EXPECT_EQ(DateTime(2024, 1, 1, 24).Ticks(), 0);
    EXPECT_EQ(DateTime::FromTicks(-5).Ticks(), 0);
    EXPECT_EQ(DateTime::FromTicks(DateTime::MaxTicks + 1).Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(Log::ErrorCount(), before + 5);
    Log::SetQuiet(false);
}

TEST(DateTime, FormatsWithPatternsAndCultures) {
    // An afternoon time tells hh (02) from HH (14), and the single digits show where a pattern
    // pads with zeros.
    const DateTime moment(2024, 3, 5, 14, 7, 9, 120);
    // A single letter names a standard pattern, so "d" gives the short date while "%d" gives the
    // day number. A slash stands for the culture's date separator: MM/dd becomes 03.05 in ru-RU.
    // With .120 s, fff keeps the last zero and FFF drops it.
    for (const PatternCase& c : {
             PatternCase{"", "dd.MM.yyyy hh:mm:ss", "05.03.2024 02:07:09"},
             PatternCase{"", "HH:mm", "14:07"},
             PatternCase{"", "yyyy-MM-dd", "2024-03-05"},
             PatternCase{"", "yyyy.MM.dd", "2024.03.05"},
             PatternCase{"", "d/M/yy", "5/3/24"},
             PatternCase{"", "%d", "5"},
             PatternCase{"", "h 'o\\'clock'", "2 o'clock"},
             PatternCase{"", "'a''b'", "ab"},
             PatternCase{"", "\\d\\d", "dd"},
             PatternCase{"", "ss.fff", "09.120"},
             PatternCase{"", "ss.FFF", "09.12"},
             PatternCase{"", "dddd, MMMM d", "Tuesday, March 5"},
             PatternCase{"", "ddd MMM", "Tue Mar"},
             PatternCase{"", "tt", "PM"},
             PatternCase{"", "d", "03/05/2024"},
             PatternCase{"", "t", "14:07"},
             PatternCase{"", "T", "14:07:09"},
             PatternCase{"", "g", "03/05/2024 14:07"},
             PatternCase{"", "", "03/05/2024 14:07:09"},
             PatternCase{"", "s", "2024-03-05T14:07:09"},
             PatternCase{"en-US", "d", "3/5/2024"},
             PatternCase{"en-US", "t", "2:07 PM"},
             PatternCase{"en-US", "G", "3/5/2024 2:07:09 PM"},
             PatternCase{"de-DE", "d", "05.03.2024"},
             PatternCase{"de-DE", "t", "14:07"},
             PatternCase{"ru-RU", "d", "05.03.2024"},
             PatternCase{"ru-RU", "MM/dd", "03.05"},
             PatternCase{"ja-JP", "d", "2024/03/05"},
         }) {
        SCOPED_TRACE(std::string(c.culture) + " " + c.format);
        std::string text;
        EXPECT_TRUE(moment.TryFormat(c.format, Named(c.culture), text));
        EXPECT_EQ(text, c.expected);
    }
    std::string text;
    // Hour 0 shows as 12 on the twelve-hour clock.
    EXPECT_TRUE(DateTime(2024, 3, 5, 0, 30).TryFormat("h:mm tt", Named("en-US"), text));
    EXPECT_EQ(text, "12:30 AM");
    text.clear();
    // With no fraction to show, FFF drops the point before it too.
    EXPECT_TRUE(DateTime(2024, 3, 5, 14, 7, 9).TryFormat("ss.FFF", Culture::Invariant(), text));
    EXPECT_EQ(text, "09");
    text.clear();
    // The "o" form writes seven fraction digits, one for each decimal place of a tick, and marks
    // UTC with a Z.
    EXPECT_TRUE(DateTime(2024, 3, 5, 14, 7, 9, 123, DateTimeKind::Utc).TryFormat("o", Culture::Invariant(), text));
    EXPECT_EQ(text, "2024-03-05T14:07:09.1230000Z");
}

TEST(DateTime, RefusesMalformedFormats) {
    const DateTime moment(2024, 3, 5);
    // Refused are an open quote, eight f's where a tick has seven decimal places, a % with no
    // pattern letter after it, a trailing backslash, and single letters that are not supported as
    // standard patterns.
    for (const char* format : {"'unclosed", "ffffffff", "%", "%%", "\\", "D", "Q"}) {
        SCOPED_TRACE(format);
        std::string text = "kept";
        EXPECT_FALSE(moment.TryFormat(format, Culture::Invariant(), text));
        EXPECT_EQ(text, "kept");
    }
    Log::SetQuiet(true);
    // ToString has no way to report failure, so it falls back to the culture's general date and
    // time.
    EXPECT_EQ(moment.ToString("'unclosed", Culture::Invariant()), "03/05/2024 00:00:00");
    Log::SetQuiet(false);
}

TEST(DateTime, StoredFormReadsBack) {
    // 123 ms plus 4567 ticks fill all seven decimal places: .1234567.
    const DateTime local = DateTime(2024, 3, 5, 14, 7, 9, 123).AddTicks(4567);
    EXPECT_EQ(local.ToRoundTripString(), "2024-03-05T14:07:09.1234567");
    DateTime read;
    ASSERT_TRUE(DateTime::TryParseRoundTrip(local.ToRoundTripString(), read));
    EXPECT_EQ(read.Ticks(), local.Ticks());
    // Without a Z the text reads back as local time.
    EXPECT_EQ(read.Kind(), DateTimeKind::Local);

    const DateTime utc(1999, 12, 31, 23, 59, 59, 0, DateTimeKind::Utc);
    EXPECT_EQ(utc.ToRoundTripString(), "1999-12-31T23:59:59.0000000Z");
    ASSERT_TRUE(DateTime::TryParseRoundTrip(utc.ToRoundTripString(), read));
    EXPECT_EQ(read.Ticks(), utc.Ticks());
    EXPECT_EQ(read.Kind(), DateTimeKind::Utc);

    ASSERT_TRUE(DateTime::TryParseRoundTrip("2024-03-05T14:07:09", read));
    EXPECT_EQ(read.Ticks(), DateTime(2024, 3, 5, 14, 7, 9).Ticks());
    // The fraction is optional and counts from the left: .5 is 500 ms, not 5.
    ASSERT_TRUE(DateTime::TryParseRoundTrip("2024-03-05T14:07:09.5", read));
    EXPECT_EQ(read.Millisecond(), 500);

    // A copy to compare with, since a refused text must leave the output as it was.
    const DateTime untouched = read;
    // Among the refused are 30 February, a space in place of the T, a point without digits, hour
    // 24, an eighth fraction digit, parts without padding, text after the Z, and year 0.
    for (const char* text : {"", "2024-02-30T00:00:00", "2024-03-05 14:07:09", "2024-03-05T14:07:09.",
                             "2024-03-05T24:00:00", "2024-03-05T14:07:09.12345678", "2024-3-5T14:07:09",
                             "2024-03-05T14:07:09Zx", "0000-01-01T00:00:00"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DateTime::TryParseRoundTrip(text, read));
        EXPECT_EQ(read, untouched);
    }
}

TEST(DateTime, ConvertsBetweenLocalAndUtc) {
    // In this POSIX notation -1 means one hour ahead of UTC. Summer time, two hours ahead, runs
    // from the last Sunday in March to the last Sunday in October.
    ScopedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const DateTime winter(2024, 1, 15, 12, 0, 0);
    EXPECT_EQ(winter.ToUniversal().Hour(), 11);
    EXPECT_EQ(winter.ToUniversal().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(winter.ToUniversal().ToLocal(), winter);
    const DateTime summer(2024, 7, 15, 12, 0, 0);
    EXPECT_EQ(summer.UtcOffsetTicks(), 2 * 3600 * DateTime::TicksPerSecond);
    EXPECT_EQ(summer.ToUniversal().Hour(), 10);
    std::string text;
    EXPECT_TRUE(summer.TryFormat("zzz K", Culture::Invariant(), text));
    EXPECT_EQ(text, "+02:00 +02:00");
    // 01:00 in this zone is midnight UTC. File time counts ticks from 1601 in UTC, and 134774 days
    // lie between 1601 and 1970.
    EXPECT_EQ(DateTime(1970, 1, 1, 1, 0, 0).ToFileTime(), 116444736000000000LL);
    EXPECT_EQ(DateTime(1601, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).ToFileTime(), 0);
}

TEST(DateTime, NowCanBeFixedForTests) {
    // With an offset of zero, the overridden local hour and the UTC hour are both 8.
    ScopedZone zone("UTC0");
    DateTime::SetNowOverride(DateTime(2030, 6, 1, 8, 30, 0));
    EXPECT_EQ(DateTime::Now(), DateTime(2030, 6, 1, 8, 30, 0));
    EXPECT_EQ(DateTime::Now().Year(), 2030);
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::UtcNow().Hour(), 8);
    // Goes back to the real clock, for the checks below and for later tests.
    DateTime::SetNowOverride(std::nullopt);
    const DateTime now = DateTime::Now();
    EXPECT_GE(now.Year(), 2024);
    // Now was read before UtcNow, so the difference cannot be negative unless the clock is set
    // back. A wrong zone offset would show as a difference far from zero.
    EXPECT_LE(DateTime::UtcNow().SecondsSince(now.ToUniversal()), 60.0);
    EXPECT_GE(DateTime::UtcNow().SecondsSince(now.ToUniversal()), 0.0);
}

TEST(DateTime, MeasuresSecondsBetweenMoments) {
    const DateTime begin(2024, 12, 31, 23, 59, 0);
    // One minute reaches midnight and the new year; the other 30.5 s give 00:00:30.500.
    const DateTime end = begin.AddSeconds(90.5);
    EXPECT_EQ(end.Year(), 2025);
    EXPECT_EQ(end.Minute(), 0);
    EXPECT_EQ(end.Second(), 30);
    EXPECT_EQ(end.Millisecond(), 500);
    EXPECT_DOUBLE_EQ(end.SecondsSince(begin), 90.5);
    EXPECT_LT(begin, end);
}
