/*
 * Turns culture and locale names into sets of number and date conventions, and reads numbers by
 * fixed invariant rules that ignore those sets. Names go through TryCreate, which searches one
 * constant table, first for the whole name and then for its language. One current culture for the
 * whole process is made from the environment at first use and replaced by SetCurrent. Number texts
 * take two steps: Scan checks the form and splits off sign, digits and power of ten, then ToReal
 * or ToInt64 makes the value and writes it only on success.
 */
#include "engine/Culture.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <limits>

namespace {

// Conventions of the cultures the game may meet; the first entry of a language is that
// language's default. Order follows the language codes, as the system's culture list does.
struct CultureEntry {
    // Language code, hyphen, region; LanguageOf relies on the hyphen to cut out the code.
    const char* name;
    const char* englishLanguageName;
    const char* decimalSeparator;
    const char* groupSeparator;
    const char* dateSeparator;
    const char* shortDatePattern;
    const char* shortTimePattern;
    const char* longTimePattern;
    const char* amDesignator;
    const char* pmDesignator;
};

// In UTF-8 these two spaces take two and three bytes, so a separator has to be a string, not a
// single char.
constexpr const char* noBreakSpace = "\u00A0";
constexpr const char* narrowNoBreakSpace = "\u202F";

// The order matters within a language: "en" alone takes the en-US conventions and "pt" those of
// pt-BR, because TryCreate stops at the first entry whose language fits.
constexpr CultureEntry cultures[] = {
    {"de-DE", "German", ",", ".", ".", "dd.MM.yyyy", "HH:mm", "HH:mm:ss", "AM", "PM"},
    {"en-US", "English", ".", ",", "/", "M/d/yyyy", "h:mm tt", "h:mm:ss tt", "AM", "PM"},
    {"en-GB", "English", ".", ",", "/", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "am", "pm"},
    {"es-ES", "Spanish", ",", ".", "/", "dd/MM/yyyy", "H:mm", "H:mm:ss", "a. m.", "p. m."},
    {"fr-FR", "French", ",", narrowNoBreakSpace, "/", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "AM", "PM"},
    {"it-IT", "Italian", ",", ".", "/", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "AM", "PM"},
    {"ja-JP", "Japanese", ".", ",", "/", "yyyy/MM/dd", "H:mm", "H:mm:ss", "午前", "午後"},
    {"ko-KR", "Korean", ".", ",", "-", "yyyy-MM-dd", "tt h:mm", "tt h:mm:ss", "오전", "오후"},
    {"nl-NL", "Dutch", ",", ".", "-", "dd-MM-yyyy", "HH:mm", "HH:mm:ss", "a.m.", "p.m."},
    {"pl-PL", "Polish", ",", noBreakSpace, ".", "dd.MM.yyyy", "HH:mm", "HH:mm:ss", "AM", "PM"},
    {"pt-BR", "Portuguese", ",", ".", "/", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "AM", "PM"},
    {"pt-PT", "Portuguese", ",", noBreakSpace, "/", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "AM", "PM"},
    {"ru-RU", "Russian", ",", noBreakSpace, ".", "dd.MM.yyyy", "H:mm", "H:mm:ss", "AM", "PM"},
    {"tr-TR", "Turkish", ",", ".", ".", "d.MM.yyyy", "HH:mm", "HH:mm:ss", "ÖÖ", "ÖS"},
    {"uk-UA", "Ukrainian", ",", noBreakSpace, ".", "dd.MM.yyyy", "HH:mm", "HH:mm:ss", "дп", "пп"},
    {"zh-CN", "Chinese", ".", ",", "/", "yyyy/M/d", "H:mm", "H:mm:ss", "上午", "下午"},
};

std::string Lower(std::string_view text) {
    std::string result(text);
    // The cast is needed because tolower is undefined for negative values, which a plain char of a
    // non-ASCII byte may have.
    for (char& c : result) c = char(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string Upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = char(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// True for an empty text, so callers must check the length themselves.
bool AllLetters(std::string_view text) {
    for (char c : text)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return true;
}

// Hyphens pass too, so a region part may itself have several parts, as in "Hans-CN".
bool AllLettersOrDigits(std::string_view text) {
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

std::string_view LanguageOf(std::string_view cultureName) {
    // Without a hyphen find gives npos, and substr then returns the whole name.
    return cultureName.substr(0, cultureName.find('-'));
}

// The name is passed apart from the entry since it may differ from the entry's own. The negative
// sign and the time separator are not in the table and keep the defaults of Culture.
Culture FromEntry(const CultureEntry& entry, std::string name) {
    Culture culture;
    culture.name = std::move(name);
    culture.englishLanguageName = entry.englishLanguageName;
    culture.decimalSeparator = entry.decimalSeparator;
    culture.groupSeparator = entry.groupSeparator;
    culture.dateSeparator = entry.dateSeparator;
    culture.shortDatePattern = entry.shortDatePattern;
    culture.shortTimePattern = entry.shortTimePattern;
    culture.longTimePattern = entry.longTimePattern;
    culture.amDesignator = entry.amDesignator;
    culture.pmDesignator = entry.pmDesignator;
    return culture;
}

Culture& CurrentCulture() {
    // Built at the first call from the environment as it is then; later changes to the locale
    // variables have no effect on it.
    static Culture current = Culture::FromSystemLocale();
    return current;
}

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number text taken apart: its sign, its digits (integer then fraction) and the power of ten
// that scales them.
struct ScannedNumber {
    bool negative = false;
    std::string digits;
    // Counts down for each fraction digit: "-12.50" gives negative, digits "1250" and exponent -2.
    long long exponent = 0;
};

// Walks the text once from left to right, each optional part being taken only if its style is
// allowed. A part that is not allowed stops the walk, and the final check for the end of the text
// then refuses it.
bool Scan(std::string_view text, NumberStyles styles, ScannedNumber& number) {
    size_t i = 0;
    const size_t n = text.size();
    if (HasStyle(styles, NumberStyles::AllowLeadingWhite))
        while (i < n && IsWhite(text[i])) ++i;
    if (HasStyle(styles, NumberStyles::AllowLeadingSign) && i < n && (text[i] == '+' || text[i] == '-')) {
        number.negative = text[i] == '-';
        ++i;
    }
    bool anyDigit = false;
    while (i < n) {
        if (IsDigit(text[i])) {
            number.digits += text[i++];
            // Commas are skipped only after a digit, and the size of the groups is not checked:
            // "1,234.5" gives digits "12345" and exponent -1, while ",5" is refused.
            anyDigit = true;
        } else if (text[i] == ',' && anyDigit && HasStyle(styles, NumberStyles::AllowThousands)) {
            ++i;
        } else {
            break;
        }
    }
    if (HasStyle(styles, NumberStyles::AllowDecimalPoint) && i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) {
            number.digits += text[i++];
            --number.exponent;
            anyDigit = true;
        }
    }
    // One digit on either side of the point is enough: ".5" and "5." pass, "." and "-" do not.
    if (!anyDigit) return false;
    if (HasStyle(styles, NumberStyles::AllowExponent) && i < n && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is read with its own index, and i moves only once a digit is found. For
        // "5e" i stays at the "e", so the end check refuses the text.
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
        if (j < n && IsDigit(text[j])) {
            long long exponent = 0;
            while (j < n && IsDigit(text[j])) {
                // Past this the value is zero or out of range whatever follows.
                if (exponent < 100000000) exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            // Added to the count of fraction digits: "1.5e3" has digits "15" and exponent -1 + 3 =
            // 2, so 1500.
            number.exponent += negativeExponent ? -exponent : exponent;
            i = j;
        }
    }
    if (HasStyle(styles, NumberStyles::AllowTrailingWhite))
        while (i < n && IsWhite(text[i])) ++i;
    return i == n;
}

// Writes the parts as digits, "e" and exponent, so "1.50" becomes "150e-2", and lets from_chars do
// the rounding, which does not depend on the C locale. Leading zeros are dropped first so that the
// length of the rest gives the size of the number.
template <typename Real>
bool ToReal(const ScannedNumber& number, Real& value) {
    size_t first = number.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        // A text of zeros keeps its sign: "-0" reads as negative zero.
        value = number.negative ? -Real(0) : Real(0);
        return true;
    }
    std::string text = number.negative ? "-" : "";
    text.append(number.digits, first);
    text += 'e';
    text += std::to_string(number.exponent);
    Real result{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error == std::errc::result_out_of_range) {
        // The power of ten of the leading digit tells overflow from underflow.
        long long magnitude = (long long)(number.digits.size() - first) + number.exponent;
        // "1e400" gives 1 + 400 = 401 and is refused as too large; "1e-400" gives 1 - 400 = -399
        // and is accepted as zero.
        if (magnitude > 0) return false;
        value = number.negative ? -Real(0) : Real(0);
        return true;
    }
    if (error != std::errc() || end != text.data() + text.size()) return false;
    value = result;
    return true;
}

// Works on the digits alone, without floating point, so that large values stay exact. With
// exponent and point allowed, "12.50e1" arrives as "1250" and -1, loses one zero and gives 125;
// "2.50" fails at the 5.
bool ToInt64(const ScannedNumber& number, std::int64_t& value) {
    std::string digits = number.digits;
    long long exponent = number.exponent;
    // Fraction digits are allowed only when they are zeros.
    while (exponent < 0 && !digits.empty()) {
        if (digits.back() != '0') return false;
        digits.pop_back();
        ++exponent;
    }
    // The negative side reaches one further: 2^63 is allowed as a magnitude only with a minus
    // sign.
    const std::uint64_t limit = number.negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
    std::uint64_t magnitude = 0;
    auto push = [&](int digit) {
        // Tested before multiplying, so magnitude never passes the limit. At 922337203685477580 a
        // positive number may still take a 7, since (limit - 7) / 10 is that same value, but not
        // an 8.
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
        return true;
    };
    for (char c : digits)
        if (!push(c - '0')) return false;
    // The test for zero ends the loop at once for a text like "0e99999999"; any other magnitude
    // hits the limit after at most 19 zeros.
    for (long long k = 0; k < exponent && magnitude != 0; ++k)
        if (!push(0)) return false;
    // The negation is done unsigned, so a magnitude of 2^63 becomes the smallest int64 without
    // signed overflow.
    value = number.negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
    return true;
}

}  // namespace

const Culture& Culture::Invariant() {
    static const Culture invariant;
    return invariant;
}

const Culture& Culture::Current() { return CurrentCulture(); }

void Culture::SetCurrent(const Culture& culture) { CurrentCulture() = culture; }

bool Culture::SetCurrentByName(std::string_view name) {
    std::optional<Culture> culture = TryCreate(name);
    if (!culture) return false;
    SetCurrent(*culture);
    return true;
}

// Tries the whole name first, so "en_gb" finds the en-GB entry and not the first English one. Only
// then does it fall back to the language, giving "de-at" the de-DE conventions under the name
// "de-AT".
std::optional<Culture> Culture::TryCreate(std::string_view name) {
    while (!name.empty() && IsWhite(name.front())) name.remove_prefix(1);
    while (!name.empty() && IsWhite(name.back())) name.remove_suffix(1);
    if (name.empty()) return Invariant();
    std::string normal(name);
    for (char& c : normal)
        if (c == '_') c = '-';
    for (const CultureEntry& entry : cultures)
        if (Lower(entry.name) == Lower(normal)) return FromEntry(entry, entry.name);

    std::string language = Lower(LanguageOf(normal));
    std::string region = normal.size() > language.size() ? normal.substr(language.size() + 1) : "";
    if (language.size() < 2 || language.size() > 3 || !AllLetters(language)) return std::nullopt;
    // A trailing hyphen, as in "en-", leaves an empty region and is refused, while plain "en" has
    // no region and passes.
    if (normal.size() > language.size() && (region.empty() || !AllLettersOrDigits(region))) return std::nullopt;
    for (const CultureEntry& entry : cultures) {
        if (LanguageOf(entry.name) != language) continue;
        std::string madeName = language;
        if (!region.empty()) {
            madeName += '-';
            madeName += region.size() == 2 ? Upper(region) : region;
        }
        return FromEntry(entry, madeName);
    }
    return std::nullopt;
}

Culture Culture::FromLocaleName(std::string_view localeName) {
    // Cuts off the encoding and the modifier: "de_DE.UTF-8" becomes "de_DE", whose underscore
    // TryCreate turns into a hyphen.
    localeName = localeName.substr(0, localeName.find_first_of(".@"));
    if (localeName.empty() || localeName == "C" || localeName == "POSIX") return Invariant();
    std::optional<Culture> culture = TryCreate(localeName);
    return culture ? *culture : Invariant();
}

Culture Culture::FromSystemLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first variable that is set and not empty decides, even if its language is unknown:
        // LC_ALL=C gives the invariant culture whatever LANG says.
        if (value && *value) return FromLocaleName(value);
    }
    return Invariant();
}

std::string Culture::SystemLanguageName() {
    // Reads the environment anew, so a culture set by SetCurrent does not change the answer.
    Culture culture = FromSystemLocale();
    if (culture.englishLanguageName.empty()) return "Unknown";
    // The system's language list tells the two Chinese scripts apart by region.
    if (culture.englishLanguageName == "Chinese") {
        // Skips "zh-". A name such as "zh-TW" was made from the zh-CN entry but kept its own
        // region, which is what tells the scripts apart; plain "zh" has none and stays "Chinese".
        std::string region = culture.name.size() > 3 ? culture.name.substr(3) : "";
        if (region == "CN" || region == "SG") return "ChineseSimplified";
        if (region == "TW" || region == "HK" || region == "MO") return "ChineseTraditional";
    }
    return culture.englishLanguageName;
}

// The match is exact, letter case included. Entries that share an English name also share their
// code, so the first one found will do.
std::string Culture::LanguageCodeOfEnglishName(std::string_view englishName) {
    for (const CultureEntry& entry : cultures)
        if (englishName == entry.englishLanguageName) return std::string(LanguageOf(entry.name));
    return "";
}

bool TryParseFloatInvariant(std::string_view text, float& value, NumberStyles styles) {
    ScannedNumber number;
    return Scan(text, styles, number) && ToReal(number, value);
}

bool TryParseDoubleInvariant(std::string_view text, double& value, NumberStyles styles) {
    ScannedNumber number;
    return Scan(text, styles, number) && ToReal(number, value);
}

bool TryParseInt64Invariant(std::string_view text, std::int64_t& value, NumberStyles styles) {
    ScannedNumber number;
    return Scan(text, styles, number) && ToInt64(number, value);
}

bool TryParseIntInvariant(std::string_view text, int& value, NumberStyles styles) {
    std::int64_t wide = 0;
    if (!TryParseInt64Invariant(text, wide, styles)) return false;
    // The text is read as 64 bits first, so 2147483648 arrives whole and is refused here instead
    // of wrapping in the cast.
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return false;
    value = int(wide);
    return true;
}

// Strips zero characters as well as blanks from both ends. Only the two words count: "1" or "yes"
// returns false and leaves value alone.
bool TryParseBoolInvariant(std::string_view text, bool& value) {
    while (!text.empty() && (IsWhite(text.front()) || text.front() == '\0')) text.remove_prefix(1);
    while (!text.empty() && (IsWhite(text.back()) || text.back() == '\0')) text.remove_suffix(1);
    std::string lower = Lower(text);
    if (lower == "true") value = true;
    else if (lower == "false") value = false;
    else return false;
    return true;
}

float ParseFloatInvariant(std::string_view text, float fallback) {
    float value = fallback;
    return TryParseFloatInvariant(text, value) ? value : fallback;
}

double ParseDoubleInvariant(std::string_view text, double fallback) {
    double value = fallback;
    return TryParseDoubleInvariant(text, value) ? value : fallback;
}

// An out-of-range number gives the fallback, and so does a fraction, as the default style takes no
// point: "12.5" with fallback 7 returns 7.
int ParseIntInvariant(std::string_view text, int fallback) {
    int value = fallback;
    return TryParseIntInvariant(text, value) ? value : fallback;
}
