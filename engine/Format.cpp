/*
 * Turns composite formats such as "{0,5:D2}" into text. Compose walks the format once, copying
 * plain characters and handing each item's argument to FormatArg::TryFormat, which picks the
 * writer by the argument's kind. Both public paths have a fallback when that fails: FormatArgs
 * gives back the format text, and ToStringCulture gives the value's plain form. Failures pass
 * through ReportOnce, whose set of known formats is shared by all threads.
 */
#include "engine/Format.h"

#include "engine/Log.h"
#include "engine/NumberFormat.h"

#include <mutex>
#include <unordered_set>

namespace {

constexpr int maxIndexOrWidth = 1'000'000;
// Bounds the memory of the set below when formats are built at run time. Once 1000 texts are
// remembered, further bad formats are no longer logged.
constexpr size_t maxRemembered = 1000;

// Reports a bad format once per format text, so a label refreshed every frame logs it only once.
void ReportOnce(std::string_view format, const std::string& message) {
    static std::mutex mutex;
    static std::unordered_set<std::string> reported;
    {
        std::lock_guard lock(mutex);
        // insert gives false for a text already in the set, so only the first thread to bring a
        // format gets past this line. The lock ends with the block, before the message is logged.
        if (reported.size() >= maxRemembered || !reported.insert(std::string(format)).second) return;
    }
    Log::Error(message);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads decimal digits from pos and leaves pos on the first character after them: "12,5" gives 12
// with pos on the comma. The limit is checked after every digit, so the value is below 1,000,000
// before each multiplication and the int cannot overflow.
bool ReadNumber(std::string_view format, size_t& pos, int& value) {
    if (pos >= format.size() || !IsDigit(format[pos])) return false;
    value = 0;
    while (pos < format.size() && IsDigit(format[pos])) {
        value = value * 10 + (format[pos++] - '0');
        if (value >= maxIndexOrWidth) return false;
    }
    return true;
}

void SkipBlanks(std::string_view format, size_t& pos) {
    while (pos < format.size() && format[pos] == ' ') ++pos;
}

size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so "é", two bytes
    // long, counts as one.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// On failure, out keeps whatever was written before the bad item, so a caller must use it only
// when the result is true. With 42 as argument 0, "{0,-5}|" gives "42", three blanks and the bar.
bool Compose(const Culture& culture, std::string_view format, std::span<const FormatArg> args, std::string& out,
             std::string& problem) {
    size_t pos = 0;
    const size_t size = format.size();
    while (pos < size) {
        const char ch = format[pos];
        if (ch == '}') {
            if (pos + 1 < size && format[pos + 1] == '}') {
                out += '}';
                pos += 2;
                continue;
            }
            problem = "a lone '}'";
            return false;
        }
        if (ch != '{') {
            out += ch;
            ++pos;
            continue;
        }
        if (pos + 1 < size && format[pos + 1] == '{') {
            out += '{';
            pos += 2;
            continue;
        }
        ++pos;
        int index = 0;
        if (!ReadNumber(format, pos, index)) {
            problem = "an item without an index";
            return false;
        }
        SkipBlanks(format, pos);
        int width = 0;
        bool leftAlign = false;
        if (pos < size && format[pos] == ',') {
            ++pos;
            SkipBlanks(format, pos);
            if (pos < size && format[pos] == '-') {
                leftAlign = true;
                ++pos;
            }
            if (!ReadNumber(format, pos, width)) {
                problem = "an alignment that is not a number";
                return false;
            }
            SkipBlanks(format, pos);
        }
        // Stays empty for an item without a colon, which asks for the plain form.
        std::string_view itemFormat;
        if (pos < size && format[pos] == ':') {
            const size_t start = ++pos;
            while (pos < size && format[pos] != '}' && format[pos] != '{') ++pos;
            itemFormat = format.substr(start, pos - start);
        }
        // The scan above stops at either brace, so a '{' inside an item's format also ends up here
        // as an unclosed item.
        if (pos >= size || format[pos] != '}') {
            problem = "an item that is not closed";
            return false;
        }
        ++pos;
        if (size_t(index) >= args.size()) {
            problem = "item {" + std::to_string(index) + "} with only " + std::to_string(args.size()) + " argument(s)";
            return false;
        }
        std::string text;
        if (!args[size_t(index)].TryFormat(itemFormat, culture, text)) {
            problem = "item format \"" + std::string(itemFormat) + "\" does not suit argument " + std::to_string(index);
            return false;
        }
        const size_t length = CharacterCount(text);
        // Compared before subtracting because size_t would wrap below zero. A width of 5 pads "42"
        // with 3 blanks, while a width of 3 leaves "hello" whole: the width never cuts text.
        const size_t padding = size_t(width) > length ? size_t(width) - length : 0;
        if (!leftAlign) out.append(padding, ' ');
        out += text;
        if (leftAlign) out.append(padding, ' ');
    }
    return true;
}

}  // namespace

bool FormatArg::TryFormat(std::string_view format, const Culture& culture, std::string& out) const {
    switch (kind) {
        case Kind::Signed: return NumberFormat::TryFormatSigned(signedValue, bits, format, culture, out);
        case Kind::Unsigned: return NumberFormat::TryFormatUnsigned(unsignedValue, bits, format, culture, out);
        case Kind::Single: return NumberFormat::TryFormatReal(realValue, true, format, culture, out);
        case Kind::Double: return NumberFormat::TryFormatReal(realValue, false, format, culture, out);
        // Flags and characters are both held in signedValue, so there is no field of their own to
        // read here.
        case Kind::Bool: out += signedValue ? "True" : "False"; return true;
        case Kind::Char: out += char(signedValue); return true;
        case Kind::Text: out += text; return true;
        case Kind::Date: return date.TryFormat(format, culture, out);
    }
    return false;
}

std::string FormatArgs(const Culture& culture, std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    std::string problem;
    if (Compose(culture, format, args, out, problem)) return out;
    ReportOnce(format, "format \"" + std::string(format) + "\": " + problem + "; the text is shown as written");
    return std::string(format);
}

std::string ToStringCulture(const Culture& culture, const FormatArg& value, std::string_view format) {
    std::string out;
    if (value.TryFormat(format, culture, out)) return out;
    ReportOnce(format, "format \"" + std::string(format) + "\" does not suit its value; the plain form is used");
    // TryFormat appends, so anything the failed attempt wrote has to go before the plain form is
    // added.
    out.clear();
    value.TryFormat({}, culture, out);
    return out;
}

std::string ToStringInvariant(const FormatArg& value, std::string_view format) {
    return ToStringCulture(Culture::Invariant(), value, format);
}

std::string ToStringCurrent(const FormatArg& value, std::string_view format) {
    return ToStringCulture(Culture::Current(), value, format);
}
