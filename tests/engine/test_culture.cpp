/*
 * Checks number and flag parsing that does not depend on the user's culture, and the Culture
 * objects that hold names, separators and date patterns. The TryParse functions report whether the
 * whole text was accepted, and the tables check that a refused number leaves the output untouched;
 * the Parse functions return a fallback instead. Cultures are made from codes or from the system's
 * locale variables, and one is held as the current culture. Tests that change the environment or
 * the current culture therefore put the old state back.
 */
#include "engine/Culture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct FloatCase {
    const char* text;
    NumberStyles styles;
    bool ok;
    // Read just when ok is true.
    double expected;
};

struct IntCase {
    const char* text;
    bool ok;
    long long expected;
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        // Copied into a string, because the pointer from getenv may become invalid once the
        // variable is changed.
        if (const char* old = std::getenv(name)) saved = old;
        // A null value removes the variable for the scope, which is different from setting it to
        // empty text.
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        // The optional tells a variable that was unset from one that was set but empty, so each is
        // restored as it was.
        if (saved) setenv(name, saved->c_str(), 1);
        else unsetenv(name);
    }

private:
    // Kept as a pointer, not copied: the name must outlive this object, as a string literal does.
    const char* name;
    std::optional<std::string> saved;
};

constexpr NumberStyles pointOnly = NumberStyles::AllowDecimalPoint;

}  // namespace

TEST(Culture, ParsesFloatsAsDataFilesHoldThem) {
    // Float accepts surrounding white space, a leading sign and an exponent, and needs a digit on
    // at least one side of the point: ".5" and "5." pass, "." does not. Too small a value, 1e-50,
    // becomes 0 and is accepted; 1e39 is above float's limit of about 3.4e38 and is refused. Group
    // separators are dropped without a check of the group size, so "1,5" reads as 15, but they may
    // not come first or after the point.
    for (const FloatCase& c : {
             FloatCase{"12", NumberStyles::Float, true, 12},
             FloatCase{"-0.5", NumberStyles::Float, true, -0.5},
             FloatCase{" 3.25 ", NumberStyles::Float, true, 3.25},
             FloatCase{"1e3", NumberStyles::Float, true, 1000},
             FloatCase{"1E-2", NumberStyles::Float, true, 0.01},
             FloatCase{"+7", NumberStyles::Float, true, 7},
             FloatCase{".5", NumberStyles::Float, true, 0.5},
             FloatCase{"5.", NumberStyles::Float, true, 5},
             FloatCase{"\t4\r\n", NumberStyles::Float, true, 4},
             FloatCase{"0001.50", NumberStyles::Float, true, 1.5},
             FloatCase{"1e-50", NumberStyles::Float, true, 0},
             FloatCase{"1,5", NumberStyles::Float, false, 0},
             FloatCase{"abc", NumberStyles::Float, false, 0},
             FloatCase{"", NumberStyles::Float, false, 0},
             FloatCase{"  ", NumberStyles::Float, false, 0},
             FloatCase{".", NumberStyles::Float, false, 0},
             FloatCase{"-", NumberStyles::Float, false, 0},
             FloatCase{"1.2.3", NumberStyles::Float, false, 0},
             FloatCase{"1e", NumberStyles::Float, false, 0},
             FloatCase{"e3", NumberStyles::Float, false, 0},
             FloatCase{"--1", NumberStyles::Float, false, 0},
             FloatCase{"1 2", NumberStyles::Float, false, 0},
             FloatCase{"0x10", NumberStyles::Float, false, 0},
             FloatCase{"NaN", NumberStyles::Float, false, 0},
             FloatCase{"Infinity", NumberStyles::Float, false, 0},
             FloatCase{"1e39", NumberStyles::Float, false, 0},
             // With group separators allowed, as in wave files and point lists.
             FloatCase{"1,5", NumberStyles::FloatWithThousands, true, 15},
             FloatCase{"1,234.5", NumberStyles::FloatWithThousands, true, 1234.5},
             FloatCase{",5", NumberStyles::FloatWithThousands, false, 0},
             FloatCase{"1.5,0", NumberStyles::FloatWithThousands, false, 0},
             // A point and nothing else, as tower values are read.
             FloatCase{"2.5", pointOnly, true, 2.5},
             FloatCase{"-2.5", pointOnly, false, 0},
             FloatCase{" 2.5", pointOnly, false, 0},
             FloatCase{"1e3", pointOnly, false, 0},
         }) {
        SCOPED_TRACE(c.text);
        // A value that no case expects, so a write by a refused parse is noticed.
        float value = -99.0f;
        EXPECT_EQ(TryParseFloatInvariant(c.text, value, c.styles), c.ok);
        // The expected double is narrowed to float first; otherwise 0.01, which neither type holds
        // exactly, would compare unequal.
        EXPECT_EQ(value, c.ok ? float(c.expected) : -99.0f);
    }
}

TEST(Culture, ParsesDoublesToTheNearestValue) {
    double value = 0;
    ASSERT_TRUE(TryParseDoubleInvariant("0.1", value));
    // Exact on purpose: a parser that is off by the last bit fails here.
    EXPECT_EQ(value, 0.1);
    ASSERT_TRUE(TryParseDoubleInvariant("1e300", value));
    EXPECT_EQ(value, 1e300);
    // Above the largest double, about 1.8e308: refused, not turned into infinity.
    EXPECT_FALSE(TryParseDoubleInvariant("1e400", value));
    ASSERT_TRUE(TryParseDoubleInvariant("-0", value));
    // -0 equals 0 in a comparison, so the sign has to be read from its bit.
    EXPECT_TRUE(std::signbit(value));
}

TEST(Culture, ParsesIntegers) {
    // The default style takes surrounding spaces and a sign directly before the digits, but no
    // point, exponent or group separator, so even "1.0" is refused. 2147483648 is one above the
    // largest int and is refused, not wrapped.
    for (const IntCase& c : {
             IntCase{"12", true, 12},
             IntCase{" -7 ", true, -7},
             IntCase{"+3", true, 3},
             IntCase{"007", true, 7},
             IntCase{"2147483647", true, 2147483647},
             IntCase{"-2147483648", true, -2147483648LL},
             IntCase{"2147483648", false, 0},
             IntCase{"1.5", false, 0},
             IntCase{"1.0", false, 0},
             IntCase{"1e3", false, 0},
             IntCase{"1,000", false, 0},
             IntCase{"", false, 0},
             IntCase{"12a", false, 0},
             IntCase{"- 1", false, 0},
         }) {
        SCOPED_TRACE(c.text);
        int value = -99;
        EXPECT_EQ(TryParseIntInvariant(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? int(c.expected) : -99);
    }
    std::int64_t wide = 0;
    // Both ends of the range must be exact. A detour through double would round the maximum up to
    // 2^63, and the minimum has a magnitude one larger than any positive value can hold.
    EXPECT_TRUE(TryParseInt64Invariant("9223372036854775807", wide));
    EXPECT_EQ(wide, INT64_MAX);
    EXPECT_TRUE(TryParseInt64Invariant("-9223372036854775808", wide));
    EXPECT_EQ(wide, INT64_MIN);
    EXPECT_FALSE(TryParseInt64Invariant("9223372036854775808", wide));
    // A float style lets an integer carry a zero fraction or an exponent, never a real fraction.
    int value = 0;
    EXPECT_TRUE(TryParseIntInvariant("1.00", value, NumberStyles::Float));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(TryParseIntInvariant("2e3", value, NumberStyles::Float));
    EXPECT_EQ(value, 2000);
    EXPECT_FALSE(TryParseIntInvariant("1.25", value, NumberStyles::Float));
    // A whole number, but too large for an int.
    EXPECT_FALSE(TryParseIntInvariant("1e10", value, NumberStyles::Float));
}

TEST(Culture, ParsesFlagsAndFallsBack) {
    bool flag = false;
    // Case and surrounding spaces do not matter, but the word must be true or false; "1" and "yes"
    // are refused.
    EXPECT_TRUE(TryParseBoolInvariant(" TRUE ", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(TryParseBoolInvariant("false", flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(TryParseBoolInvariant("1", flag));
    EXPECT_FALSE(TryParseBoolInvariant("yes", flag));
    // The fallback is returned for text that does not parse, and ignored for text that does.
    EXPECT_EQ(ParseFloatInvariant("abc", 2.5f), 2.5f);
    EXPECT_EQ(ParseFloatInvariant("0.75", 2.5f), 0.75f);
    EXPECT_EQ(ParseDoubleInvariant("", -1.0), -1.0);
    EXPECT_EQ(ParseIntInvariant("x", 50), 50);
    EXPECT_EQ(ParseIntInvariant("20", 50), 20);
}

TEST(Culture, MakesCulturesByName) {
    std::optional<Culture> german = Culture::TryCreate("de_de");
    ASSERT_TRUE(german);
    // The name is normalised: a dash for the underscore and capitals for the region.
    EXPECT_EQ(german->name, "de-DE");
    EXPECT_EQ(german->decimalSeparator, ",");
    EXPECT_EQ(german->shortDatePattern, "dd.MM.yyyy");
    // A known language with an unknown region keeps the name given.
    std::optional<Culture> english = Culture::TryCreate("en-EN");
    ASSERT_TRUE(english);
    EXPECT_EQ(english->name, "en-EN");
    // With the region unknown, the patterns come from the language's default.
    EXPECT_EQ(english->shortDatePattern, "M/d/yyyy");
    EXPECT_EQ(english->englishLanguageName, "English");
    // Refused are an unknown language, a dash with no region after it, and a code made of digits.
    EXPECT_FALSE(Culture::TryCreate("xx-YY"));
    EXPECT_FALSE(Culture::TryCreate("de-"));
    EXPECT_FALSE(Culture::TryCreate("1234"));
    std::optional<Culture> invariant = Culture::TryCreate("");
    ASSERT_TRUE(invariant);
    EXPECT_TRUE(invariant->IsInvariant());
    EXPECT_EQ(invariant->shortDatePattern, "MM/dd/yyyy");
}

TEST(Culture, ReadsTheSystemLocale) {
    // The encoding after the dot and the modifier after the @ are dropped before the lookup.
    EXPECT_EQ(Culture::FromLocaleName("ru_RU.UTF-8").name, "ru-RU");
    EXPECT_EQ(Culture::FromLocaleName("de_AT.UTF-8@euro").name, "de-AT");
    EXPECT_TRUE(Culture::FromLocaleName("C.UTF-8").IsInvariant());
    EXPECT_TRUE(Culture::FromLocaleName("POSIX").IsInvariant());
    // An unknown language gives the invariant culture here, where TryCreate would give none.
    EXPECT_TRUE(Culture::FromLocaleName("xx_XX").IsInvariant());
    {
        // LC_ALL overrides the other locale variables, so setting it alone is enough whatever the
        // machine has.
        ScopedEnv all("LC_ALL", "de_DE.UTF-8");
        EXPECT_EQ(Culture::FromSystemLocale().name, "de-DE");
        EXPECT_EQ(Culture::SystemLanguageName(), "German");
    }
    {
        ScopedEnv all("LC_ALL", "zh_CN.UTF-8");
        EXPECT_EQ(Culture::SystemLanguageName(), "ChineseSimplified");
    }
    {
        // LC_ALL and LC_MESSAGES have to be absent for LANG to decide. The three guards restore
        // their variables in reverse order when the block ends.
        ScopedEnv all("LC_ALL", nullptr);
        ScopedEnv messages("LC_MESSAGES", nullptr);
        ScopedEnv lang("LANG", "C");
        EXPECT_TRUE(Culture::FromSystemLocale().IsInvariant());
        EXPECT_EQ(Culture::SystemLanguageName(), "Unknown");
    }
}

TEST(Culture, FindsLanguageCodesByEnglishName) {
    EXPECT_EQ(Culture::LanguageCodeOfEnglishName("German"), "de");
    EXPECT_EQ(Culture::LanguageCodeOfEnglishName("English"), "en");
    EXPECT_EQ(Culture::LanguageCodeOfEnglishName("Russian"), "ru");
    EXPECT_EQ(Culture::LanguageCodeOfEnglishName("ChineseSimplified"), "");
}

TEST(Culture, CurrentCultureIsSetByCode) {
    // A copy, not a reference, so the changes below cannot alter it.
    const Culture saved = Culture::Current();
    ASSERT_TRUE(Culture::SetCurrentByName("ru-RU"));
    EXPECT_EQ(Culture::Current().name, "ru-RU");
    // A failed switch leaves the current culture as it was.
    EXPECT_FALSE(Culture::SetCurrentByName("xx-XX"));
    EXPECT_EQ(Culture::Current().name, "ru-RU");
    // Puts the culture back for the tests that run after this one in the same process.
    Culture::SetCurrent(saved);
    EXPECT_EQ(Culture::Current().name, saved.name);
}
