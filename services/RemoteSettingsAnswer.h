#pragma once
#include <nlohmann/json.hpp>

#include <string>

// Where the values of a remote-settings answer come from.
enum class RemoteSettingsOrigin { Default = 0, Cached = 1, Remote = 2 };

// How the fetch behind an answer went.
enum class RemoteSettingsStatus { Pending = 0, Success = 1, Failed = 2 };

// One answer of the remote-settings client: its origin and status and the values it holds,
// read by key with typed getters that fall back to the caller's default.
class RemoteSettingsAnswer {
public:
    RemoteSettingsAnswer() = default;
    RemoteSettingsAnswer(RemoteSettingsOrigin origin, RemoteSettingsStatus status, nlohmann::ordered_json values,
                         std::string error = {});

    RemoteSettingsOrigin Origin() const { return origin; }
    RemoteSettingsStatus Status() const { return status; }
    // Why the remote server gave no values, when it did not.
    const std::string& Error() const { return error; }
    const nlohmann::ordered_json& Values() const { return values; }

    bool HasKey(const std::string& key) const;
    // An integer, an integral number or a text holding a decimal integer; else the default.
    int GetInt(const std::string& key, int fallback) const;
    // A boolean, the text "true" or "false" in any case, or the integer 0 or 1; else the default.
    bool GetBool(const std::string& key, bool fallback) const;
    // A text as it stands; a number or boolean as its JSON text; else the default.
    std::string GetString(const std::string& key, const std::string& fallback) const;
    // The JSON text of the value; a text value is taken to hold JSON text already and is given as it stands.
    std::string GetJson(const std::string& key, const std::string& fallback) const;

private:
    const nlohmann::ordered_json* Find(const std::string& key) const;

    RemoteSettingsOrigin origin = RemoteSettingsOrigin::Default;
    RemoteSettingsStatus status = RemoteSettingsStatus::Pending;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    std::string error;
};
