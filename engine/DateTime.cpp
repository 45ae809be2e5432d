/*
 * Keeps a date as one count of 100-ns ticks, and converts, shifts, formats and parses it. The
 * count stays within 0..MaxTicks, so the getters can use plain division and remainder. Conversions
 * between local time and UTC take the zone offset from the C library through OffsetAtUtc. For
 * output, TryFormat looks up one-letter formats in StandardPattern and hands the pattern to
 * FormatPattern, which appends to a scratch string. The moment in NowOverride is the only mutable
 * state that values share; while set, it replaces the system clock.
 */
#include "engine/DateTime.h"

#include "engine/Culture.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

constexpr std::int64_t unixEpochTicks = 621'355'968'000'000'000;
constexpr std::int64_t fileTimeEpochTicks = 504'911'232'000'000'000;
constexpr std::int64_t ticksPerMinute = 60 * DateTime::TicksPerSecond;
constexpr std::int64_t ticksPerHour = 60 * ticksPerMinute;

// Indexed by DayOfWeek, so Sunday must stay first. FormatPattern uses these names for every
// culture, and cutting them to three bytes works because they are plain ASCII.
constexpr const char* dayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};

std::optional<DateTime>& NowOverride() {
    static std::optional<DateTime> moment;
    return moment;
}

// Days from 1970-01-01 to a civil date, and back (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // The year is taken to start in March, so that the leap day comes last and needs no special
    // case; January and February belong to the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Subtracting 399 makes the division round down for
    // negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // March is month 0 here. For 1970-01-01, y is 1969 and January is month 10, so doy is 306, yoe
    // 369 and doe 135080; 4 * 146097 + 135080 - 719468 gives 0.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days passed so far, so that the last day of a leap year does not spill
    // into the next year. For 1970-01-01, (135080 - 92 + 3 - 0) / 365 gives 369.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula of DaysFromCivil: doy 306 gives mp 10 and day 1, so January, which
    // then adds one to the March-based year 1969.
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

constexpr std::int64_t daysBeforeYearOne = 719162;  // from 0001-01-01 to 1970-01-01

// Rounds down rather than toward zero. Half a second before 1970 is -5000000 ticks and must fall
// in second -1, where plain division would give 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::int64_t ClampTicks(std::int64_t ticks) { return std::clamp<std::int64_t>(ticks, 0, DateTime::MaxTicks); }

// The local clock's offset from UTC, in seconds, at a UTC moment.
long OffsetAtUtc(std::int64_t utcTicks) {
    std::time_t seconds = std::time_t(FloorDiv(utcTicks - unixEpochTicks, DateTime::TicksPerSecond));
    std::tm local{};
    // A moment the C library cannot convert gets offset 0, so local time then equals UTC.
    if (!localtime_r(&seconds, &local)) return 0;
    return local.tm_gmtoff;
}

// Pads with zeros but never cuts: with a width of 2, 5 gives 05 and 2024 stays 2024. The sign is
// not counted in the width.
void AppendNumber(std::string& out, long long value, int minDigits) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out += '-';
    if (int(digits.size()) < minDigits) out.append(size_t(minDigits) - digits.size(), '0');
    out += digits;
}

int RepeatCount(std::string_view pattern, size_t at) {
    size_t end = at;
    while (end < pattern.size() && pattern[end] == pattern[at]) ++end;
    return int(end - at);
}

// Works on the absolute value after writing the sign, so -3.5 hours is 210 minutes and reads
// -03:30. A length of 1 gives -3, and 2 gives -03.
void AppendOffset(std::string& out, std::int64_t offsetTicks, int length) {
    out += offsetTicks < 0 ? '-' : '+';
    std::int64_t minutes = (offsetTicks < 0 ? -offsetTicks : offsetTicks) / ticksPerMinute;
    AppendNumber(out, minutes / 60, length == 1 ? 1 : 2);
    if (length >= 3) {
        out += ':';
        AppendNumber(out, minutes % 60, 2);
    }
}

// The first character of a UTF-8 text.
std::string_view FirstCharacter(std::string_view text) {
    if (text.empty()) return text;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so a multi-byte first letter is not
    // cut in half.
    size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
    return text.substr(0, length);
}

// On false, `out` may already hold part of the text, so callers that can fail need a scratch
// string. In each case, length ends up as the number of pattern characters used, which moves i on.
bool FormatPattern(const DateTime& value, std::string_view pattern, const Culture& culture, std::string& out) {
    size_t i = 0;
    while (i < pattern.size()) {
        const char ch = pattern[i];
        int length = RepeatCount(pattern, i);
        switch (ch) {
            case 'h': {
                // Midnight and noon both give 0 here and are written as 12.
                int hour = value.Hour() % 12;
                AppendNumber(out, hour == 0 ? 12 : hour, std::min(length, 2));
                break;
            }
            case 'H': AppendNumber(out, value.Hour(), std::min(length, 2)); break;
            case 'm': AppendNumber(out, value.Minute(), std::min(length, 2)); break;
            case 's': AppendNumber(out, value.Second(), std::min(length, 2)); break;
            case 'f': case 'F': {
                if (length > 7) return false;
                std::int64_t fraction = value.Ticks() % DateTime::TicksPerSecond;
                // Cuts rather than rounds: 1234567 with three letters becomes 123. The padding
                // below keeps leading zeros, so 0.05 s with ff reads 05.
                for (int k = length; k < 7; ++k) fraction /= 10;
                std::string digits;
                AppendNumber(digits, fraction, length);
                if (ch == 'F') {
                    // When all digits are zero, find_last_not_of returns npos, and npos + 1 wraps
                    // to 0, so everything is erased.
                    digits.erase(digits.find_last_not_of('0') + 1);
                    // An empty fraction takes its point with it.
                    if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += digits;
                break;
            }
            case 't': {
                const std::string& designator = value.Hour() < 12 ? culture.amDesignator : culture.pmDesignator;
                out += length == 1 ? FirstCharacter(designator) : std::string_view(designator);
                break;
            }
            case 'd':
                if (length <= 2) AppendNumber(out, value.Day(), length);
                else out += std::string_view(dayNames[value.DayOfWeek()]).substr(0, length == 3 ? 3 : std::string_view::npos);
                break;
            case 'M':
                if (length <= 2) AppendNumber(out, value.Month(), length);
                else out += std::string_view(monthNames[value.Month() - 1]).substr(0, length == 3 ? 3 : std::string_view::npos);
                break;
            case 'y':
                // For 2005, y gives 5 and yy gives 05.
                if (length <= 2) AppendNumber(out, value.Year() % 100, length);
                else AppendNumber(out, value.Year(), length);
                break;
            case 'z': AppendOffset(out, value.UtcOffsetTicks(), length); break;
            case 'K':
                // Each K is handled alone, whatever the run. An Unspecified value writes nothing.
                length = 1;
                if (value.Kind() == DateTimeKind::Utc) out += 'Z';
                else if (value.Kind() == DateTimeKind::Local) AppendOffset(out, value.UtcOffsetTicks(), 3);
                break;
            case 'g': out += "A.D."; break;
            case ':': length = 1; out += culture.timeSeparator; break;
            case '/': length = 1; out += culture.dateSeparator; break;
            case '\'': case '"': {
                // A quoted literal; a backslash inside it takes the next character as it is.
                size_t end = i + 1;
                std::string literal;
                while (end < pattern.size() && pattern[end] != ch) {
                    if (pattern[end] == '\\' && end + 1 < pattern.size()) ++end;
                    literal += pattern[end++];
                }
                if (end >= pattern.size()) return false;
                out += literal;
                // Counts both quotes: 'T' starting at 0 has its closing quote at 2 and uses 3
                // characters.
                length = int(end - i + 1);
                break;
            }
            case '%':
                // "%d" is the custom day, not the standard short date.
                if (i + 1 >= pattern.size() || pattern[i + 1] == '%') return false;
                // Passes a single character, so the recursion goes one level deep, and a lone
                // quote or backslash is refused there.
                if (!FormatPattern(value, pattern.substr(i + 1, 1), culture, out)) return false;
                length = 2;
                break;
            case '\\':
                if (i + 1 >= pattern.size()) return false;
                out += pattern[i + 1];
                length = 2;
                break;
            default:
                length = 1;
                out += ch;
                break;
        }
        i += size_t(length);
    }
    return true;
}

// The pattern of a one-letter standard format, or empty when the letter is not supported.
std::string StandardPattern(char letter, const Culture& culture) {
    switch (letter) {
        case 'd': return culture.shortDatePattern;
        case 't': return culture.shortTimePattern;
        case 'T': return culture.longTimePattern;
        case 'g': return culture.shortDatePattern + " " + culture.shortTimePattern;
        case 'G': return culture.shortDatePattern + " " + culture.longTimePattern;
        // The quotes keep a culture's own separators from replacing these.
        case 'o': case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'r': case 'R': return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        default: return "";
    }
}

// Reads exactly count digits, with no sign or space. On failure `at` stays put, but value may have
// changed.
bool ReadDigits(std::string_view text, size_t& at, int count, int& value) {
    if (at + size_t(count) > text.size()) return false;
    value = 0;
    for (int k = 0; k < count; ++k) {
        char c = text[at + size_t(k)];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    at += size_t(count);
    return true;
}

bool ReadChar(std::string_view text, size_t& at, char expected) {
    if (at >= text.size() || text[at] != expected) return false;
    ++at;
    return true;
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind(kind) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999) {
        Log::Error("date " + std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + " " +
                   std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second) + "." +
                   std::to_string(millisecond) + " is out of range; 0001-01-01 used");
        // ticks keeps its initial 0, while kind has already been set as asked.
        return;
    }
    // DaysFromCivil counts from 1970; the shift puts 0001-01-01 at day 0.
    std::int64_t days = DaysFromCivil(year, month, day) + daysBeforeYearOne;
    ticks = days * TicksPerDay + hour * ticksPerHour + minute * ticksPerMinute + second * TicksPerSecond +
            millisecond * TicksPerMillisecond;
}

DateTime DateTime::FromTicks(std::int64_t ticks, DateTimeKind kind) {
    DateTime value;
    value.kind = kind;
    value.ticks = ClampTicks(ticks);
    if (value.ticks != ticks)
        Log::Error("date ticks " + std::to_string(ticks) + " are out of range; clamped to " + std::to_string(value.ticks));
    return value;
}

DateTime DateTime::Now() {
    if (NowOverride()) return NowOverride()->ToLocal();
    return UtcNow().ToLocal();
}

DateTime DateTime::UtcNow() {
    if (NowOverride()) return NowOverride()->ToUniversal();
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    return FromTicks(unixEpochTicks + std::int64_t(now.tv_sec) * TicksPerSecond + now.tv_nsec / 100,
                     DateTimeKind::Utc);
}

void DateTime::SetNowOverride(std::optional<DateTime> moment) { NowOverride() = moment; }

DateTime::Parts DateTime::DateParts() const {
    Parts parts{};
    // The division drops the time of day. Nothing is cached, so Year, Month and Day each repeat
    // this conversion.
    CivilFromDays(ticks / TicksPerDay - daysBeforeYearOne, parts.year, parts.month, parts.day);
    return parts;
}

int DateTime::Year() const { return DateParts().year; }
int DateTime::Month() const { return DateParts().month; }
int DateTime::Day() const { return DateParts().day; }
int DateTime::Hour() const { return int(ticks / ticksPerHour % 24); }
int DateTime::Minute() const { return int(ticks / ticksPerMinute % 60); }
int DateTime::Second() const { return int(ticks / TicksPerSecond % 60); }
int DateTime::Millisecond() const { return int(ticks / TicksPerMillisecond % 1000); }
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const { return int((ticks / TicksPerDay + 1) % 7); }

DateTime DateTime::AddTicks(std::int64_t delta) const {
    // Compares before adding, so that a large positive delta cannot overflow the sum.
    if ((delta > 0 && ticks > MaxTicks - delta) || (delta < 0 && ticks < -delta)) {
        Log::Error("date " + ToRoundTripString() + " moved by " + std::to_string(delta) + " ticks leaves the calendar; clamped");
        return FromTicks(delta > 0 ? MaxTicks : 0, kind);
    }
    return FromTicks(ticks + delta, kind);
}

DateTime DateTime::AddSeconds(double seconds) const {
    double delta = std::round(seconds * double(TicksPerSecond));
    // The negated test also catches NaN, which counts as a step forward. double(MaxTicks) rounds
    // up to MaxTicks + 1, so AddTicks finds the step out of range from any start, logs it and
    // clamps.
    if (!(std::fabs(delta) <= double(MaxTicks))) delta = seconds < 0 ? -double(MaxTicks) : double(MaxTicks);
    return AddTicks(std::int64_t(delta));
}

double DateTime::SecondsSince(const DateTime& earlier) const {
    // Subtracting as integers first keeps single ticks that would be lost between two large
    // doubles.
    return double(ticks - earlier.ticks) / double(TicksPerSecond);
}

DateTime DateTime::ToUniversal() const {
    if (kind == DateTimeKind::Utc) return *this;
    DateTime result = *this;
    // Near either end of the calendar the shift is cut off without a log entry.
    result.ticks = ClampTicks(ticks - UtcOffsetTicks());
    result.kind = DateTimeKind::Utc;
    return result;
}

DateTime DateTime::ToLocal() const {
    if (kind == DateTimeKind::Local) return *this;
    DateTime result = *this;
    result.ticks = ClampTicks(ticks + std::int64_t(OffsetAtUtc(ticks)) * TicksPerSecond);
    result.kind = DateTimeKind::Local;
    return result;
}

std::int64_t DateTime::UtcOffsetTicks() const {
    if (kind == DateTimeKind::Utc) return 0;
    // The offset at the local wall-clock time: try the offset of the same reading taken as UTC,
    // then correct once, which settles every zone away from a clock change.
    long offset = OffsetAtUtc(ticks);
    // Take a zone that goes from +1 to +2 hours at 01:00 UTC. The reading 01:30 is really 00:30
    // UTC, but taken as UTC it gives +2; trying again at 01:30 - 2 h, which is 23:30 UTC, gives
    // the right +1.
    offset = OffsetAtUtc(ticks - std::int64_t(offset) * TicksPerSecond);
    return std::int64_t(offset) * TicksPerSecond;
}

// Negative for moments before 1601; 1970-01-01 UTC gives 116444736000000000.
std::int64_t DateTime::ToFileTime() const { return ToUniversal().ticks - fileTimeEpochTicks; }

bool DateTime::TryFormat(std::string_view format, const Culture& culture, std::string& out) const {
    if (format.empty()) format = "G";
    std::string text;
    if (format.size() == 1) {
        const char letter = format[0];
        std::string pattern = StandardPattern(letter, culture);
        // This also refuses a letter whose pattern the culture leaves empty.
        if (pattern.empty()) return false;
        const bool fixedForm = letter == 'o' || letter == 'O' || letter == 's' || letter == 'u' || letter == 'r' ||
                               letter == 'R';
        // The r form ends in a literal GMT, so the value itself has to be moved to UTC first.
        const DateTime value = (letter == 'r' || letter == 'R') ? ToUniversal() : *this;
        if (!FormatPattern(value, pattern, fixedForm ? Culture::Invariant() : culture, text)) return false;
    } else if (!FormatPattern(*this, format, culture, text)) {
        return false;
    }
    out += text;
    return true;
}

std::string DateTime::ToString(std::string_view format, const Culture& culture) const {
    std::string text;
    if (TryFormat(format, culture, text)) return text;
    Log::Error("date format \"" + std::string(format) + "\" is malformed or not supported; the general form is used");
    // text is still empty here, because TryFormat adds nothing when it fails. Should the G form
    // fail as well, the result is an empty string.
    TryFormat("G", culture, text);
    return text;
}

std::string DateTime::ToRoundTripString() const {
    std::string text;
    // Local and Unspecified values get no zone mark, so TryParseRoundTrip reads both back as
    // Local.
    FormatPattern(*this, "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff", Culture::Invariant(), text);
    if (kind == DateTimeKind::Utc) text += 'Z';
    return text;
}

bool DateTime::TryParseRoundTrip(std::string_view text, DateTime& value) {
    size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadDigits(text, at, 4, year) || !ReadChar(text, at, '-') || !ReadDigits(text, at, 2, month) ||
        !ReadChar(text, at, '-') || !ReadDigits(text, at, 2, day) || !ReadChar(text, at, 'T') ||
        !ReadDigits(text, at, 2, hour) || !ReadChar(text, at, ':') || !ReadDigits(text, at, 2, minute) ||
        !ReadChar(text, at, ':') || !ReadDigits(text, at, 2, second))
        return false;
    std::int64_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        int digits = 0;
        // Stops after seven digits; an eighth is left over and fails the end-of-text check below.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 7) {
            fraction = fraction * 10 + (text[at++] - '0');
            ++digits;
        }
        if (digits == 0) return false;
        // Scales the digits to ticks: .5 is read as 5 and becomes 5000000.
        for (; digits < 7; ++digits) fraction *= 10;
    }
    DateTimeKind kind = DateTimeKind::Local;
    if (at < text.size() && text[at] == 'Z') {
        kind = DateTimeKind::Utc;
        ++at;
    }
    if (at != text.size()) return false;
    // Checked here so that the constructor does not log an error and fall back to 0001-01-01. The
    // time needs upper bounds only, since ReadDigits accepts no sign.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    // The constructor takes nothing finer than milliseconds, so the fraction is added as ticks. It
    // is under one second and cannot pass MaxTicks.
    value = DateTime(year, month, day, hour, minute, second, 0, kind).AddTicks(fraction);
    return true;
}

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index below.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}
