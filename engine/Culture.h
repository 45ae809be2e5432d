#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How numbers and dates are written in one culture. Data texts always use the invariant
// culture; the current culture only shapes what the player reads.
class Culture {
public:
    // "en-US", "de-DE"; empty for the invariant culture.
    std::string name;
    // The language's English name as the system's language list spells it ("English", "German").
    std::string englishLanguageName;
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    std::string negativeSign = "-";
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
    std::string shortDatePattern = "MM/dd/yyyy";
    std::string shortTimePattern = "HH:mm";
    std::string longTimePattern = "HH:mm:ss";
    std::string amDesignator = "AM";
    std::string pmDesignator = "PM";

    bool IsInvariant() const { return name.empty(); }

    static const Culture& Invariant();
    // The culture of display texts: taken from the system locale at first use, or set by code.
    static const Culture& Current();
    static void SetCurrent(const Culture& culture);
    // Makes the named culture current; false (current unchanged) when it cannot be made.
    static bool SetCurrentByName(std::string_view name);

    // A culture by name ("de-DE", "de", "en-EN"; letter case ignored). A known language with an
    // unknown region takes the language's conventions under the name given. Empty when the
    // language is unknown; the empty name gives the invariant culture.
    static std::optional<Culture> TryCreate(std::string_view name);
    // The culture of a POSIX locale name ("de_DE.UTF-8", "ru_RU"); "C", "POSIX", an empty or an
    // unknown name give the invariant culture.
    static Culture FromLocaleName(std::string_view localeName);
    // The culture of the system locale (LC_ALL, else LC_MESSAGES, else LANG).
    static Culture FromSystemLocale();
    // The English name of the system's language as the system's language list spells it
    // ("German", "ChineseSimplified"), or "Unknown".
    static std::string SystemLanguageName();
    // The two-letter code ("de") of the language with that English name ("German"), or empty.
    static std::string LanguageCodeOfEnglishName(std::string_view englishName);
};

// What a number text may hold beside its digits (the values are those of the common .NET names).
enum class NumberStyles : unsigned {
    None = 0,
    AllowLeadingWhite = 1,
    AllowTrailingWhite = 2,
    AllowLeadingSign = 4,
    AllowDecimalPoint = 32,
    AllowThousands = 64,
    AllowExponent = 128,
    // Blanks around, a sign: whole numbers.
    Integer = AllowLeadingWhite | AllowTrailingWhite | AllowLeadingSign,
    // Blanks around, a sign, a point and an exponent: "1,5" is refused.
    Float = Integer | AllowDecimalPoint | AllowExponent,
    // As Float, and "," group separators are skipped: "1,5" reads as 15.
    FloatWithThousands = Float | AllowThousands,
};

constexpr NumberStyles operator|(NumberStyles a, NumberStyles b) {
    return NumberStyles(unsigned(a) | unsigned(b));
}
constexpr bool HasStyle(NumberStyles styles, NumberStyles flag) {
    return (unsigned(styles) & unsigned(flag)) != 0;
}

// Reading numbers in the invariant culture (a point for decimals). Each returns false and leaves
// the value alone when the text is not a number of the allowed form or is out of range.
// "NaN" and "Infinity" are refused. The caller logs, since it knows where the text came from.
bool TryParseFloatInvariant(std::string_view text, float& value,
                            NumberStyles styles = NumberStyles::Float);
bool TryParseDoubleInvariant(std::string_view text, double& value,
                             NumberStyles styles = NumberStyles::Float);
bool TryParseIntInvariant(std::string_view text, int& value,
                          NumberStyles styles = NumberStyles::Integer);
bool TryParseInt64Invariant(std::string_view text, std::int64_t& value,
                            NumberStyles styles = NumberStyles::Integer);
// "True" or "False" in any letter case, blanks around allowed.
bool TryParseBoolInvariant(std::string_view text, bool& value);

// The same, giving the fallback for a text that does not read.
float ParseFloatInvariant(std::string_view text, float fallback);
double ParseDoubleInvariant(std::string_view text, double fallback);
int ParseIntInvariant(std::string_view text, int fallback);
