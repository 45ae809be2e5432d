#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "core/DataManager.h"
#include "core/DictionaryDocument.h"
#include "core/ILevelState.h"
#include "core/Managers.h"
#include "core/RemoteConfigApp.h"
#include "core/SteamVersion.h"
#include "core/UserDataDocument.h"
#include "engine/Culture.h"
#include "engine/DateTime.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "services/Services.h"

namespace {

// The two documents kept as saved games.
enum class Kind { Player, Levels };

const char* What(Kind kind) {
    return kind == Kind::Player ? "player document" : "level progress";
}

const char* Marker(Kind kind) {
    return kind == Kind::Player ? EngineDefine::CLOUD_USERDATA_SUCCESS : EngineDefine::CLOUD_USERDATALEVELS_SUCCESS;
}

CLOUD_STATUS& State(DataManager& dm, Kind kind) {
    return kind == Kind::Player ? dm.CloudStatus_UserData : dm.CloudStatus_UserDataLevels;
}

const std::string& Asset(const DataManager& dm, Kind kind) {
    return kind == Kind::Player ? dm.xmlUserData : dm.xmlUserDataLevels;
}

std::string Name(const DataManager& dm, Kind kind) {
    return DataManager::DocumentKey(Asset(dm, kind));
}

IGamesService& Games() {
    return Services::Current().GamesService();
}

void SetMarker(Kind kind, int value) {
    SettingsStore& store = SettingsStore::Current();
    store.SetInt(Marker(kind), value);
    store.Save();
}

void Fail(DataManager& dm, Kind kind, const std::string& how) {
    State(dm, kind) = CLOUD_STATUS::ERROR;
    Log::Warning("cloud copy of the " + std::string(What(kind)) + " \"" + Name(dm, kind) + "\": " + how);
}

// Today in the short date form of the named culture, or of the invariant culture when that
// culture cannot be made.
std::string ShortDate(const std::string& cultureName) {
    std::optional<Culture> culture = Culture::TryCreate(cultureName);
    return DateTime::Now().ToString("d", culture ? *culture : Culture::Invariant());
}

// The local date and time as a played time: every newer upload carries a longer one, so the
// service's conflict rule (the longest played time wins) keeps the newest upload.
std::chrono::milliseconds PlayedTimeNow() {
    return std::chrono::milliseconds(DateTime::Now().Ticks() / DateTime::TicksPerMillisecond);
}

bool IsUtf8(const std::string& text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t extra;
        std::uint32_t code;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (n - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        // Over-long forms, surrogates and code points past U+10FFFF.
        if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// A stored document starts with its declaration: its root tags stand after the first character.
bool HasDocumentTags(const std::string& text) {
    std::size_t open = text.find("<Dictionary>");
    std::size_t close = text.find("</Dictionary>");
    return open != std::string::npos && open > 0 && close != std::string::npos && close > 0;
}

// A text that differs from a field's text and still reads for the same field.
std::string Different(const std::string& text) {
    bool flag = false;
    if (TryParseBoolInvariant(text, flag)) return flag ? "False" : "True";
    int whole = 0;
    if (TryParseIntInvariant(text, whole)) return ToStringInvariant(whole == INT_MAX ? whole - 1 : whole + 1);
    float real = 0;
    if (TryParseFloatInvariant(text, real)) return ToStringInvariant(real == 0 ? 1.0f : real / 2);
    return text + "_";
}

// Whether a text is a whole player document: every field of the player record is there and
// reads. The record reader passes over what it cannot take, so the document is applied to two
// records that differ in every field; they come out equal only when it set every one of them.
bool ReadsAsPlayerDocument(const std::string& text, std::string& why) {
    UserDataDocument::Entries entries;
    try {
        entries = DictionaryDocument::Read<std::string, std::string>(text);
    } catch (const std::exception& error) {
        why = std::string("does not read as a player document: ") + error.what();
        return false;
    }
    UserDataList first;
    UserDataDocument::Entries opposite;
    for (const auto& [key, value] : UserDataDocument::ToEntries(first)) opposite.Add(key, Different(value));
    UserDataList second;
    UserDataDocument::Apply(opposite, second);

    UserDataDocument::Apply(entries, first);
    UserDataDocument::Apply(entries, second);
    UserDataDocument::Entries a = UserDataDocument::ToEntries(first);
    UserDataDocument::Entries b = UserDataDocument::ToEntries(second);
    for (const auto& [key, value] : a) {
        if (b.at(key) == value) continue;
        why = entries.Contains(key) ? "the value of \"" + key + "\" does not read" : "it has no \"" + key + "\"";
        return false;
    }
    return true;
}

bool ReadsAsLevelProgress(const std::string& text, std::string& why) {
    try {
        SerializableDictionary<std::string, LevelData> levels = DictionaryDocument::Read<std::string, LevelData>(text);
        // A progress without levels would only make way for the first-start list: the player's
        // progress would be lost.
        if (levels.empty()) {
            why = "holds no level";
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        why = std::string("does not read as a level progress: ") + error.what();
        return false;
    }
}

void Upload(DataManager& dm, Kind kind) {
    if (!dm.isConnected()) {
        // Nothing was tried, so the marker stays as it was: a later sign-in may still restore
        // this document from the cloud.
        State(dm, kind) = CLOUD_STATUS::ERROR;
        return;
    }
    SetMarker(kind, -1);
    State(dm, kind) = CLOUD_STATUS::PROCESS_SAVE;
    Ref<DataManager> self(&dm);
    Games().OpenSavedGame(Name(dm, kind), [self, kind](bool opened, const SavedGame& game) {
        DataManager* owner = self.Get();
        if (!owner) return;
        if (!opened) return Fail(*owner, kind, "upload failed: the saved game cannot be opened");
        SavedGameUpdate update;
        std::vector<std::uint8_t> bytes;
        try {
            update.description = ShortDate(owner->CurrentCultureName);
            const std::string name = Name(*owner, kind);
            std::string firstStart = Resources::LoadText(Asset(*owner, kind)).value_or(std::string());
            bool stored = owner->CheckPrefs(name);
            std::string text = owner->LoadPrefs(name, firstStart);
            // A stored document that failed its digest check has been put aside; the first-start
            // document in its place must not overwrite the player's cloud copy.
            if (stored && !owner->CheckPrefs(name))
                return Fail(*owner, kind, "upload refused: the stored document failed its digest check");
            bytes.assign(text.begin(), text.end());
            update.playedTime = PlayedTimeNow();
        } catch (const std::exception& error) {
            return Fail(*owner, kind, std::string("upload failed: ") + error.what());
        }
        Games().CommitSavedGame(game, std::move(bytes), update, [self, kind](bool committed) {
            DataManager* dm = self.Get();
            if (!dm) return;
            // A failed commit leaves the marker at -1.
            if (!committed) return Fail(*dm, kind, "upload failed: the saved game cannot be written");
            State(*dm, kind) = CLOUD_STATUS::SUCCESS_SAVE;
            SetMarker(kind, 1);
        });
    });
}

// Makes a downloaded document that passed every check the local one.
void Restore(DataManager& dm, Kind kind, const std::string& text) {
    if (kind == Kind::Player) {
        if (!dm.LoadUserData(text)) return Fail(dm, kind, "download refused: it does not read");
        dm.ModifyUserData = true;
        dm.SaveUserData(false);
    } else {
        if (!dm.LoadUserDataLevels(text)) return Fail(dm, kind, "download refused: it does not read");
        dm.ModifyUserDataLevels = true;
        // Levels of a newer game that the cloud copy lacks; that merge saves when it adds any.
        if (!dm.AddNewLevel(false)) dm.SaveUserDataLevels(false);
    }
    State(dm, kind) = CLOUD_STATUS::SUCCESS_READ;
    SetMarker(kind, 1);
}

void Download(DataManager& dm, Kind kind) {
    if (!dm.isConnected()) {
        State(dm, kind) = CLOUD_STATUS::ERROR;
        return;
    }
    State(dm, kind) = CLOUD_STATUS::PROCESS_READ;
    Ref<DataManager> self(&dm);
    Games().OpenSavedGame(Name(dm, kind), [self, kind](bool opened, const SavedGame& game) {
        DataManager* owner = self.Get();
        if (!owner) return;
        if (!opened) return Fail(*owner, kind, "download failed: the saved game cannot be opened");
        Games().ReadSavedGame(game, [self, kind](bool read, const std::vector<std::uint8_t>& bytes) {
            DataManager* dm = self.Get();
            if (!dm) return;
            if (!read) return Fail(*dm, kind, "download failed: the saved game cannot be read");
            if (bytes.empty()) {
                State(*dm, kind) = CLOUD_STATUS::ERROR;
                Log::Info("cloud copy of the " + std::string(What(kind)) + " \"" + Name(*dm, kind) +
                          "\": the cloud holds none yet");
                return;
            }
            std::string text(bytes.begin(), bytes.end());
            std::string why;
            if (!IsUtf8(text))
                why = "it is not UTF-8 text";
            else if (!HasDocumentTags(text))
                why = "it is not a stored document";
            else if (kind == Kind::Player)
                ReadsAsPlayerDocument(text, why);
            else
                ReadsAsLevelProgress(text, why);
            if (!why.empty()) return Fail(*dm, kind, "download refused, the local copy is kept: " + why);
            Restore(*dm, kind, text);
        });
    });
}

// The analytics event and the device's flag of an achievement the service has unlocked. Outside
// a level nothing is reported and no flag is set.
void ReportUnlocked(DataManager& dm, const std::string& achivementsId) {
    SettingsStore& store = SettingsStore::Current();
    const std::string flag = EngineDefine::ACHIVEMENTS_PREFIX + achivementsId;
    // Reported once per device: replaying a level unlocks nothing new.
    if (store.GetInt(flag) == 1) return;

    AnalyticsProperties properties = AnalyticsProperties::object();
    std::string difficulty;
    int levelNumber = 0;
    float levelStartTime = 0;
    try {
        const ILevelState* level = Managers::levelState.Get();
        if (!level) return;
        levelNumber = dm.GetLevelNumber(level->LevelName());
        difficulty = dm.UserData.SelectedDifficulty;
        const std::string n = ToStringInvariant(levelNumber);
        properties["Level number"] = levelNumber;
        properties["Difficulty"] = difficulty;
        properties["AchivementsId"] = achivementsId;
        properties["Total money"] = level->Money();
        properties["Total coins"] = dm.GetCoins();
        // The last wave played: at a victory the wave counter has already passed the last wave.
        const int wave = level->WaveCount() > 0 ? std::min(level->Wave(), level->WaveCount()) : level->Wave();
        properties["Attempts WaveStart"] = store.GetInt(FormatInvariant("WaveStart {0} Level {1}", wave, levelNumber));
        properties["Attempts_LevelStart"] = store.GetInt("StartGame Level " + n);
        properties["Attempts_LevelFail"] = store.GetInt("GameOver Level " + n);
        properties["Attempts_RestartLevel"] = store.GetInt("Restart Level " + n);
        properties["Attempts_LevelQuit"] = store.GetInt("Restart Level " + n);
        properties["Attempts_LevelExit"] = store.GetInt("Exit Level " + n);
        properties["Attempts_LevelComplete"] = store.GetInt("GameVictory Level " + n);
        properties["remote_config_version"] = RemoteConfigApp::AnalitycsConfig.remote_config_version;
        properties["Version"] = Services::Current().Device().Facts().applicationVersion;
        levelStartTime = level->StartRealTime();
    } catch (const std::exception& error) {
        Log::Warning("achievement \"" + achivementsId + "\": not reported: " + error.what());
        return;
    }

    try {
        double seconds = Time::realtimeSinceStartup() - static_cast<double>(levelStartTime);
        properties["Duration"] = static_cast<float>(std::nearbyint(seconds));
        properties["AchivementsId - Level " + ToStringInvariant(levelNumber) + " (" + difficulty + ")"] = achivementsId;
        const RemoteConfigApp::RemoteAnalitycsEventConfig& config = RemoteConfigApp::AnalitycsConfig;
        if (config.le_AchievementUnlocked) Services::Current().Analytics().LogEvent("AchievementUnlocked", properties);
        if (config.le_engine_AchievementUnlocked)
            Services::Current().EngineAnalytics().LogEvent("AchievementUnlocked", properties);
        store.SetInt(flag, 1);
        store.Save();
    } catch (const std::exception& error) {
        Log::Warning("achievement \"" + achivementsId + "\": report incomplete: " + error.what());
    }
}

}  // namespace

void DataManager::InitGamesService() {
    // An upload given before start-up (a tool, a test) is kept.
    if (!SaveUserDataToCloud) SaveUserDataToCloud = [this] { Upload(*this, Kind::Player); };
    if (!SaveUserDataLevelsToCloud) SaveUserDataLevelsToCloud = [this] { Upload(*this, Kind::Levels); };
}

void DataManager::LoadAchivementsOpen() {
    SettingsStore& store = SettingsStore::Current();
    for (const auto& [name, id] : Dictionary_Achivements)
        Dictionary_isAchivementsOpen[name] = store.GetInt(EngineDefine::ACHIVEMENTS_PREFIX + id) == 1;
}

bool DataManager::isConnected() const {
    if (SteamVersion::isSteamVersion) return false;
    IGamesService& games = Games();
    return games.HasLocalUser() && games.IsSignedIn();
}

void DataManager::SignIn() {
    IGamesService& games = Games();
    if (SteamVersion::isSteamVersion || isConnected() || !games.HasLocalUser()) return;
    CloudStatus_UserData = CLOUD_STATUS::CONNECT;
    CloudStatus_UserDataLevels = CLOUD_STATUS::CONNECT;
    Ref<DataManager> self(this);
    games.SignIn([self](bool signedIn) {
        DataManager* dm = self.Get();
        if (!dm) return;
        if (!signedIn) {
            dm->CloudStatus_UserData = CLOUD_STATUS::ERROR;
            dm->CloudStatus_UserDataLevels = CLOUD_STATUS::ERROR;
            Log::Warning("Failed to sign in with the games service.");
            return;
        }
        // A document this device has uploaded or restored once is never downloaded again; its
        // state stays CONNECT until an upload changes it.
        SettingsStore& store = SettingsStore::Current();
        if (!store.HasKey(EngineDefine::CLOUD_USERDATA_SUCCESS)) dm->LoadUserDataFromCloud();
        if (!store.HasKey(EngineDefine::CLOUD_USERDATALEVELS_SUCCESS)) dm->LoadUserDataLevelsFromCloud();
    });
}

void DataManager::SignOut() {
    CloudStatus_UserData = CLOUD_STATUS::UNKNOWN;
    CloudStatus_UserDataLevels = CLOUD_STATUS::UNKNOWN;
    if (isConnected()) Games().SignOut();
}

void DataManager::LoadUserDataFromCloud() {
    Download(*this, Kind::Player);
}

void DataManager::LoadUserDataLevelsFromCloud() {
    Download(*this, Kind::Levels);
}

void DataManager::DM_SubmitScore(const std::string& leaderboardId, int score) {
    if (leaderboardId.empty() || !isConnected()) return;
    try {
        Games().SubmitScore(leaderboardId, static_cast<std::int64_t>(score), {});
    } catch (const std::exception& error) {
        Log::Warning("leaderboard \"" + leaderboardId + "\": score not submitted: " + error.what());
    }
}

void DataManager::DM_UnlockAchivements(const std::string& achivementsId) {
    DM_UnlockAchivements(achivementsId, 100.0f);
}

void DataManager::DM_UnlockAchivements(const std::string& achivementsId, float percent) {
    if (achivementsId.empty() || !isConnected()) return;
    try {
        Ref<DataManager> self(this);
        Games().ReportAchievementProgress(achivementsId, percent, [self, achivementsId, percent](bool accepted) {
            DataManager* dm = self.Get();
            // Progress short of full is accepted, yet unlocks nothing.
            if (!dm || !accepted || !(percent >= 100.0f)) return;
            ReportUnlocked(*dm, achivementsId);
        });
    } catch (const std::exception& error) {
        Log::Warning("achievement \"" + achivementsId + "\": progress not reported: " + error.what());
    }
}

void DataManager::DM_ShowLeaderboard(const std::string& leaderboardId) {
    if (leaderboardId.empty() || !isConnected()) return;
    try {
        Games().ShowLeaderboard(leaderboardId);
    } catch (const std::exception& error) {
        Log::Warning("leaderboard \"" + leaderboardId + "\" not shown: " + error.what());
    }
}

void DataManager::DM_ShowLeaderboard() {
    if (!isConnected()) return;
    try {
        Games().ShowAllLeaderboards();
    } catch (const std::exception& error) {
        Log::Warning(std::string("leaderboards not shown: ") + error.what());
    }
}

void DataManager::DM_ShowAchievements() {
    if (!isConnected()) return;
    try {
        Games().ShowAchievements();
    } catch (const std::exception& error) {
        Log::Warning(std::string("achievements not shown: ") + error.what());
    }
}
