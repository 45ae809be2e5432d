#pragma once
#include "engine/Culture.h"
#include "engine/DateTime.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// One argument of a composite format: a number, a flag, a text or a date. It only views a
// text argument, so it lives no longer than the call it is made for.
class FormatArg {
public:
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    FormatArg(T value) : bits(int(sizeof(T) * 8)) {
        if constexpr (std::is_signed_v<T>) {
            kind = Kind::Signed;
            signedValue = value;
        } else {
            kind = Kind::Unsigned;
            unsignedValue = value;
        }
    }
    FormatArg(float value) : kind(Kind::Single), realValue(value) {}
    FormatArg(double value) : kind(Kind::Double), realValue(value) {}
    FormatArg(bool value) : kind(Kind::Bool), signedValue(value) {}
    FormatArg(char value) : kind(Kind::Char), signedValue(value) {}
    FormatArg(const char* value) : kind(Kind::Text), text(value ? value : "") {}
    FormatArg(std::string_view value) : kind(Kind::Text), text(value) {}
    FormatArg(const std::string& value) : kind(Kind::Text), text(value) {}
    FormatArg(const DateTime& value) : kind(Kind::Date), date(value) {}

    // Appends the argument written with an item's format; false when the format does not suit it.
    // Texts, characters and flags ignore the format ("True", "False" for flags).
    bool TryFormat(std::string_view format, const Culture& culture, std::string& out) const;

private:
    enum class Kind { Signed, Unsigned, Single, Double, Bool, Char, Text, Date };
    Kind kind;
    int bits = 0;
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    double realValue = 0;
    std::string_view text;
    DateTime date;
};

// Composite formatting: "{0}" inserts argument 0, "{1:D2}" with a format, "{0,5}" and "{0,-5}"
// right- and left-aligned in five characters, "{{" and "}}" write braces. A malformed format, an
// index past the arguments or an item format that does not suit its argument logs one error per
// format text and gives the format text unchanged.
std::string FormatArgs(const Culture& culture, std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::string FormatCulture(const Culture& culture, std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatArgs(culture, format, list);
}

// For data texts: a point for decimals whatever the player's culture.
template <typename... Args>
std::string FormatInvariant(std::string_view format, const Args&... args) {
    return FormatCulture(Culture::Invariant(), format, args...);
}

// For what the player reads: the current culture's separators and date patterns.
template <typename... Args>
std::string FormatCurrent(std::string_view format, const Args&... args) {
    return FormatCulture(Culture::Current(), format, args...);
}

// One value with a format ("f2", "D2", "0.00", "dd.MM.yyyy"; empty for the plain form). A format
// that does not suit the value logs one error per format text and gives the plain form.
std::string ToStringCulture(const Culture& culture, const FormatArg& value, std::string_view format = {});
std::string ToStringInvariant(const FormatArg& value, std::string_view format = {});
std::string ToStringCurrent(const FormatArg& value, std::string_view format = {});
