#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class Culture;

// Writes one number with a format string as the game's texts use them: the standard forms
// ("D2", "F1", "f2", "N0", "E3", "G", "R", "X4") and digit patterns ("000", "0.00", "#,##0",
// "### ### ###", sections split by ';'). An empty format gives the shortest text that reads back
// as the same value ("0.5", "12", "1E-05"). Each returns false for a format that does not suit
// the value (such as "D2" for a float), leaving `out` unchanged.
class NumberFormat {
public:
    static bool TryFormatSigned(std::int64_t value, int bits, std::string_view format,
                                const Culture& culture, std::string& out);
    static bool TryFormatUnsigned(std::uint64_t value, int bits, std::string_view format,
                                  const Culture& culture, std::string& out);
    // `single`: the value is a 32-bit float (7 digits for patterns, shortest float text).
    static bool TryFormatReal(double value, bool single, std::string_view format,
                              const Culture& culture, std::string& out);
};
