#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/OrderedMap.h"
#include "engine/Component.h"

class RemoteSettingsAnswer;

// The game's remote settings: the analytics switches, the settings version, the rewarded-ad
// limits, the id-poll attempt count, the re-fetch interval and per-level difficulty factors.
// The object survives scene loads; it fetches when created and again at every re-fetch interval
// of real time. Only an answer from the remote server changes a value; until one comes the
// built-in defaults hold.
class RemoteConfigApp : public Component {
public:
    // Which events and user properties go to the two analytics services.
    struct RemoteAnalitycsEventConfig {
        // Sent with every event as "remote_config_version"; empty until a remote answer names it.
        std::string remote_config_version;

        // le_E: send event E to the analytics service; le_engine_E: to the engine's analytics.
        bool le_AchievementUnlocked = false, le_engine_AchievementUnlocked = false;
        bool le_AdAvailable = false, le_engine_AdAvailable = false;
        bool le_AdNotAvailable = false, le_engine_AdNotAvailable = false;
        // Whether the main menu found the placement "video" ready, read from their own names.
        bool le_AutoAdAvailable = false, le_engine_AutoAdAvailable = false;
        bool le_AutoAdNotAvailable = false, le_engine_AutoAdNotAvailable = false;
        bool le_AdStart = false, le_engine_AdStart = false;
        bool le_AdComplete = false, le_engine_AdComplete = false;
        bool le_AdSkip = false, le_engine_AdSkip = false;
        bool le_AdError = false, le_engine_AdError = false;
        bool le_BossDestroyed = false, le_engine_BossDestroyed = false;
        bool le_BossNotDestroyed = false, le_engine_BossNotDestroyed = false;
        bool le_Btn_MoreGames = false, le_engine_Btn_MoreGames = false;
        bool le_Btn_Support = false, le_engine_Btn_Support = false;
        bool le_exception = false, le_engine_exception = false;
        bool le_HackingPrefs = false, le_engine_HackingPrefs = false;
        bool le_LevelBegin = false, le_engine_LevelBegin = false;
        bool le_WaveStart = false, le_engine_WaveStart = false;
        bool le_LevelFail = false, le_engine_LevelFail = false;
        bool le_LevelRestart = false, le_engine_LevelRestart = false;
        bool le_LevelQuit = false, le_engine_LevelQuit = false;
        bool le_LevelComplete = false, le_engine_LevelComplete = false;
        bool le_MenuScene = false, le_engine_MenuScene = false;
        bool le_LevelScene = false, le_engine_LevelScene = false;
        bool le_LoadScene = false, le_engine_LoadScene = false;
        bool le_RateScene = false, le_engine_RateScene = false;
        bool le_PurchasingCoins = false, le_engine_PurchasingCoins = false;
        bool le_PurchasingWeapons = false, le_engine_PurchasingWeapons = false;
        bool le_StoreOpened = false, le_engine_StoreOpened = false;
        bool le_StoreClosed = false, le_engine_StoreClosed = false;
        bool le_CheatCode = false, le_engine_CheatCode = false;

        // up_P: send the user properties of group P.
        bool up_setUserId = false;
        bool up_UserProperties_FirstStart = false;
        bool up_UserProperties_LevelComplete = false;
        bool up_TOTAL_LOSSES = false;
        bool up_TOTAL_PLAYING_TIME_MIN = false;
        bool up_TOTAL_PUSH_COINS = false;
        bool up_TOTAL_COINS = false;
        bool up_TOTAL_ADS_COINS = false;
        bool up_TOTAL_SPEND_COINS = false;
        bool up_gender = false;
        bool up_BirthYear = false;

        // One switch: its key in a remote answer and the field it sets.
        struct Switch {
            const char* key;
            bool RemoteAnalitycsEventConfig::*field;
        };
        // Every switch in the order an answer applies them.
        static const std::vector<Switch>& Switches();
    };

    // Minutes between fetches; an answer may change it, from the next wait on.
    int update_interval_min_remote_config = 720;
    // Rounds of the data manager's device-id poll, less one.
    static inline int number_of_attempts_get_id = 100;
    // "Level 01" to "Level 30" → factor name ("difficultyeasy", ..., or a wave number) → factor
    // of enemy health; an absent factor counts as 1.
    static inline OrderedMap<std::string, OrderedMap<std::string, float>> Dictionary_LevelDifficulty;
    static RemoteAnalitycsEventConfig AnalitycsConfig;

    // The smallest re-fetch interval, in minutes, and the range of a difficulty factor.
    static constexpr int MIN_UPDATE_INTERVAL_MIN = 1;
    static constexpr float MIN_DIFFICULTY_FACTOR = 0.1f;
    static constexpr float MAX_DIFFICULTY_FACTOR = 10.f;
    static constexpr int LEVEL_COUNT = 30;

    void Awake() override;
    void OnDestroy() override;

    // The handler of every answer of the remote-settings client.
    void ApplyRemoteSettings(const RemoteSettingsAnswer& configResponse);
    // The wait before the next fetch, in real seconds.
    float RefetchIntervalSeconds() const;
    // A factor of a level, 1 when it is absent (level set-up reads it).
    static float GetLevelFactor(std::string_view levelName, std::string_view factorName);
    // Puts every static value back to its built-in default (a new run, tests).
    static void ResetToDefaults();

private:
    Routine UpdateConfig();
    void FetchConfig();
    bool handlerRegistered_ = false;
};
