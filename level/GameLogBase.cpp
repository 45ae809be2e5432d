/*
 * Converts one action-log entry to a line of JSON and back. Writing starts from an empty object
 * and adds the members one after another; reading takes them in the same order, checks each for
 * kind and range, and gives up at the first that does not fit. The number helpers keep both
 * directions in step: a finite float is written by its shortest text, and a number too large for
 * its field is refused, not wrapped.
 */
#include "level/GameLogBase.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/DocumentLimits.h"

namespace {

using Json = nlohmann::ordered_json;

// The double whose shortest text is the float's shortest text, so that the line shows 0.1 and
// not 0.10000000149011612, and reads back as the same float.
double ShortestAsDouble(float value) {
    // The shortest text of a float needs far fewer than 32 characters, so the conversion always
    // has room and its error code is not looked at.
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    double result = value;
    std::from_chars(text, written.ptr, result);
    return result;
}

bool ReadInt(const Json& value, int& out) {
    // The parser holds non-negative integers as unsigned, so they are compared in 64 unsigned bits
    // before narrowing. Read as signed instead, 18446744073709551615 would turn into -1 and pass.
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(v);
        return true;
    }
    // A number written with a fraction, such as 5.0, is held as floating point and refused here,
    // not rounded.
    if (!value.is_number_integer()) return false;
    auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

bool ReadFloat(const Json& value, float& out) {
    if (!value.is_number()) return false;
    double v = value.get<double>();
    // Beyond the largest float plus half its last step a value no longer rounds to a float.
    constexpr double kFloatLimit = 3.4028235677973366e38;
    // The range is checked before the cast because converting a double outside the float range is
    // undefined behaviour. On refusal the output is left untouched.
    if (!std::isfinite(v) || std::fabs(v) >= kFloatLimit) return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace

std::string GameLogBase::ToJson() const {
    // The ordered JSON type keeps members in the order they are added, so the order of these
    // statements is the order in the line.
    Json entry = Json::object();
    entry["C"] = C;
    // Made an array first: without this an empty list would be written as null, which FromJson
    // refuses.
    entry["S"] = Json::array();
    for (const std::string& s : S) entry["S"].push_back(s);
    entry["I"] = Json::array();
    for (int i : I) entry["I"].push_back(i);
    entry["V"] = Json::array();
    // A list of pairs that each start with a text becomes an object, so the point (0.5, 2) is
    // written as {"x":0.5,"y":2.0}.
    for (Vec2 v : V) entry["V"].push_back(Json{{"x", ShortestAsDouble(v.x)}, {"y", ShortestAsDouble(v.y)}});
    entry["F"] = Json::array();
    for (float f : F) entry["F"].push_back(ShortestAsDouble(f));
    // Texts from a broken source must not stop the log: invalid UTF-8 is replaced.
    return entry.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<GameLogBase> GameLogBase::FromJson(std::string_view text, std::string& error) {
    std::optional<Json> parsed = DocumentLimits::ParseJson(text, error, MaxLineBytes);
    if (!parsed) {
        // A refusal for size or depth says so; a parse error is plainly no JSON.
        if (error.rfind("not valid JSON", 0) == 0) error = "not JSON";
        return std::nullopt;
    }
    const Json& entry = *parsed;
    if (!entry.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    // Filled as the checks pass; a later refusal drops it whole, so a half-read entry never gets
    // out.
    GameLogBase result;
    auto c = entry.find("C");
    if (c == entry.end() || !ReadInt(*c, result.C)) {
        error = "no whole-number step counter C";
        return std::nullopt;
    }
    auto s = entry.find("S");
    if (s == entry.end() || !s->is_array()) {
        error = "no text array S";
        return std::nullopt;
    }
    // An empty S is accepted, so a caller has to check its size before using S[0].
    for (const Json& item : *s) {
        if (!item.is_string()) {
            error = "S holds something other than texts";
            return std::nullopt;
        }
        result.S.push_back(item.get<std::string>());
    }
    if (auto i = entry.find("I"); i != entry.end()) {
        if (!i->is_array()) {
            error = "I is not an array";
            return std::nullopt;
        }
        for (const Json& item : *i) {
            int value = 0;
            if (!ReadInt(item, value)) {
                error = "I holds something other than whole numbers";
                return std::nullopt;
            }
            result.I.push_back(value);
        }
    }
    if (auto v = entry.find("V"); v != entry.end()) {
        if (!v->is_array()) {
            error = "V is not an array";
            return std::nullopt;
        }
        for (const Json& item : *v) {
            Vec2 point;
            // For an item that is no object both iterators are its end, and the test below stops
            // there before either is dereferenced.
            auto x = item.is_object() ? item.find("x") : item.end();
            auto y = item.is_object() ? item.find("y") : item.end();
            if (x == item.end() || y == item.end() || !ReadFloat(*x, point.x) || !ReadFloat(*y, point.y)) {
                error = "V holds something other than points {\"x\": number, \"y\": number}";
                return std::nullopt;
            }
            result.V.push_back(point);
        }
    }
    if (auto f = entry.find("F"); f != entry.end()) {
        if (!f->is_array()) {
            error = "F is not an array";
            return std::nullopt;
        }
        for (const Json& item : *f) {
            float value = 0;
            if (!ReadFloat(item, value)) {
                error = "F holds something other than numbers";
                return std::nullopt;
            }
            result.F.push_back(value);
        }
    }
    return result;
}
