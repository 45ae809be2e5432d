/*
 * Turns analytics calls into JSON lines that wait in memory until a Flush appends them to the
 * events file, and keeps a small user file that is rewritten after its contents change. Everything
 * recorded passes through Record, which stamps the line and queues it in waiting; Update and the
 * destructor empty that queue through Flush. The device id, user id and user properties share the
 * userChanged flag, which tells the next Flush to save them. A failed write keeps its data in
 * memory for the next Flush.
 */
#include "services/LocalAnalytics.h"

#include "engine/Log.h"
#include "services/ProfileFiles.h"
#include "services/RandomId.h"
#include "services/TimeStamp.h"

using json = nlohmann::ordered_json;

// options is declared before framesUntilDeviceId, so the delay can be read from it here; that
// declaration order has to stay.
LocalAnalytics::LocalAnalytics(Options opts) : options(std::move(opts)), framesUntilDeviceId(options.deviceIdDelayFrames) {
    LoadUser();
}

LocalAnalytics::~LocalAnalytics() { Flush(); }

std::filesystem::path LocalAnalytics::EventsFile() const {
    return options.folder.empty() ? std::filesystem::path() : options.folder / (options.client + ".jsonl");
}

std::filesystem::path LocalAnalytics::UserFile() const {
    return options.folder.empty() ? std::filesystem::path() : options.folder / (options.client + "-user.json");
}

// Each field is checked separately, so a damaged one is skipped while the others are still taken.
// A device id that is missing or malformed is replaced, and userChanged makes the next Flush write
// the new one.
void LocalAnalytics::LoadUser() {
    if (!options.folder.empty()) {
        if (auto doc = ProfileFiles::ReadJson(UserFile(), options.client + " user file")) {
            if (doc->is_object()) {
                if (auto it = doc->find("deviceId"); it != doc->end() && it->is_string() && RandomId::IsHex32(it->get<std::string>()))
                    deviceId = it->get<std::string>();
                if (auto it = doc->find("userId"); it != doc->end() && it->is_string()) userId = it->get<std::string>();
                if (auto it = doc->find("properties"); it != doc->end() && it->is_object()) userProperties = *it;
            } else {
                Log::Error(options.client + " user file \"" + UserFile().string() + "\": not a JSON object; ignored");
            }
        }
    }
    if (deviceId.empty()) {
        deviceId = RandomId::Hex32();
        userChanged = true;
    }
}

// The flag is cleared first and set again when the write fails, so the next Flush retries.
// userWriteFailing limits the log to the first failure in a row.
void LocalAnalytics::SaveUser() {
    if (!userChanged) return;
    userChanged = false;
    if (options.folder.empty()) return;
    json doc = json::object();
    doc["deviceId"] = deviceId;
    doc["userId"] = userId;
    doc["properties"] = userProperties;
    std::string error;
    if (!ProfileFiles::WriteJson(UserFile(), doc, &error)) {
        if (!userWriteFailing) Log::Error(options.client + ": " + error + "; kept for later");
        userWriteFailing = true;
        userChanged = true;
        return;
    }
    userWriteFailing = false;
}

// Null, arrays and objects are refused, which keeps recorded properties flat.
bool LocalAnalytics::AcceptValue(const std::string& where, const std::string& name, const json& value) const {
    if (value.is_string() || value.is_number() || value.is_boolean()) return true;
    Log::Warning(options.client + " " + where + ": property \"" + name + "\" is not a text, number or boolean; dropped");
    return false;
}

void LocalAnalytics::Record(json line) {
    // Keys keep their insertion order, so the time stands first on the line.
    json stamped = json::object();
    stamped["time"] = TimeStamp::UtcIso(options.clock ? options.clock() : std::chrono::system_clock::now());
    for (auto& [key, value] : line.items()) stamped[key] = std::move(value);
    // At the cap the oldest line makes room for the new one. droppedLines holds the warning to one
    // until a Flush has written the file.
    if (waiting.size() >= MaxWaitingLines) {
        waiting.erase(waiting.begin());
        if (!droppedLines) Log::Warning(options.client + ": too many lines wait for the file; the oldest are dropped");
        droppedLines = true;
    }
    // An indent of -1 keeps the record on a single line, and the replace handler substitutes
    // invalid UTF-8 where the default one would throw.
    waiting.push_back(stamped.dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
}

void LocalAnalytics::Initialize(const std::string& apiKey) {
    if (apiKey.empty()) Log::Warning(options.client + ": started without a key");
    Record(json{{"type", "session"}});
}

// Null properties count as none, without a warning. Another non-object is warned about, yet the
// event is still recorded with empty properties.
void LocalAnalytics::LogEvent(const std::string& name, const AnalyticsProperties& properties) {
    if (name.empty()) {
        Log::Error(options.client + ": an event without a name; dropped");
        return;
    }
    json kept = json::object();
    if (properties.is_object()) {
        for (auto& [key, value] : properties.items())
            if (AcceptValue("event \"" + name + "\"", key, value)) kept[key] = value;
    } else if (!properties.is_null()) {
        Log::Warning(options.client + " event \"" + name + "\": properties are not an object; dropped");
    }
    json line = json::object();
    line["type"] = "event";
    line["name"] = name;
    line["properties"] = std::move(kept);
    Record(std::move(line));
}

// Merges into the stored properties: keys not named here keep their values, and the recorded line
// carries just the accepted ones. When nothing is accepted, no line is recorded and the user file
// is left alone.
void LocalAnalytics::SetUserProperties(const AnalyticsProperties& properties) {
    if (!properties.is_object()) {
        Log::Warning(options.client + ": user properties are not an object; dropped");
        return;
    }
    json changed = json::object();
    for (auto& [key, value] : properties.items()) {
        if (!AcceptValue("user properties", key, value)) continue;
        userProperties[key] = value;
        changed[key] = value;
    }
    if (changed.empty()) return;
    userChanged = true;
    Record(json{{"type", "userProperties"}, {"properties", std::move(changed)}});
}

void LocalAnalytics::SetUserProperty(const std::string& name, const json& value) {
    SetUserProperties(json{{name, value}});
}

// Records the new total rather than the amount added. A stored fraction is cut toward zero first:
// 2.9 plus 3 gives 5.
void LocalAnalytics::AddToUserProperty(const std::string& name, std::int64_t amount) {
    std::int64_t total = amount;
    auto it = userProperties.find(name);
    if (it != userProperties.end()) {
        if (it->is_number_integer() || it->is_number_unsigned()) total += it->get<std::int64_t>();
        else if (it->is_number_float()) total += static_cast<std::int64_t>(it->get<double>());
        else Log::Warning(options.client + ": user property \"" + name + "\" is not a number; restarted from " + std::to_string(amount));
    }
    SetUserProperties(json{{name, total}});
}

void LocalAnalytics::SetUserId(const std::string& id) {
    userId = id;
    userChanged = true;
    Record(json{{"type", "userId"}, {"userId", id}});
}

std::string LocalAnalytics::DeviceId() const { return framesUntilDeviceId > 0 ? std::string() : deviceId; }

void LocalAnalytics::Flush() {
    SaveUser();
    if (waiting.empty()) return;
    // Without a folder the queue is emptied, so it does not grow through a long run.
    if (options.folder.empty()) {
        waiting.clear();
        return;
    }
    std::string text;
    for (const std::string& line : waiting) text += line;
    std::string error;
    if (!ProfileFiles::Append(EventsFile(), text, &error)) {
        if (!writeFailing) Log::Error(options.client + ": could not write \"" + EventsFile().string() + "\": " + error + "; kept for later");
        writeFailing = true;
        return;
    }
    writeFailing = false;
    droppedLines = false;
    waiting.clear();
}

void LocalAnalytics::Update() {
    if (framesUntilDeviceId > 0) --framesUntilDeviceId;
    Flush();
}
