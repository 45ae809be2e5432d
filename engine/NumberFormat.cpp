/*
 * Turns integers and floating-point values into text, following a short format string and a
 * Culture's signs and separators. Each public method has ParseSpecifier decide whether the format
 * is a letter with an optional precision or a digit pattern. The value then becomes a Digits
 * record, which FormatStandard or FormatPattern rounds with RoundNumber and writes out; an
 * integer's D, X and plain G forms skip that record and print directly. NaN and infinities are
 * answered before the format is looked at. A refused format returns false and leaves the caller's
 * string as it was.
 */
#include "engine/NumberFormat.h"

#include "engine/Culture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// A number as decimal digits: value = 0.d1d2d3… × 10^scale. The digits carry no leading or
// trailing zeros; zero has none.
struct Digits {
    std::string digits;
    // Place of the decimal point relative to the first digit: 1234.5 is "12345" with scale 4, 0.05
    // is "5" with scale -1.
    int scale = 0;
    bool negative = false;
    // Set for values that came from a float or double. They keep their minus sign when rounded to
    // zero, while integers lose it.
    bool floating = false;
};

// Largest precision ParseSpecifier accepts; a larger one makes the whole format fail.
constexpr int maxPrecision = 999;
// Significant digits a double is rounded to before a pattern is applied, and also the length up to
// which plain G avoids an exponent.
constexpr int doublePatternDigits = 15;
constexpr int singlePatternDigits = 7;
// Three bytes long in UTF-8, so IsPerMille compares three bytes and the pattern loops skip two
// more after the first.
constexpr const char* perMille = "\xE2\x80\xB0";

// Restores the invariant of Digits. Dropping leading zeros moves the scale: "00125" with scale 5
// becomes "125" with scale 3. Dropping trailing zeros leaves it alone. All zeros become the empty
// string with scale 0, and the sign is not touched.
void Trim(Digits& number) {
    size_t first = number.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        number.digits.clear();
        number.scale = 0;
        return;
    }
    number.digits.erase(0, first);
    number.scale -= int(first);
    number.digits.erase(number.digits.find_last_not_of('0') + 1);
}

// The scale is taken before trimming, so 1200 becomes "12" with scale 4. Zero returns before the
// sign is set and is therefore never negative.
Digits FromMagnitude(std::uint64_t magnitude, bool negative) {
    Digits number;
    if (magnitude == 0) return number;
    number.digits = std::to_string(magnitude);
    number.scale = int(number.digits.size());
    number.negative = negative;
    Trim(number);
    return number;
}

// Reads printf or to_chars output such as "-12.50", "1.25e-07".
Digits FromPrinted(std::string_view text) {
    Digits number;
    number.floating = true;
    // Number of digits seen before the point, or -1 while no point has been met.
    int point = -1;
    size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        number.negative = true;
        ++i;
    }
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            number.digits += c;
        } else if (c == '.') {
            point = int(number.digits.size());
        } else if (c == 'e' || c == 'E') {
            size_t start = i + 1;
            // from_chars accepts a minus sign but not a plus, so the plus has to be stepped over.
            if (start < text.size() && text[start] == '+') ++start;
            int exponent = 0;
            std::from_chars(text.data() + start, text.data() + text.size(), exponent);
            number.scale = exponent;
            break;
        }
    }
    // Without a point, all digits are whole ones. "-12.50" gives scale 2; "1.25e-07" gives -7 + 1
    // = -6, since 0.125 × 10^-6 is the same value.
    number.scale += point < 0 ? int(number.digits.size()) : point;
    Trim(number);
    return number;
}

// Prints twice: the first call only measures, the second fills a string of that size. The pattern
// must take an int precision through `*` and then a double.
std::string Printf(const char* pattern, int precision, double value) {
    int size = std::snprintf(nullptr, 0, pattern, precision, value);
    // One extra character for the terminating zero snprintf writes; the resize below removes it
    // again.
    std::string text(size_t(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, precision, value);
    text.resize(size_t(size));
    return text;
}

// Without a precision, to_chars gives the fewest digits that read back as the same value. A single
// must be narrowed to float first, or 0.1f would show the longer digits of its double expansion.
Digits Shortest(double value, bool single) {
    char buffer[64];
    auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, float(value), std::chars_format::scientific)
                         : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    Digits number = FromPrinted(std::string_view(buffer, size_t(result.ptr - buffer)));
    // Taken from the sign bit so that negative zero, which has no digits, still counts as
    // negative.
    number.negative = std::signbit(value);
    return number;
}

// The value rounded to `count` significant digits (halves of the exact value to even).
Digits Significant(double value, int count) {
    // %e prints one digit before the point, hence count - 1 decimals. 1234.5 with count 3 prints
    // as 1.23e+03 and becomes "123" with scale 4.
    Digits number = FromPrinted(Printf("%.*e", count - 1, value));
    number.negative = std::signbit(value);
    return number;
}

// The value rounded to `decimals` places after the point.
Digits Fixed(double value, int decimals) {
    // A value too small for the decimals ends up with no digits: 0.004 with 2 decimals prints as
    // 0.00. Its sign is kept.
    Digits number = FromPrinted(Printf("%.*f", decimals, value));
    number.negative = std::signbit(value);
    return number;
}

// Cuts the digits at `pos`; a cut digit of 5 or more rounds up unless the digits are exact already.
void RoundNumber(Digits& number, int pos, bool correctlyRounded) {
    std::string& d = number.digits;
    // `pos` is the number of digits to keep and may be negative or past the end. In both cases
    // clamping makes i differ from pos, so nothing rounds up: the number becomes zero or keeps its
    // digits.
    int i = std::clamp(pos, 0, int(d.size()));
    // The carry runs left over nines, which are then cut off: "1996" kept to 3 digits becomes "2"
    // with the same scale, still meaning 2000.
    if (i == pos && !correctlyRounded && i < int(d.size()) && d[size_t(i)] >= '5') {
        while (i > 0 && d[size_t(i - 1)] == '9') --i;
        if (i > 0) {
            ++d[size_t(i - 1)];
        } else {
            // Every kept digit was a nine, or none was kept, so the number gains a place: "996"
            // with scale 3 cut to 2 digits becomes "1" with scale 4, which is 1000.
            ++number.scale;
            d[0] = '1';
            i = 1;
        }
    } else {
        while (i > 0 && d[size_t(i - 1)] == '0') --i;
    }
    if (i == 0) {
        // -400 under the pattern "0," rounds to zero: as an integer it prints "0", as a double
        // "-0".
        if (!number.floating) number.negative = false;
        number.scale = 0;
    }
    d.resize(size_t(i));
}

// Hands out the digits one by one, then zeros.
struct DigitReader {
    // A reference, not a copy: the Digits being read must outlive the reader and stay unchanged
    // meanwhile.
    const std::string& digits;
    size_t next = 0;
    bool More() const { return next < digits.size(); }
    char Take() { return More() ? digits[next++] : '0'; }
};

// Pads the exponent with zeros to at least minDigits: -7 with letter E and 3 digits gives "E-007".
// An exponent of zero takes the plus sign when one is asked for.
void AppendExponent(std::string& text, const Culture& culture, int value, char letter, int minDigits,
                    bool positiveSign) {
    text += letter;
    if (value < 0) {
        text += culture.negativeSign;
        value = -value;
    } else if (positiveSign) {
        text += '+';
    }
    std::string digits = std::to_string(value);
    if (int(digits.size()) < minDigits) text.append(size_t(minDigits) - digits.size(), '0');
    text += digits;
}

void FormatFixed(std::string& text, const Digits& number, int decimals, bool grouped, const Culture& culture) {
    DigitReader reader{number.digits};
    int digPos = number.scale;
    if (digPos > 0) {
        std::string whole;
        // Take supplies the trailing zeros that Trim removed, so "12" with scale 4 reads 1200.
        for (int i = 0; i < digPos; ++i) whole += reader.Take();
        for (size_t i = 0; i < whole.size(); ++i) {
            // A separator goes where the digits still to come are a multiple of three, but not
            // before the first digit.
            if (grouped && i > 0 && (whole.size() - i) % 3 == 0) text += culture.groupSeparator;
            text += whole[i];
        }
    } else {
        text += '0';
    }
    if (decimals > 0) {
        text += culture.decimalSeparator;
        // A negative scale means zeros between the point and the first digit: 0.05 has scale -1
        // and writes one zero before the 5. The zeros use up decimals, so they are capped at that
        // count.
        if (digPos < 0) {
            int zeros = std::min(-digPos, decimals);
            text.append(size_t(zeros), '0');
            decimals -= zeros;
        }
        for (; decimals > 0; --decimals) text += reader.Take();
    }
}

// `digits` counts the one before the point too. "123" with scale 4 and 3 digits gives "1.23E+003".
void FormatScientific(std::string& text, const Digits& number, int digits, const Culture& culture, char letter) {
    DigitReader reader{number.digits};
    text += reader.Take();
    if (digits != 1) text += culture.decimalSeparator;
    while (--digits > 0) text += reader.Take();
    // The scale assumes the point stands before the first digit, while here it stands after it,
    // hence the - 1. Zero would otherwise get the exponent -1.
    AppendExponent(text, culture, number.digits.empty() ? 0 : number.scale - 1, letter, 3, true);
}

void FormatGeneral(std::string& text, const Digits& number, int maxDigits, const Culture& culture, char letter) {
    DigitReader reader{number.digits};
    int digPos = number.scale;
    // Plain notation holds down to 0.0001, whose scale is -3; 0.00001 has scale -4 and becomes
    // "1E-05". At the top, 123456 cut to 3 digits has scale 6 and becomes "1.23E+05".
    bool scientific = digPos > maxDigits || digPos < -3;
    if (scientific) digPos = 1;
    if (digPos > 0) {
        do text += reader.Take();
        while (--digPos > 0);
    } else {
        text += '0';
    }
    // digPos is zero or negative by now. No trailing zeros are added, so a number without a
    // fraction gets no separator.
    if (reader.More() || digPos < 0) {
        text += culture.decimalSeparator;
        for (; digPos < 0; ++digPos) text += '0';
        while (reader.More()) text += reader.Take();
    }
    if (scientific) AppendExponent(text, culture, number.scale - 1, letter, 2, true);
}

// The standard forms F, N, E and G over decimal digits; false for any other letter.
bool FormatStandard(std::string& text, Digits number, char letter, int precision, bool correctlyRounded,
                    const Culture& culture) {
    // `number` is a copy, so rounding it leaves the caller's digits alone. correctlyRounded says
    // they were already rounded to this precision from the exact value; rounding on them again
    // could push a value up twice.
    switch (letter) {
        case 'F': case 'f': case 'N': case 'n': {
            if (precision < 0) precision = 2;
            // Keeps the whole digits plus the decimals: 123.456 has scale 3, so a precision of 2
            // keeps 5 digits.
            RoundNumber(number, number.scale + precision, correctlyRounded);
            if (number.negative) text += culture.negativeSign;
            FormatFixed(text, number, precision, letter == 'N' || letter == 'n', culture);
            return true;
        }
        case 'E': case 'e': {
            if (precision < 0) precision = 6;
            // The precision counts digits after the point; one more stands before it.
            ++precision;
            RoundNumber(number, precision, correctlyRounded);
            if (number.negative) text += culture.negativeSign;
            FormatScientific(text, number, precision, culture, letter);
            return true;
        }
        case 'G': case 'g': {
            if (precision < 1) precision = int(number.digits.size());
            RoundNumber(number, precision, correctlyRounded);
            if (number.negative) text += culture.negativeSign;
            FormatGeneral(text, number, precision, culture, letter == 'G' ? 'E' : 'e');
            return true;
        }
        default:
            return false;
    }
}

// `at` must not lie past the end, or substr throws; callers pass the index of a byte they have
// just read. Near the end the shorter piece simply compares unequal.
bool IsPerMille(std::string_view format, size_t at) { return format.substr(at, 3) == perMille; }

// The start of section 0 (positive), 1 (negative) or 2 (zero) of a pattern; 0 when absent.
size_t FindSection(std::string_view format, int section) {
    // Semicolons in quotes or after a backslash do not split sections. In "0;(0);-" section 1
    // starts at 2 and section 2 at 6.
    if (section == 0) return 0;
    size_t src = 0;
    while (src < format.size()) {
        char ch = format[src++];
        if (ch == '\'' || ch == '"') {
            while (src < format.size() && format[src++] != ch) {}
        } else if (ch == '\\') {
            if (src < format.size()) ++src;
        } else if (ch == ';') {
            if (--section != 0) continue;
            // A section that is empty counts as absent, and the first one is used instead.
            if (src < format.size() && format[src] != ';') return src;
            return 0;
        }
    }
    return 0;
}

// A digit pattern such as "000", "0.00", "#,##0" or "### ### ###".
void FormatPattern(std::string& out, Digits number, std::string_view format, const Culture& culture) {
    // Works in two passes: the loop below measures the pattern and rounds the number to fit it,
    // then a second walk over the same section writes the text. Both passes must read quotes,
    // escapes and exponents alike, or the counted places no longer match the written ones.
    const size_t size = format.size();
    int digitCount = 0, decimalPos = -1, firstDigit = 0, lastDigit = 0, scaleAdjust = 0;
    int thousandPos = -1, thousandCount = 0;
    bool scientific = false, thousandSeps = false;
    size_t section = FindSection(format, number.digits.empty() ? 2 : number.negative ? 1 : 0);
    size_t src = 0;
    // Runs again when rounding leaves zero and the pattern has a separate zero section: 0.001
    // under "0.0;-0.0;zero" switches to the third. The digits are empty by then, so the second
    // round always ends at the break.
    while (true) {
        digitCount = 0;
        decimalPos = -1;
        firstDigit = 0x7FFFFFFF;
        lastDigit = 0;
        scientific = false;
        thousandPos = -1;
        thousandSeps = false;
        scaleAdjust = 0;
        src = section;
        while (src < size && format[src] != ';') {
            char ch = format[src++];
            switch (ch) {
                case '#': ++digitCount; break;
                case '0':
                    // firstDigit counts the places before the first '0', lastDigit those up to and
                    // including the last one; both are turned into distances from the point after
                    // the loop.
                    if (firstDigit == 0x7FFFFFFF) firstDigit = digitCount;
                    lastDigit = ++digitCount;
                    break;
                case '.':
                    if (decimalPos < 0) decimalPos = digitCount;
                    break;
                case ',':
                    // A comma counts only after a digit place and before the point. Adjacent
                    // commas are counted together, since a run of them directly before the point
                    // scales the number instead of grouping it.
                    if (digitCount > 0 && decimalPos < 0) {
                        if (thousandPos >= 0) {
                            if (thousandPos == digitCount) {
                                ++thousandCount;
                                break;
                            }
                            thousandSeps = true;
                        }
                        thousandPos = digitCount;
                        thousandCount = 1;
                    }
                    break;
                // Scaling shifts the point rather than multiplying: 0.25 goes from scale 0 to 2
                // and prints as 25 with "%".
                case '%': scaleAdjust += 2; break;
                case '\'': case '"':
                    while (src < size && format[src++] != ch) {}
                    break;
                case '\\':
                    if (src < size) ++src;
                    break;
                case 'E': case 'e':
                    // An E is an exponent only when a zero, or a sign and a zero, follows;
                    // otherwise it is literal text. The exponent's zeros are skipped here so that
                    // they do not count as digit places.
                    if ((src < size && format[src] == '0') ||
                        (src + 1 < size && (format[src] == '+' || format[src] == '-') && format[src + 1] == '0')) {
                        while (++src < size && format[src] == '0') {}
                        scientific = true;
                    }
                    break;
                default:
                    if (IsPerMille(format, src - 1)) {
                        scaleAdjust += 3;
                        src += 2;
                    }
                    break;
            }
        }
        if (decimalPos < 0) decimalPos = digitCount;
        if (thousandPos >= 0) {
            // Each comma right before the point divides by a thousand: "0,," takes 6 off the
            // scale, so 12000000 prints as 12. A comma elsewhere turns on grouping.
            if (thousandPos == decimalPos) scaleAdjust -= thousandCount * 3;
            else thousandSeps = true;
        }
        if (!number.digits.empty()) {
            number.scale += scaleAdjust;
            // An exponent pattern keeps as many significant digits as it has places; others keep
            // the whole digits plus the pattern's decimals. 12.345 under "0.00" keeps 2 + 3 - 1 =
            // 4 digits and becomes 12.35.
            RoundNumber(number, scientific ? digitCount : number.scale + digitCount - decimalPos, false);
            if (number.digits.empty()) {
                size_t zeroSection = FindSection(format, 2);
                if (zeroSection != section) {
                    section = zeroSection;
                    continue;
                }
            }
        } else {
            if (!number.floating) number.negative = false;
            number.scale = 0;
        }
        break;
    }

    // From here on places are measured from the point. "000.0#" gives firstDigit 3, so zeros are
    // forced from the third whole place on, and lastDigit -1, so one decimal is forced.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    // digPos is the place about to be written, counting down and reaching 0 at the point. adjust
    // is how many whole digits the number has beyond the pattern's places, or, when negative, how
    // many it lacks: 7 under "000" gives -2 and 12345 under "0" gives 4.
    int digPos = scientific ? decimalPos : std::max(number.scale, decimalPos);
    int adjust = scientific ? 0 : number.scale - decimalPos;

    // Positions (counted from the point) after which a group separator goes.
    std::vector<int> groupAt;
    if (thousandSeps && !culture.groupSeparator.empty()) {
        // Whole digits that will really appear: unused '#' places are taken off, forced zeros are
        // put back by the max. 1234567 under "#,##0" yields groups at 3 and 6.
        int totalDigits = digPos + std::min(adjust, 0);
        int numDigits = std::max(firstDigit, totalDigits);
        for (int total = 3; numDigits > total; total += 3) groupAt.push_back(total);
    }
    // Digits are written from the left, so the group farthest from the point comes first.
    int groupIndex = int(groupAt.size()) - 1;

    std::string text;
    // A negative section supplies its own sign, so the minus is added only when the first section
    // is used. Scale 0 is left to the check after the loop.
    if (number.negative && section == 0 && number.scale != 0) text += culture.negativeSign;
    bool decimalWritten = false;
    DigitReader reader{number.digits};
    // Must run after a digit is written and before digPos goes down, as it compares against the
    // place just filled.
    auto groupSeparator = [&] {
        if (groupIndex >= 0 && digPos > 1 && digPos == groupAt[size_t(groupIndex)] + 1) {
            text += culture.groupSeparator;
            --groupIndex;
        }
    };
    src = section;
    while (src < size && format[src] != ';') {
        char ch = format[src++];
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            // Digits beyond the pattern's places all go before its first place.
            for (; adjust > 0; --adjust, --digPos) {
                text += reader.Take();
                groupSeparator();
            }
        }
        switch (ch) {
            case '#': case '0': {
                char digit = 0;
                // The number has no digit for this place: a zero is written from firstDigit on,
                // nothing for a '#' further left.
                if (adjust < 0) {
                    ++adjust;
                    if (digPos <= firstDigit) digit = '0';
                } else if (reader.More()) {
                    // Once the digits run out, zeros continue down to the last forced place: 1.5
                    // under "0.00#" gives "1.50".
                    digit = reader.Take();
                } else if (digPos > lastDigit) {
                    digit = '0';
                }
                if (digit) {
                    text += digit;
                    groupSeparator();
                }
                // The place is used up even if nothing was written for it.
                --digPos;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten) break;
                // The separator needs a forced decimal or a digit still to come, so 5 under "0.##"
                // prints as "5".
                if (lastDigit < 0 || (decimalPos < digitCount && reader.More())) {
                    text += culture.decimalSeparator;
                    decimalWritten = true;
                }
                break;
            case '%': text += '%'; break;
            case ',': break;
            case '\'': case '"':
                while (src < size && format[src] != ch) text += format[src++];
                if (src < size) ++src;
                break;
            case '\\':
                if (src < size) text += format[src++];
                break;
            case 'E': case 'e': {
                // Also reached for a second exponent, because the flag is cleared once the first
                // has been written.
                if (!scientific) {
                    text += ch;
                    if (src < size && (format[src] == '+' || format[src] == '-')) text += format[src++];
                    while (src < size && format[src] == '0') text += format[src++];
                    break;
                }
                bool positiveSign = false;
                int zeros = 0;
                if (src < size && format[src] == '0') {
                    zeros = 1;
                } else if (src + 1 < size && (format[src] == '+' || format[src] == '-') && format[src + 1] == '0') {
                    positiveSign = format[src] == '+';
                } else {
                    text += ch;
                    break;
                }
                while (++src < size && format[src] == '0') ++zeros;
                // 1234 under "0.00E+00" has scale 4 and one place before the point, so the
                // exponent is 3 and the text "1.23E+03". The number of zeros sets the minimum
                // width, capped at 10.
                AppendExponent(text, culture, number.digits.empty() ? 0 : number.scale - decimalPos, ch,
                               std::min(zeros, 10), positiveSign);
                scientific = false;
                break;
            }
            default:
                if (IsPerMille(format, src - 1)) {
                    text += perMille;
                    src += 2;
                } else {
                    text += ch;
                }
                break;
        }
    }
    // Waits until the text is known, so that a pattern which wrote nothing does not leave a lone
    // minus: -0.2 under "#" gives an empty text, -0.5 under "0.0" gives "-0.5".
    if (number.negative && section == 0 && number.scale == 0 && !text.empty())
        text.insert(0, culture.negativeSign);
    out += text;
}

// The letter of a standard format and its precision (-1 when absent), or 0 for a pattern.
// False for a precision too large to be meant.
bool ParseSpecifier(std::string_view format, char& letter, int& precision) {
    // True with letter 0 means the format is a pattern, so the caller must test the letter as well
    // as the result. An empty format acts as G.
    precision = -1;
    letter = 0;
    if (format.empty()) {
        letter = 'G';
        return true;
    }
    char first = format[0];
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) return true;
    size_t i = 1;
    int value = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        value = value * 10 + (format[i++] - '0');
        // Checked after each digit, which also keeps the int from overflowing on a long run of
        // digits.
        if (value > maxPrecision) return false;
    }
    // Anything after the digits makes it a pattern, even if it began with a letter.
    if (i != format.size()) return true;
    letter = first;
    if (format.size() > 1) precision = value;
    return true;
}

// `bitsValue` serves the hexadecimal form alone, where a negative number shows its two's
// complement bits; the other forms use the magnitude and the sign.
bool FormatInteger(std::uint64_t magnitude, bool negative, std::uint64_t bitsValue, std::string_view format,
                   const Culture& culture, std::string& out) {
    char letter = 0;
    int precision = -1;
    if (!ParseSpecifier(format, letter, precision)) return false;
    if (letter == 0) {
        FormatPattern(out, FromMagnitude(magnitude, negative), format, culture);
        return true;
    }
    // Clears the bit that separates lower from upper case in ASCII.
    char upper = char(letter & ~0x20);
    // These forms print every digit, so no rounding is needed. For D the precision is a minimum
    // width without the sign: -42 with D5 gives "-00042".
    if ((upper == 'G' && precision < 1) || upper == 'D') {
        std::string digits = std::to_string(magnitude);
        if (negative) out += culture.negativeSign;
        if (int(digits.size()) < precision) out.append(size_t(precision) - digits.size(), '0');
        out += digits;
        return true;
    }
    if (upper == 'X') {
        const char* hex = letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        std::string digits;
        // Runs at least once, so zero prints as "0".
        do {
            digits.insert(digits.begin(), hex[bitsValue & 15]);
            bitsValue >>= 4;
        } while (bitsValue != 0);
        if (int(digits.size()) < precision) out.append(size_t(precision) - digits.size(), '0');
        out += digits;
        return true;
    }
    return FormatStandard(out, FromMagnitude(magnitude, negative), letter, precision, false, culture);
}

std::uint64_t Mask(std::uint64_t value, int bits) {
    // Shifting a 64-bit value by 64 is undefined, so the full width is passed through. With 8
    // bits, -1 keeps its low byte and prints as FF.
    return bits >= 64 ? value : value & ((std::uint64_t(1) << bits) - 1);
}

}  // namespace

bool NumberFormat::TryFormatSigned(std::int64_t value, int bits, std::string_view format, const Culture& culture,
                                   std::string& out) {
    // Subtracting in unsigned arithmetic gives the right magnitude even for the smallest int64,
    // whose negation does not fit the signed type.
    std::uint64_t magnitude = value < 0 ? 0 - std::uint64_t(value) : std::uint64_t(value);
    std::string text;
    if (!FormatInteger(magnitude, value < 0, Mask(std::uint64_t(value), bits), format, culture, text)) return false;
    out += text;
    return true;
}

bool NumberFormat::TryFormatUnsigned(std::uint64_t value, int bits, std::string_view format, const Culture& culture,
                                     std::string& out) {
    std::string text;
    if (!FormatInteger(value, false, Mask(value, bits), format, culture, text)) return false;
    out += text;
    return true;
}

bool NumberFormat::TryFormatReal(double value, bool single, std::string_view format, const Culture& culture,
                                 std::string& out) {
    // Comes before the format is parsed, so NaN and the infinities succeed with any format.
    if (std::isnan(value)) {
        out += "NaN";
        return true;
    }
    if (std::isinf(value)) {
        if (value < 0) out += culture.negativeSign;
        out += "Infinity";
        return true;
    }
    char letter = 0;
    int precision = -1;
    if (!ParseSpecifier(format, letter, precision)) return false;
    if (letter == 0) {
        // The value is first rounded to its type's usual digits and then again by the pattern,
        // which hides binary noise beyond them.
        FormatPattern(out, Significant(value, single ? singlePatternDigits : doublePatternDigits), format, culture);
        return true;
    }
    const int roundTripDigits = single ? singlePatternDigits : doublePatternDigits;
    std::string text;
    Digits number;
    switch (letter) {
        case 'R': case 'r':
            // R ignores its precision and continues as G, keeping the case of the letter for the
            // exponent.
            precision = -1;
            letter = letter == 'R' ? 'G' : 'g';
            [[fallthrough]];
        case 'G': case 'g':
            if (precision <= 0) {
                // Shortest text; plain digits up to the type's usual precision, else an exponent.
                number = Shortest(value, single);
                // The shortest text may need more digits than the usual precision, and none may be
                // cut. The lower bound keeps short numbers plain: 100 has one digit and scale 3,
                // and a precision of 1 would turn it into an exponent form.
                precision = std::max(int(number.digits.size()), roundTripDigits);
            } else {
                number = Significant(value, precision);
            }
            break;
        case 'E': case 'e':
            // E's precision counts decimals, while Significant counts all digits.
            number = Significant(value, (precision < 0 ? 6 : precision) + 1);
            break;
        case 'F': case 'f': case 'N': case 'n':
            number = Fixed(value, precision < 0 ? 2 : precision);
            break;
        default:
            // D and X end here: they apply to integers only.
            return false;
    }
    // The digits already have the requested precision, so FormatStandard is told to cut and not to
    // round.
    if (!FormatStandard(text, number, letter, precision, true, culture)) return false;
    out += text;
    return true;
}
