#pragma once
#include "services/IAnalytics.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// An analytics client that writes what it is told, one JSON text per line, to "<client>.jsonl"
// in its folder, where a test or a person can read it: {"time", "type", ...} with type "session",
// "event" (name, properties), "userProperties" (the new values) or "userId". The lines are appended
// at every Update, at Flush and when the client ends. User properties, the user id and the device id
// (made once per profile) are kept in "<client>-user.json". With an empty folder nothing is written.
class LocalAnalytics : public IAnalytics {
public:
    struct Options {
        std::string client = "analytics";       // names the files and the log lines
        std::filesystem::path folder;
        int deviceIdDelayFrames = 1;            // Updates before DeviceId is known
        std::function<std::chrono::system_clock::time_point()> clock;  // stamps; empty: the system clock
    };

    explicit LocalAnalytics(Options options);
    ~LocalAnalytics() override;

    void Initialize(const std::string& apiKey) override;
    void LogEvent(const std::string& name,
                  const AnalyticsProperties& properties = AnalyticsProperties::object()) override;
    void SetUserProperties(const AnalyticsProperties& properties) override;
    void SetUserProperty(const std::string& name, const nlohmann::ordered_json& value) override;
    void AddToUserProperty(const std::string& name, std::int64_t amount) override;
    void SetUserId(const std::string& id) override;
    std::string DeviceId() const override;
    void Flush() override;
    void Update() override;

    // The user properties as they stand now.
    const AnalyticsProperties& UserProperties() const { return userProperties; }
    std::filesystem::path EventsFile() const;

    // At most this many lines wait for the file; older ones are dropped beyond it.
    static constexpr std::size_t MaxWaitingLines = 10000;

private:
    void Record(nlohmann::ordered_json line);
    bool AcceptValue(const std::string& where, const std::string& name, const nlohmann::ordered_json& value) const;
    void LoadUser();
    void SaveUser();
    std::filesystem::path UserFile() const;

    Options options;
    std::vector<std::string> waiting;
    bool writeFailing = false;
    bool userWriteFailing = false;
    bool droppedLines = false;
    bool userChanged = false;
    int framesUntilDeviceId;
    std::string deviceId;
    std::string userId;
    AnalyticsProperties userProperties = AnalyticsProperties::object();
};
