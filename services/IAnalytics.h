#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// Event and user properties: a JSON object whose members (texts, numbers, booleans) keep the order
// in which they were added.
using AnalyticsProperties = nlohmann::ordered_json;

// An analytics client: events with properties, user properties, the user id and the device id.
// The game runs two of them (the analytics service and the engine's own analytics).
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    // Starts a session with the game's key.
    virtual void Initialize(const std::string& apiKey) = 0;
    virtual void LogEvent(const std::string& name,
                          const AnalyticsProperties& properties = AnalyticsProperties::object()) = 0;
    // Sets every member of properties as a user property.
    virtual void SetUserProperties(const AnalyticsProperties& properties) = 0;
    virtual void SetUserProperty(const std::string& name, const nlohmann::ordered_json& value) = 0;
    // Adds amount (negative to take away) to a number the service keeps for the user.
    virtual void AddToUserProperty(const std::string& name, std::int64_t amount) = 0;
    virtual void SetUserId(const std::string& id) = 0;
    // The id this client knows the device by; empty until the client has it.
    virtual std::string DeviceId() const = 0;
    // Sends everything recorded so far.
    virtual void Flush() = 0;
    virtual void Update() = 0;
};
