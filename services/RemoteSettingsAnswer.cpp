/*
 * Holds one set of settings and converts its values on request. The getters look their key up
 * through Find and answer the fallback when the key is missing; the typed ones also do so when the
 * value does not convert, without logging or throwing.
 */
#include "services/RemoteSettingsAnswer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

RemoteSettingsAnswer::RemoteSettingsAnswer(RemoteSettingsOrigin origin, RemoteSettingsStatus status,
                                           nlohmann::ordered_json values, std::string error)
    : origin(origin), status(status), values(std::move(values)), error(std::move(error)) {
    // The parameter of the same name has been moved from, hence this->. A null or an array becomes
    // an empty object, so Values() gives an object.
    if (!this->values.is_object()) this->values = nlohmann::ordered_json::object();
}

const nlohmann::ordered_json* RemoteSettingsAnswer::Find(const std::string& key) const {
    auto it = values.find(key);
    // Points into values, so it holds only as long as this answer is neither changed nor
    // destroyed.
    return it == values.end() ? nullptr : &*it;
}

bool RemoteSettingsAnswer::HasKey(const std::string& key) const { return Find(key) != nullptr; }

int RemoteSettingsAnswer::GetInt(const std::string& key, int fallback) const {
    const auto* v = Find(key);
    if (!v) return fallback;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (v->is_number_integer() || v->is_number_unsigned()) {
        // The JSON parser stores non-negative integers as unsigned. 3000000000 is above the int
        // range and gives the fallback instead of wrapping to a negative number.
        if (v->is_number_unsigned()) {
            auto u = v->get<std::uint64_t>();
            return u <= static_cast<std::uint64_t>(hi) ? static_cast<int>(u) : fallback;
        }
        auto i = v->get<std::int64_t>();
        return i >= lo && i <= hi ? static_cast<int>(i) : fallback;
    }
    if (v->is_number_float()) {
        double d = v->get<double>();
        // 3.0 gives 3 and 3.5 the fallback. The range is tested before the cast, which is
        // undefined for a double outside int.
        return std::isfinite(d) && d == std::floor(d) && d >= lo && d <= hi ? static_cast<int>(d) : fallback;
    }
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        int out = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // The whole text must be used up: "42" gives 42, while "42px" stops at the "p" and gives
        // the fallback.
        return ec == std::errc() && end == s.data() + s.size() && !s.empty() ? out : fallback;
    }
    return fallback;
}

bool RemoteSettingsAnswer::GetBool(const std::string& key, bool fallback) const {
    const auto* v = Find(key);
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number_integer() || v->is_number_unsigned()) {
        auto i = v->get<std::int64_t>();
        // Other integers, such as 2, are not taken as true.
        return i == 0 || i == 1 ? i == 1 : fallback;
    }
    if (v->is_string()) {
        std::string s = v->get<std::string>();
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        if (s == "true") return true;
        if (s == "false") return false;
    }
    return fallback;
}

std::string RemoteSettingsAnswer::GetString(const std::string& key, const std::string& fallback) const {
    const auto* v = Find(key);
    if (!v || v->is_null() || v->is_object() || v->is_array()) return fallback;
    if (v->is_string()) return v->get<std::string>();
    return v->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string RemoteSettingsAnswer::GetJson(const std::string& key, const std::string& fallback) const {
    const auto* v = Find(key);
    if (!v) return fallback;
    // Dumping a text would wrap it in quotes and escape it. A null value gets past here and gives
    // "null", where GetString gives the fallback.
    if (v->is_string()) return v->get<std::string>();
    return v->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
