/*
 * Pins down the text that composite format strings produce, with the rules of .NET formatting:
 * standard forms such as D2 or F2, digit patterns, alignment, dates and cultures. Most tests walk
 * a table of format, value and expected text, with separate tables for integers, doubles and
 * floats because the type of the argument changes the result. The current culture and the log's
 * quiet flag and error count are shared by the whole process, so the tests that change the culture
 * or the flag set them back, and errors are counted as a difference.
 */
#include "engine/Format.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// The value is a long long, so these rows take the 64-bit path; widths of other integer types are
// tested on their own.
struct IntCase {
    const char* format;
    long long value;
    const char* expected;
};

// Kept apart from the float rows: a float widened to double would show digits it does not have,
// 0.1f turning into 0.10000000149011612.
struct RealCase {
    const char* format;
    double value;
    const char* expected;
};

struct FloatCase {
    const char* format;
    float value;
    const char* expected;
};

}  // namespace

TEST(Format, WritesIntegersAsTheGameFormatsThem) {
    for (const IntCase& c : {
             // In "### ### ###" the number 1234 fills the last group with 234 and the middle one
             // with 1; the first group is empty but its blank is still written, which gives " 1
             // 234". A minus goes before the whole pattern, hence "- 1 234". Sections split by
             // semicolons serve positive, negative and zero values, and the negative section
             // brings its own mark, so -5 becomes "(5)" without a minus. Percent multiplies by 100
             // and per mille by 1,000. E writes at least three exponent digits, G two.
             IntCase{"{0}", 5, "5"},
             IntCase{"{0}", -5, "-5"},
             IntCase{"{0:D2}", 5, "05"},
             IntCase{"{0:D2}", 0, "00"},
             IntCase{"{0:D2}", 123, "123"},
             IntCase{"{0:D2}", -5, "-05"},
             IntCase{"{0:000}", 7, "007"},
             IntCase{"{0:000}", 1234, "1234"},
             IntCase{"{0:00}", 3, "03"},
             IntCase{"Music/track{0:00}", 17, "Music/track17"},
             // Digits go into the # places from the right; the pattern's blanks are all written.
             IntCase{"{0:### ### ###}", 123456789, "123 456 789"},
             IntCase{"{0:### ### ###}", 1234567, "1 234 567"},
             IntCase{"{0:### ### ###}", 1234, " 1 234"},
             IntCase{"{0:### ### ###}", 5, "  5"},
             IntCase{"{0:### ### ###}", 0, "  "},
             IntCase{"{0:### ### ###}", 1234567890, "1234 567 890"},
             IntCase{"{0:### ### ###}", -1234, "- 1 234"},
             IntCase{"{0:### ### ### ###}", 1000, "  1 000"},
             IntCase{"{0:### ### ### ### ###}", 250, "    250"},
             IntCase{"{0:#,##0}", 1234567, "1,234,567"},
             IntCase{"{0:#,##0}", 0, "0"},
             IntCase{"{0:#,##0}", -1234, "-1,234"},
             IntCase{"{0:#,#}", 999, "999"},
             IntCase{"{0:#,##0}", 1234567890123, "1,234,567,890,123"},
             IntCase{"{0:0,000}", 5, "0,005"},
             IntCase{"{0:0\u2030}", 3, "3000\u2030"},
             IntCase{"{0:0;(0);zero}", -5, "(5)"},
             IntCase{"{0:0;(0);zero}", 0, "zero"},
             IntCase{"{0:0;(0);zero}", 5, "5"},
             IntCase{"{0:N0}", 1234567, "1,234,567"},
             IntCase{"{0:N2}", -1234, "-1,234.00"},
             IntCase{"{0:F1}", 3, "3.0"},
             IntCase{"{0:f2}", 60, "60.00"},
             IntCase{"{0:E2}", 12345, "1.23E+004"},
             IntCase{"{0:G3}", 12345, "1.23E+04"}, IntCase{"{0:G2}", 12500, "1.3E+04"},
             IntCase{"{0:G}", 12345, "12345"},
             IntCase{"{0:X}", 255, "FF"},
             IntCase{"{0:x4}", 255, "00ff"},
             IntCase{"{0:0}", 42, "42"},
             IntCase{"{0:#}", 0, ""},
             IntCase{"{0:'#'0}", 7, "#7"},
             IntCase{"{0:\\#0}", 7, "#7"},
             IntCase{"{0:0%}", 3, "300%"},
             IntCase{"{0,5}", 42, "   42"},
             IntCase{"{0,-5}|", 42, "42   |"},
             IntCase{"{{{0}}}", 7, "{7}"},
             IntCase{"{{0}}", 7, "{0}"},
         }) {
        // Only the format is traced; rows that share one are told apart by the expected text in
        // the failure.
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatInvariant(c.format, c.value), c.expected);
    }
}

// Negative numbers are written in two's complement at the width of the argument's type: -1 gives
// eight digits as an int and sixteen as an int64, and -2 as an int16 gives FFFE. Widening before
// formatting would add leading Fs.
TEST(Format, HexOfANegativeIntegerUsesItsOwnWidth) {
    EXPECT_EQ(FormatInvariant("{0:X}", -1), "FFFFFFFF");
    EXPECT_EQ(FormatInvariant("{0:X}", std::int64_t(-1)), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(FormatInvariant("{0:X}", std::int16_t(-2)), "FFFE");
    // The largest unsigned value would come out as -1 if it passed through a signed type.
    EXPECT_EQ(FormatInvariant("{0}", std::uint64_t(18446744073709551615ull)), "18446744073709551615");
    // The smallest int64 has no positive counterpart in its own type, so its digits cannot be had
    // by simply negating it.
    EXPECT_EQ(FormatInvariant("{0}", std::int64_t(INT64_MIN)), "-9223372036854775808");
}

TEST(Format, WritesDoublesInTheInvariantForm) {
    for (const RealCase& c : {
             // Without a format, a double gets the shortest digits that read back as the same
             // value, and the exponent form starts at 1E+15 and below 0.0001. Each comma at the
             // end of a pattern divides by 1,000: 1234567890 with "#,," becomes 1234.56789 and
             // rounds to 1235. 1234567.25 lies exactly halfway for N1 and goes to the even digit,
             // 2. NaN and the infinities are written by name whatever the format, so D2 is
             // accepted for them although it is malformed for an ordinary double.
             RealCase{"{0}", 0.5, "0.5"},
             RealCase{"{0}", 12.0, "12"},
             RealCase{"{0}", -60.0, "-60"},
             RealCase{"{0}", 0.1, "0.1"},
             RealCase{"{0}", 1.0 / 3.0, "0.3333333333333333"},
             RealCase{"{0}", 0.0001, "0.0001"},
             RealCase{"{0}", 0.00001, "1E-05"},
             RealCase{"{0}", 1e14, "100000000000000"},
             RealCase{"{0}", 1e15, "1E+15"},
             RealCase{"{0}", 1.5e300, "1.5E+300"},
             RealCase{"{0}", -0.0, "-0"},
             RealCase{"{0:R}", 0.1, "0.1"},
             RealCase{"{0:f2}", 3.14159, "3.14"},
             RealCase{"{0:F2}", 1234.5, "1234.50"},
             RealCase{"{0:F0}", 1234.5678, "1235"},
             RealCase{"{0:F1}", 0.04, "0.0"},
             RealCase{"{0:F3}", 1e-10, "0.000"},
             // Standard forms round the exact binary value: 2.675 is 2.67499999… in binary.
             RealCase{"{0:F2}", 2.675, "2.67"},
             // Patterns round the value's first 15 digits, halves away from zero.
             RealCase{"{0:0.00}", 2.675, "2.68"},
             RealCase{"{0:0.00}", 1.5, "1.50"},
             RealCase{"{0:0.##}", 1.5, "1.5"},
             RealCase{"{0:0.##}", 2.0, "2"},
             RealCase{"{0:0.0#}", 2.0, "2.0"},
             RealCase{"{0:#,##0.00}", 1234567.891, "1,234,567.89"},
             RealCase{"{0:0.0E+00}", 12345.0, "1.2E+04"},
             RealCase{"{0:0.00e0}", 0.000123, "1.23e-4"},
             RealCase{"{0:0%}", 0.25, "25%"},
             RealCase{"{0:#,,}", 1234567890.0, "1235"},
             RealCase{"{0:N1}", 1234567.25, "1,234,567.2"},
             RealCase{"{0:E3}", 12345.678, "1.235E+004"},
             RealCase{"{0:e0}", 12345.678, "1e+004"},
             RealCase{"{0:G3}", 0.0001234, "0.000123"},
             RealCase{"{0:G3}", 123456.0, "1.23E+05"},
             RealCase{"{0:### ### ###}", 1234.6, " 1 235"},
             RealCase{"{0}", std::nan(""), "NaN"},
             RealCase{"{0}", -INFINITY, "-Infinity"},
             RealCase{"{0:D2}", INFINITY, "Infinity"},
         }) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatInvariant(c.format, c.value), c.expected);
    }
}

TEST(Format, WritesFloatsByTheirOwnPrecision) {
    // 1e7f switches to the exponent form, while 16777216.0f, which needs all eight of its digits,
    // is written whole. F10 shows the float's exact binary value, 0.1000000015, where the pattern
    // row below it does not. Patterns round halves away from zero, so 2.5f gives "03" and 12.5f
    // gives "13".
    for (const FloatCase& c : {
             FloatCase{"{0}", 0.1f, "0.1"},
             FloatCase{"{0}", 0.5f, "0.5"},
             FloatCase{"{0}", 1.0f / 3.0f, "0.33333334"},
             FloatCase{"{0}", 1e7f, "1E+07"},
             FloatCase{"{0}", 16777216.0f, "16777216"},
             FloatCase{"{0}", 3.4028235e38f, "3.4028235E+38"},
             FloatCase{"{0:F2}", 2.5f, "2.50"},
             FloatCase{"{0:F2}", 1.2f, "1.20"},
             FloatCase{"{0:F10}", 0.1f, "0.1000000015"},
             // Patterns see a float's 7 digits, so 0.1f stays 0.1.
             FloatCase{"{0:0.0000000000}", 0.1f, "0.1000000000"},
             FloatCase{"{0:00}", 2.5f, "03"},
             FloatCase{"{0:00}", 59.4f, "59"},
             FloatCase{"{0:00}", 0.4f, "00"},
             FloatCase{"{0:0}", 12.5f, "13"},
         }) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatInvariant(c.format, c.value), c.expected);
    }
}

TEST(Format, FillsTheGameTextsWithSeveralArguments) {
    EXPECT_EQ(FormatInvariant("Save Game {0} {1} Wave {2:000}.xml", "Level 05", "hard", 7),
              "Save Game Level 05 hard Wave 007.xml");
    EXPECT_EQ(FormatInvariant("Log {0} {1} Wave {2:000}.txt", std::string("Level 12"), "easy", 123),
              "Log Level 12 easy Wave 123.txt");
    EXPECT_EQ(FormatInvariant("{0:D2}:{1:D2}:{2:D2}", 1, 2, 3), "01:02:03");
    EXPECT_EQ(FormatInvariant("{0}\r\n{1:D2}:{2:D2}:{3:D2}", "FREE", 0, 59, 7), "FREE\r\n00:59:07");
    // 1500 leaves the first group of its pattern empty and so starts with one blank; 250 leaves
    // two groups empty and starts with two, which add to the blank after the plus sign.
    EXPECT_EQ(FormatInvariant("{0:### ### ###} {1}\r\n <color=#ffa500ff>+ {2:### ### ###} {3}</color>", 1500,
                              "COINS", 250, "BONUS"),
              " 1 500 COINS\r\n <color=#ffa500ff>+   250 BONUS</color>");
    EXPECT_EQ(FormatInvariant("{0} {1:### ### ### ###}", "HIGH SCORE", 98765), "HIGH SCORE   98 765");
    EXPECT_EQ(FormatInvariant("money = {0}; health = {1}; coins = {2};", 150, 20, 3),
              "money = 150; health = 20; coins = 3;");
    // Items pick arguments by index, so they may come in any order and repeat; a bool is written
    // as True.
    EXPECT_EQ(FormatInvariant("{1}{0}{1}", 'x', true), "TruexTrue");
    EXPECT_EQ(FormatInvariant("no items"), "no items");
    // A text ignores an item format.
    EXPECT_EQ(FormatInvariant("{0:D2}", "abc"), "abc");
}

// Each part is rounded by itself: 125.7 / 60 is 2.095 and gives 02, the remaining 5.7 seconds give
// 06, and 1257 modulo 10 gives 07. The seconds therefore show 06 although only 5.7 have passed.
TEST(Format, RoundsTheClockTextOfThreeFloats) {
    const float t = 125.7f;
    EXPECT_EQ(FormatInvariant("{0:00}:{1:00}:{2:00}", t / 60.0f, std::fmod(t, 60.0f), std::fmod(10.0f * t, 10.0f)),
              "02:06:07");
}

TEST(Format, WritesDatesWithinAComposite) {
    const DateTime moment(2024, 3, 5, 14, 7, 9);
    // Only the first colon separates the index from the pattern; later ones belong to the pattern.
    // The hh field counts twelve hours, so 14 is written as 02, while the default form below keeps
    // 14.
    EXPECT_EQ(FormatInvariant("{0:dd.MM.yyyy hh:mm:ss};", moment), "05.03.2024 02:07:09;");
    EXPECT_EQ(FormatInvariant("{0:yyyy.MM.dd};", moment), "2024.03.05;");
    EXPECT_EQ(FormatInvariant("{0:hh:mm:ss};", moment), "02:07:09;");
    EXPECT_EQ(FormatInvariant("{0}", moment), "03/05/2024 14:07:09");
}

TEST(Format, CurrentCultureShapesSeparators) {
    // The current culture outlives the test, so the one found here is put back at the end;
    // otherwise later tests would format with en-US.
    const Culture saved = Culture::Current();
    ASSERT_TRUE(Culture::SetCurrentByName("de-DE"));
    EXPECT_EQ(FormatCurrent("{0:F2}", 1234.5), "1234,50");
    EXPECT_EQ(FormatCurrent("{0:N2}", 1234.5), "1.234,50");
    EXPECT_EQ(FormatCurrent("{0}", 0.5f), "0,5");
    EXPECT_EQ(FormatCurrent("{0:0.00}", 2.5), "2,50");
    EXPECT_EQ(FormatCurrent("{0:d}", DateTime(2024, 3, 5)), "05.03.2024");
    // The invariant form is untouched by the current culture.
    EXPECT_EQ(FormatInvariant("{0:F2}", 1234.5), "1234.50");
    EXPECT_EQ(ToStringInvariant(0.5f), "0.5");
    ASSERT_TRUE(Culture::SetCurrentByName("ru-RU"));
    // Russian groups are separated by a no-break space, U+00A0, which a plain blank in the
    // expected text would not match.
    EXPECT_EQ(FormatCurrent("{0:N0}", 1234567), "1\u00A0234\u00A0567");
    EXPECT_EQ(ToStringCurrent(60, "f2"), "60,00");
    ASSERT_TRUE(Culture::SetCurrentByName("en-US"));
    EXPECT_EQ(ToStringCurrent(60, "f2"), "60.00");
    Culture::SetCurrent(saved);
}

TEST(Format, MalformedFormatLogsOnceAndShowsTheText) {
    Log::SetQuiet(true);
    // Some of these are broken in themselves, such as an unclosed item; others only do not suit
    // the call: "{1}" has no second argument, and D2 is for integers while the value is 1.5.
    for (const char* format : {"{0", "{0}}", "}", "{a}", "{1}", "{0:D2}", "{0,x}", "{ 0}", "{0:F1000}"}) {
        SCOPED_TRACE(format);
        const int before = Log::ErrorCount();
        EXPECT_EQ(FormatInvariant(format, 1.5), format);
        // The same call again must return the same text but add no second error, so the count
        // rises by one over both calls.
        EXPECT_EQ(FormatInvariant(format, 1.5), format);
        EXPECT_EQ(Log::ErrorCount(), before + 1);
    }
    Log::SetQuiet(false);
}

TEST(Format, SingleValueHelpers) {
    EXPECT_EQ(ToStringInvariant(3.14159, "f2"), "3.14");
    EXPECT_EQ(ToStringInvariant(5, "D3"), "005");
    EXPECT_EQ(ToStringInvariant(1.5f), "1.5");
    EXPECT_EQ(ToStringInvariant(1e-5f), "1E-05");
    EXPECT_EQ(ToStringInvariant(12), "12");
    EXPECT_EQ(ToStringInvariant(false), "False");
    Log::SetQuiet(true);
    const int before = Log::ErrorCount();
    // A single value falls back to its plain text, 1.25, unlike a composite format, which falls
    // back to the format string itself.
    EXPECT_EQ(ToStringInvariant(1.25, "D2"), "1.25");
    EXPECT_EQ(Log::ErrorCount(), before + 1);
    Log::SetQuiet(false);
}
