/*
 * Turns device facts and player totals into three descriptions: a property set for the analytics
 * service, a single line of text for support, and an ordered map of device details. All three read
 * the device facts through the current services. The property set also draws on the settings
 * store, and building it ends in a send and a stored marker. The other two are const, send nothing
 * and leave it to the caller to use what they return.
 */
#include <string_view>

#include "core/AspectRatio.h"
#include "core/DataManager.h"
#include "core/RemoteConfigApp.h"
#include "engine/Format.h"
#include "engine/SettingsStore.h"
#include "services/Services.h"

namespace {

bool Contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

}  // namespace

// Doesn't look at the first-start marker itself, so each call with the switch on sends again;
// checking the marker is up to the caller.
void DataManager::SetUserPropertiesFirstStart() {
    SettingsStore& store = SettingsStore::Current();
    const DeviceFacts& facts = Services::Current().Device().Facts();
    const Vec2 aspect = AspectRatio::GetAspectRatio(facts.screenWidth, facts.screenHeight);

    AnalyticsProperties properties = AnalyticsProperties::object();
    properties["Language"] = store.GetString(DataManagerDefine::STR_LANGUAGE_SELECTED, "English");
    // One decimal each, with the same separators in every culture: 16 and 9 give "(16.0, 9.0)".
    properties["Aspect ratio"] = FormatInvariant("({0:F1}, {1:F1})", aspect.x, aspect.y);
    properties[EngineDefine::TOTAL_COINS] = GetCoins();
    properties[EngineDefine::TOTAL_WINS] = ToStringInvariant(store.GetInt(EngineDefine::TOTAL_WINS));
    properties[EngineDefine::TOTAL_LOSSES] = ToStringInvariant(store.GetInt(EngineDefine::TOTAL_LOSSES));
    properties[EngineDefine::TOTAL_PLAYING_TIME_MIN] = ToStringInvariant(store.GetInt(EngineDefine::TOTAL_PLAYING_TIME_MIN));
    properties["Application version"] = facts.applicationVersion;
    properties["EngineDeviceID"] = *DeviceUniqueIdentifier();
    properties["Operating system"] = facts.operatingSystem;
    properties["Device model"] = facts.deviceModel;
    properties["Device generation"] = "";
    properties["Graphics device"] = facts.graphicsDeviceName + " " + facts.graphicsDeviceVersion;
    properties["Graphics memory size"] = ToStringInvariant(facts.graphicsMemoryMB);
    properties["System memory size"] = ToStringInvariant(facts.systemMemoryMB);

    // With the switch off nothing is sent and nothing marked: the next start builds them again.
    if (!RemoteConfigApp::AnalitycsConfig.up_UserProperties_FirstStart) return;
    // The marker is written after the send, so an exception thrown by the send leaves it unset.
    Services::Current().Analytics().SetUserProperties(properties);
    store.SetInt(EngineDefine::SET_USER_PROPERTIES_FIRST_START, 1);
    store.Save();
}

// Fields are joined by " | ". The two ids are left out when empty, while the other fields keep
// their label even without a value.
std::string DataManager::GetSupportData() const {
    const DeviceFacts& facts = Services::Current().Device().Facts();
    std::string text;
    if (!AnalyticsID.empty()) text += "analytics_id: " + AnalyticsID + " | ";
    if (!PushPlayerID.empty()) text += "push_player_id: " + PushPlayerID + " | ";
    text += "value: " + ToStringInvariant(GetCoins()) + " | ";
    text += "version " + facts.applicationVersion + " build " + ToStringInvariant(facts.buildCode) + " | ";
    text += "os: " + facts.operatingSystem + " | ";
    text += "video_ram = " + ToStringInvariant(facts.graphicsMemoryMB) + " | ";
    text += "system_ram = " + ToStringInvariant(facts.systemMemoryMB) + " | ";
    text += "device: " + facts.deviceModel + " | ";
    text += "graphics: " + facts.graphicsDeviceName + " " + facts.graphicsDeviceVersion + " ";
    // One line, whatever the device reports.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Gives an empty map when the operating system is unknown, even if other facts are present.
OrderedMap<std::string, std::string> DataManager::AnalyticsDeviceInfo() const {
    OrderedMap<std::string, std::string> map;
    const DeviceFacts& facts = Services::Current().Device().Facts();
    const std::string& os = facts.operatingSystem;
    if (os.empty()) return map;

    std::string osName = Contains(os, "Android") ? std::string("Android") : os;
    // Each test sees the name as already shortened: "iPhone OS 16.1" becomes "iPhone", which
    // matches none of the later words. A system matching no word keeps its full text.
    for (const char* word : {"iPhone", "iOS", "Windows", "Mac OS X"})
        if (Contains(osName, word)) osName = word;

    std::string osVersion = os;
    if (Contains(osVersion, "Android") && osVersion.size() > 12) osVersion.resize(12);
    if (Contains(osVersion, "Windows")) {
        // "Windows 10 (10.0.19041) 64bit" becomes "Windows 10"; without a bracket the text stays
        // whole.
        std::size_t cut = osVersion.find(" (");
        if (cut != std::string::npos && cut > 0) osVersion.resize(cut);
    }
    if (Contains(osVersion, "Mac OS X")) {
        // Keeps the text before the first dot: "Mac OS X 10.15.7" becomes "Mac OS X 10".
        std::size_t cut = osVersion.find('.');
        if (cut != std::string::npos && cut > 0) osVersion.resize(cut);
    }

    std::string graphicsVersion = facts.graphicsDeviceVersion;
    // "OpenGL ES 3.2 V@415" becomes "OpenGL ES 3.2". The size check matters because resize would
    // pad a shorter text with null characters.
    if (graphicsVersion.size() > 13) graphicsVersion.resize(13);
    std::string model = facts.deviceModel;
    // Keeps the first word, so "Pixel 7 Pro" becomes "Pixel". A model starting with a blank stays
    // whole, as the cut would leave nothing.
    std::size_t blank = model.find(' ');
    if (blank != std::string::npos && blank > 0) model.resize(blank);

    // An empty value adds no key, so readers of the map must expect missing entries.
    auto put = [&map](const char* name, const std::string& value) {
        if (!value.empty()) map.TryAdd(name, value);
    };
    put("OS", osName);
    put("OS Version", osVersion);
    put("Product Version", facts.applicationVersion);
    put("Device Model", model);
    put("Graphics Device Version", graphicsVersion);
    put("Device Model Full", facts.deviceModel);
    put("Graphics Device Name", facts.graphicsDeviceName);
    put("Graphics Device Vendor", facts.graphicsDeviceVendor);
    put("Graphics Device Version Full", facts.graphicsDeviceVersion);
    put("Operating System", os);
    return map;
}
