/*
 * Holds the data manager's start-up steps that need no player document: choosing the culture,
 * keeping the screen on, building the achievement and leaderboard tables, and starting the
 * analytics and push clients. Awake starts the clients and then the InitID routine, which calls
 * PollIDs until both clients have given their ids or the attempts run out. Achievement and
 * leaderboard names are built from one shared list of levels and difficulties, and their service
 * ids are derived from those names. DumpState writes the manager's current state as JSON fields.
 */
#include <cctype>
#include <exception>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/RemoteConfigApp.h"
#include "engine/Application.h"
#include "engine/Culture.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/SettingsStore.h"
#include "engine/Templates.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "services/Services.h"

namespace {

// InitCurrentCultureName looks for the player's culture under this key; with a different text it
// would choose again from the device's language.
constexpr const char* kCurrentCultureKey = "CurrentCultureName";
constexpr const char* kDefaultCultureName = "en-US";

// The level keys in the order of the achievement and leaderboard tables.
constexpr const char* kLevelOrder[] = {
    "Level 01", "Level 08", "Level 04", "Level 09", "Level 21", "Level 30", "Level 71 a", "Level 24", "Level 16",
    "Level 05", "Level 22", "Level 35", "Level 51", "Level 06", "Level 23", "Level 07", "Level 15", "Level 39",
    "Level 57", "Level 72", "Level 12", "Level 26", "Level 14", "Level 17", "Level 54",
};
// The position in this list decides the order of the blocks of names, so moving an entry reorders
// both tables.
constexpr const char* kDifficultyOrder[] = {DataManagerDefine::STR_EASY, DataManagerDefine::STR_MEDIUM,
                                            DataManagerDefine::STR_HARD, DataManagerDefine::STR_NIGHTMARE};

std::vector<std::string> LevelAndDifficultyNames() {
    std::vector<std::string> names;
    // Difficulty is the outer loop: all 25 levels for the first difficulty, then all 25 for the
    // next, 100 names in total.
    for (const char* difficulty : kDifficultyOrder)
        for (const char* level : kLevelOrder) names.push_back(std::string(level) + " " + difficulty);
    return names;
}

// "Level 71 a easy" → "level_71_a_easy": the name as the games service's ids spell it.
std::string IdPart(std::string_view name) {
    std::string id;
    for (char c : name) {
        // std::isalnum and std::tolower are undefined for negative values, which a plain char can
        // hold. Each other character becomes one underscore, so two blanks in a row give two.
        unsigned char u = static_cast<unsigned char>(c);
        id += std::isalnum(u) ? static_cast<char>(std::tolower(u)) : '_';
    }
    return id;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

const char* StatusName(ManagerStatus status) {
    // Without a default branch a compiler can point out a status that was added to the enum but
    // not here. A value outside the enum ends at the "?" below.
    switch (status) {
        case ManagerStatus::Shutdown: return "Shutdown";
        case ManagerStatus::Initializing: return "Initializing";
        case ManagerStatus::Loading: return "Loading";
        case ManagerStatus::Started: return "Started";
    }
    return "?";
}

}  // namespace

const std::vector<std::string>& DataManager::AchivementNames() {
    // Built once, on the first call, and shared by reference afterwards.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        std::vector<int> counts = {100, 500, 1000, 2500, 5000, 7500};
        // Gives 18 counts, 10000 to 95000. With the six before and the two after there are 26, and
        // the 100 level names bring the list to 126.
        for (int n = 10000; n <= 95000; n += 5000) counts.push_back(n);
        counts.push_back(100000);
        counts.push_back(200000);
        for (int n : counts) list.push_back(std::to_string(n) + "_EnemiesDefeated");
        for (std::string& name : LevelAndDifficultyNames()) list.push_back(std::move(name));
        return list;
    }();
    return names;
}

const std::vector<std::string>& DataManager::LeaderBoardNames() {
    static const std::vector<std::string> names = [] {
        // "All" comes first, followed by the 100 level names, 101 entries together.
        std::vector<std::string> list = {"All"};
        for (std::string& name : LevelAndDifficultyNames()) list.push_back(std::move(name));
        return list;
    }();
    return names;
}

// "100_EnemiesDefeated" becomes "achievement_100_enemiesdefeated". The id depends on the name
// alone, so renaming an entry also changes the id sent to the games service.
std::string DataManager::AchivementId(std::string_view name) {
    return "achievement_" + IdPart(name);
}

std::string DataManager::LeaderBoardId(std::string_view name) {
    return "leaderboard_" + IdPart(name);
}

void DataManager::FillAchivementsAndLeaderBoards() {
    // Emptied first, so that a second call rebuilds the tables instead of adding the same names
    // again.
    Dictionary_Achivements.clear();
    Dictionary_LeaderBoard.clear();
    for (const std::string& name : AchivementNames()) Dictionary_Achivements.Add(name, AchivementId(name));
    for (const std::string& name : LeaderBoardNames()) Dictionary_LeaderBoard.Add(name, LeaderBoardId(name));
}

std::string DataManager::CultureNameOfLanguage(std::string_view englishName) {
    std::string code = Culture::LanguageCodeOfEnglishName(englishName);
    if (code.empty()) return kDefaultCultureName;
    // The region is the language code in capitals: "de" gives "de-DE". A language without a known
    // code gets the default culture instead.
    return code + "-" + Upper(code);
}

void DataManager::InitCurrentCultureName() {
    SettingsStore& store = SettingsStore::Current();
    if (store.HasKey(kCurrentCultureKey)) {
        std::string stored = store.GetString(kCurrentCultureKey);
        // A stored name is kept only if a culture can be made from it. An empty or unknown one is
        // reported and then overwritten below.
        if (!stored.empty() && Culture::TryCreate(stored)) {
            CurrentCultureName = stored;
            return;
        }
        Log::Warning("settings: \"" + std::string(kCurrentCultureKey) + "\" holds \"" + stored +
                     "\", which is no culture; chosen again from the device's language");
    }
    // The services hub's device facts are preferred; without a hub the engine is asked directly.
    std::string language = Services::HasCurrent() ? Services::Current().Device().Facts().systemLanguage
                                                  : Culture::SystemLanguageName();
    CurrentCultureName = CultureNameOfLanguage(language);
    // Saved by the next write that saves the store.
    store.SetString(kCurrentCultureKey, CurrentCultureName);
}

void DataManager::InitScreenSettings() {
    // Keeps the display on during long stretches without a touch.
    Screen::SetSleepTimeout(Screen::NeverSleep);
    SetDefaultOrientation();
}

void DataManager::Awake() {
    // Without a services hub (a bare test world) there are no online clients to start or ask.
    if (!Services::HasCurrent()) return;
    Services& services = Services::Current();
    services.Analytics().Initialize(ANALYTICS_API_KEY);
    // The handler is handed over with the start itself. It may be called before the player's data
    // is loaded, and it answers false until then.
    services.Push().Start(PUSH_APP_ID, &DataManager::HandleNotificationOpened);
    services.Push().PromptForPermission(&DataManager::PushPromptResponse);
    // The remote settings come first: the id poll reads their attempt count and id switch.
    if (!GameObject::FindWithTag(REMOTE_CONFIG_TEMPLATE) && Templates::Exists(REMOTE_CONFIG_TEMPLATE))
        Templates::Instantiate(REMOTE_CONFIG_TEMPLATE);
    StartRoutine(InitID());
}

bool DataManager::PollIDs() {
    if (!Services::HasCurrent()) return false;
    try {
        Services& services = Services::Current();
        // Each client is asked only while its id is still empty, so an id that has arrived is kept
        // and later rounds ask just for the other one.
        if (AnalyticsID.empty()) {
            AnalyticsID = services.Analytics().DeviceId();
            // The two clients learn of each other: push gets the analytics id as its external user
            // id, and analytics gets the push id as its user id if the remote switch allows it.
            if (!AnalyticsID.empty()) services.Push().SetExternalUserId(AnalyticsID);
        }
        if (PushPlayerID.empty()) {
            PushPlayerID = services.Push().PlayerId();
            if (!PushPlayerID.empty() && RemoteConfigApp::AnalitycsConfig.up_setUserId)
                services.Analytics().SetUserId(PushPlayerID);
        }
    } catch (const std::exception& error) {
        // The next round asks again.
        Log::Debug(std::string("id poll: ") + error.what());
    }
    // True only when both ids are known, which ends the polling in InitID.
    return !AnalyticsID.empty() && !PushPlayerID.empty();
}

Routine DataManager::InitID() {
    // Copied once at the start, so a remote value that changes later does not affect a running
    // poll.
    numberOfAttemptsGetID = RemoteConfigApp::number_of_attempts_get_id;
    while (!PollIDs()) {
        co_await Wait::RealSeconds(0.2);
        // The first poll comes before any wait, so a count of 3 allows four polls, each failed one
        // followed by 0.2 seconds. The counter ends at -1 when the attempts ran out and stays at 0
        // or more after success, which DumpState shows.
        if (--numberOfAttemptsGetID < 0) co_return;
    }
}

void DataManager::DumpState(nlohmann::json& fields) const {
    fields["status"] = StatusName(status_);
    fields["startupSteps"] = startupSteps_;
    fields["CurrentCultureName"] = CurrentCultureName;
    // Sizes instead of contents: enough to see whether a table was loaded, since one that failed
    // to read shows 0.
    fields["tables"] = {
        {"Price", Dictionary_Price.size()},
        {"TowerData", Dictionary_TowerData.size()},
        {"UnitEnemyData", Dictionary_UnitEnemyData.size()},
        {"StrikeData", Dictionary_StrikeData.size()},
        {"UpgradeTower", Dictionary_UpgradeTower.size()},
        {"Languages", Dictionary_Languages.size()},
        {"Achivements", Dictionary_Achivements.size()},
        {"LeaderBoard", Dictionary_LeaderBoard.size()},
        {"LevelData", Dictionary_LevelData.size()},
        {"UpgradeStatus", Dictionary_UpgradeStatus.size()},
        {"ShowAds", Dictionary_ShowAds.size()},
    };
    int unlocked = 0;
    // Counts only the entries whose value is true; an entry can exist for an achievement that is
    // still locked.
    for (const auto& entry : Dictionary_isAchivementsOpen) unlocked += entry.second ? 1 : 0;
    fields["achivementsOpen"] = unlocked;
    fields["coins"] = GetCoins();
    fields["CloudStatus_UserData"] = static_cast<int>(CloudStatus_UserData);
    fields["CloudStatus_UserDataLevels"] = static_cast<int>(CloudStatus_UserDataLevels);
    fields["isConnected"] = isConnected();
    fields["SoundVolume"] = UserData.SoundVolume;
    fields["MusicVolume"] = UserData.MusicVolume;
    // What the mixer was given, in decibels.
    const AudioMixer* mixer = AudioMixerMaster ? AudioMixerMaster : AudioDevice::Main() ? &AudioDevice::Main()->mixer() : nullptr;
    float decibels = 0;
    // The field is left out when there is no mixer or it does not give the value, so a missing
    // field differs from 0 decibels.
    if (mixer && mixer->GetFloat("soundVolume", decibels)) fields["soundVolumeDecibels"] = decibels;
    if (mixer && mixer->GetFloat("musicVolume", decibels)) fields["musicVolumeDecibels"] = decibels;
    fields["targetFrameRate"] = Application::targetFrameRate();
    fields["FPS"] = FPS;
    fields["FPS_MIN"] = FPS_MIN;
    fields["FPS_MAX"] = FPS_MAX;
    fields["AnalyticsID"] = AnalyticsID;
    fields["PushPlayerID"] = PushPlayerID;
    fields["numberOfAttemptsGetID"] = numberOfAttemptsGetID;
}
