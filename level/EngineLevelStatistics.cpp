// What a level's ending leaves behind: counters in the settings store, one analytics event per
// kind of ending, user properties and, in the developer mode, an action-log entry.
#include <cmath>
#include <string>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "core/RemoteConfigApp.h"
#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "level/EngineLevel.h"
#include "level/LevelReport.h"
#include "services/Services.h"

namespace {

// Records how a level ended: a defeat, restart or quit in one call, a victory in two. Each ending
// opens an entry in LevelReport, raises its counters, adds the playing time, sends an event and
// user properties, and finally saves the settings store. The counters come before the event
// because the event carries the new number of attempts. For a victory, StartVictoryStatistics
// opens the entry and collects the player's settings, and FinishVictoryStatistics completes that
// same entry through Last(), so no other ending may begin between the two.
const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// The level number of a level key (0 without a data manager).
int LevelNumber(const std::string& levelName) {
    DataManager* dm = Managers::dataManager.Get();
    return dm ? dm->GetLevelNumber(levelName) : 0;
}

}  // namespace

// A key not stored yet counts as 0, so the first call returns 1. The value is set but not saved;
// the ending's closing Save() covers its counters together.
int EngineLevel::RaiseCounter(const std::string& key) {
    SettingsStore& store = SettingsStore::Current();
    int value = store.GetInt(key, 0) + 1;
    store.SetInt(key, value);
    LevelReport::Current().AddCounter(key, value);
    return value;
}

// 150 seconds are 2.5 minutes and give 2, 210 seconds are 3.5 and give 4, and 20 seconds give 0.
int EngineLevel::PlayingMinutes(double seconds) {
    // Halves go to the even neighbour (the default rounding of nearbyint).
    return static_cast<int>(std::nearbyint(seconds / 60.0));
}

// Adds the whole time since the level was loaded, so it may run once per ending; a second call
// would count the same minutes again. Rounding happens before adding, so many very short plays can
// leave the total unchanged.
int EngineLevel::AddPlayingTime() {
    SettingsStore& store = SettingsStore::Current();
    int minutes = PlayingMinutes(Time::timeSinceLevelLoad());
    int value = store.GetInt(EngineDefine::TOTAL_PLAYING_TIME_MIN, 0) + minutes;
    store.SetInt(EngineDefine::TOTAL_PLAYING_TIME_MIN, value);
    LevelReport::Current().AddCounter(EngineDefine::TOTAL_PLAYING_TIME_MIN, value);
    return value;
}

// The prefix "Level ", number 3 and difficulty "Hard" give "Level 3 (Hard)". The data manager's
// difficulty goes before the level's own, which serves when there is no manager.
std::string EngineLevel::LevelPropertyName(const std::string& prefix, int levelNumber) const {
    DataManager* dm = Managers::dataManager.Get();
    const std::string& difficulty = dm ? dm->UserData.SelectedDifficulty : SelectedDifficulty;
    return prefix + std::to_string(levelNumber) + " (" + difficulty + ")";
}

// Works on the award as stored text. A value other than "1", "2" or "3", the empty one included,
// comes back unchanged.
std::string EngineLevel::AwardWord(const std::string& award) {
    if (award == "3") return "Gold";
    if (award == "2") return "Silver";
    if (award == "1") return "Blood";
    return award;
}

// Builds the properties shared by the four endings' events. Without a data manager the level
// number and the coins are 0 and the difficulty is the level's own, so an event can still be sent.
AnalyticsProperties EngineLevel::LevelEventProperties(int attempts, bool withGamePlayTime) const {
    DataManager* dm = Managers::dataManager.Get();
    const auto& config = RemoteConfigApp::AnalitycsConfig;
    AnalyticsProperties p = AnalyticsProperties::object();
    p["Level number"] = dm ? dm->GetLevelNumber(dm->UserData.CurrentLevelName) : 0;
    p["Difficulty"] = dm ? dm->UserData.SelectedDifficulty : SelectedDifficulty;
    p["Wave"] = CurrentWave;
    p["LoadLevel"] = dm && dm->isContinueLoadLevel;
    p["Health"] = GetHealth();
    p[EngineDefine::TOTAL_MONEY] = GetMoney();
    p[EngineDefine::TOTAL_COINS] = dm ? dm->GetCoins() : 0;
    p["Attempts"] = attempts;
    if (withGamePlayTime) p["GamePlayTime"] = FormatCurrent("{0:0}", GamePlayTime);
    // Measured on the real-time clock and rounded to whole seconds, so a stopped or doubled time
    // scale does not alter it.
    p["Duration"] = static_cast<float>(std::nearbyint(Time::realtimeSinceStartup() - LevelStartTime));
    p["remote_config_version"] = config.remote_config_version;
    p["Version"] = Application::version();
    return p;
}

// The two receivers are switched separately, so an event may go to both, one or neither. The
// report notes an event per receiver and only where it was handed over; without services nothing
// is sent or noted.
void EngineLevel::SendLevelEvent(const std::string& name, const AnalyticsProperties& properties, bool toFirst,
                                 bool toEngine) {
    if (!Services::HasCurrent()) return;
    if (toFirst) {
        Services::Current().Analytics().LogEvent(name, properties);
        LevelReport::Current().AddEvent("analytics", name, properties);
    }
    if (toEngine) {
        Services::Current().EngineAnalytics().LogEvent(name, properties);
        LevelReport::Current().AddEvent("engine", name, properties);
    }
}

void EngineLevel::SendUserProperties(const AnalyticsProperties& properties, bool toFirst) {
    if (!toFirst || !Services::HasCurrent()) return;
    Services::Current().Analytics().SetUserProperties(properties);
    LevelReport::Current().AddUserProperties(properties);
}

// Without a data manager both halves of the victory do nothing, so FinishVictoryStatistics cannot
// write into the entry of an earlier ending.
void EngineLevel::StartVictoryStatistics() {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm) return;
    const UserDataList& u = dm->UserData;
    LevelReport::Current().BeginEnding("victory", CurrentLevelName, SelectedDifficulty);
    std::string language = SettingsStore::Current().GetString(DataManagerDefine::STR_LANGUAGE_SELECTED, "English");
    // The four effects are reported as one property: a single one switched off makes it "Off".
    bool effects = u.EnableExplosion && u.EnableLeaves && u.EnableSmoke && u.EnableWater;
    // Starts from an empty object, so nothing of an earlier victory is carried along. The wins and
    // minutes are added in FinishVictoryStatistics, once they have been counted.
    victoryUserProperties = AnalyticsProperties::object();
    victoryUserProperties["DamageLog"] = TrueFalse(u.DamageLog);
    victoryUserProperties["DisplayFPS"] = TrueFalse(u.DisplayFPS);
    victoryUserProperties["FPS"] = Application::targetFrameRate();
    victoryUserProperties["GameSpeed"] = u.GameSpeed;
    victoryUserProperties["MaxScale"] = TrueFalse(u.MaxScale);
    victoryUserProperties["MusicVolume"] = u.MusicVolume;
    victoryUserProperties["SoundVolume"] = u.SoundVolume;
    victoryUserProperties["SelectedDifficulty"] = u.SelectedDifficulty;
    victoryUserProperties["TreesAlpha"] = u.TreesAlpha;
    victoryUserProperties["Language"] = language;
    victoryUserProperties["GraphicEffects"] = effects ? "On" : "Off";
    victoryUserProperties[EngineDefine::TOTAL_COINS] = dm->GetCoins();
}

void EngineLevel::FinishVictoryStatistics() {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm) return;
    const auto& config = RemoteConfigApp::AnalitycsConfig;
    // Relies on levelEndRecord being filled by now: the recorded flag, the award and the next
    // level are copied from it below.
    nlohmann::ordered_json& entry = LevelReport::Current().Last();
    entry["scores"] = scores;
    entry["health"] = GetHealth();
    entry["HealthSpent"] = HealthSpent;
    entry["GamePlayTime"] = GamePlayTime;
    entry["recorded"] = levelEndRecord.recorded;
    entry["award"] = levelEndRecord.award;
    // If the level or the difficulty is not in the stored data, the entry simply has no record
    // part.
    if (const LevelData* level = dm->Dictionary_LevelData.Find(CurrentLevelName))
        if (const DifficultyData* d = level->Dictionary_DifficultyData.Find(SelectedDifficulty)) {
            nlohmann::ordered_json record = nlohmann::ordered_json::object();
            for (const auto& [key, value] : d->Dictionary_Data) record[key] = value;
            entry["record"] = record;
            entry["isDisplay"] = d->isDisplay;
        }
    if (!levelEndRecord.nextLevel.empty()) {
        const LevelData* next = dm->Dictionary_LevelData.Find(levelEndRecord.nextLevel);
        // A next level that is unknown or has no status is written with an empty status, so the
        // field is present whenever a next level is named.
        entry["nextLevel"] = {{"name", levelEndRecord.nextLevel}, {"Status", next ? next->Status.value_or("") : ""}};
    }
    entry["highScore"] = hud.label_Info_Wave ? hud.label_Info_Wave->text : "";

    int n = LevelNumber(dm->UserData.CurrentLevelName);
    int attempts = RaiseCounter("GameVictory Level " + std::to_string(n));
    int wins = RaiseCounter(EngineDefine::TOTAL_WINS);
    int minutes = AddPlayingTime();
    SendLevelEvent("LevelComplete", LevelEventProperties(attempts, true), config.le_LevelComplete,
                   config.le_engine_LevelComplete);
    victoryUserProperties[EngineDefine::TOTAL_WINS] = wins;
    victoryUserProperties[EngineDefine::TOTAL_PLAYING_TIME_MIN] = minutes;
    SendUserProperties(victoryUserProperties, config.up_UserProperties_LevelComplete);
    // The log line needs both the player's setting and a started level. It comes after the sending
    // and does not affect it.
    if (dm->UserData.GameLog && status_ == ManagerStatus::Started)
        ToGameLog("victory", FormatCurrent("money = {0}; health = {1}; coins = {2};", GetMoney(), GetHealth(),
                                           dm->GetCoins()));
    SettingsStore::Current().Save();
}

// Unlike the victory this also runs without a data manager: the level number is then 0, the
// counter key becomes "GameOver Level 0", and just the log line is left out.
void EngineLevel::GameOverStatistics() {
    DataManager* dm = Managers::dataManager.Get();
    const auto& config = RemoteConfigApp::AnalitycsConfig;
    nlohmann::ordered_json& entry = LevelReport::Current().BeginEnding("defeat", CurrentLevelName, SelectedDifficulty);
    entry["scores"] = scores;
    entry["wave"] = CurrentWave;
    entry["HealthSpent"] = HealthSpent;
    int n = LevelNumber(CurrentLevelName);
    int attempts = RaiseCounter("GameOver Level " + std::to_string(n));
    int losses = RaiseCounter(EngineDefine::TOTAL_LOSSES);
    int minutes = AddPlayingTime();
    // The false leaves GamePlayTime out of the event; of the four endings only the victory sends
    // it.
    SendLevelEvent("LevelFail", LevelEventProperties(attempts, false), config.le_LevelFail, config.le_engine_LevelFail);
    SendUserProperties({{EngineDefine::TOTAL_LOSSES, losses}}, config.up_TOTAL_LOSSES);
    SendUserProperties({{EngineDefine::TOTAL_PLAYING_TIME_MIN, minutes}}, config.up_TOTAL_PLAYING_TIME_MIN);
    if (dm && dm->UserData.GameLog && status_ == ManagerStatus::Started)
        ToGameLog("gameover", FormatCurrent("wave = {0}; money = {1}; coins = {2};", CurrentWave, GetMoney(),
                                            dm->GetCoins()));
    SettingsStore::Current().Save();
}

// Counts neither as a win nor as a loss: just the level's own restart counter and the playing time
// go up.
void EngineLevel::RestartStatistics() {
    const auto& config = RemoteConfigApp::AnalitycsConfig;
    LevelReport::Current().BeginEnding("restart", CurrentLevelName, SelectedDifficulty)["wave"] = CurrentWave;
    int attempts = RaiseCounter("Restart Level " + std::to_string(LevelNumber(CurrentLevelName)));
    int minutes = AddPlayingTime();
    SendLevelEvent("LevelRestart", LevelEventProperties(attempts, false), config.le_LevelRestart,
                   config.le_engine_LevelRestart);
    SendUserProperties({{EngineDefine::TOTAL_PLAYING_TIME_MIN, minutes}}, config.up_TOTAL_PLAYING_TIME_MIN);
    SettingsStore::Current().Save();
}

// Follows the restart's steps under its own counter key, "Exit Level " with the level number, so
// quits and restarts of a level are counted apart.
void EngineLevel::QuitStatistics() {
    const auto& config = RemoteConfigApp::AnalitycsConfig;
    LevelReport::Current().BeginEnding("quit", CurrentLevelName, SelectedDifficulty)["wave"] = CurrentWave;
    int attempts = RaiseCounter("Exit Level " + std::to_string(LevelNumber(CurrentLevelName)));
    int minutes = AddPlayingTime();
    SendLevelEvent("LevelQuit", LevelEventProperties(attempts, false), config.le_LevelQuit, config.le_engine_LevelQuit);
    SendUserProperties({{EngineDefine::TOTAL_PLAYING_TIME_MIN, minutes}}, config.up_TOTAL_PLAYING_TIME_MIN);
    SettingsStore::Current().Save();
}
