/*
 * Fetches remote settings, applies them to values that other code reads, and fetches again after a
 * wait. Awake fills the level table, registers the answer handler and makes the first fetch, then
 * UpdateConfig repeats it; answers come back through ApplyRemoteSettings, not from FetchConfig.
 * The level table, the analytics switches and the ad limits are static, so they outlive the
 * component, and GetLevelFactor needs no instance. A filled level table also marks that a
 * component has taken charge, so ResetToDefaults must empty it before a new Awake can do its work.
 */
#include "core/RemoteConfigApp.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "engine/DocumentLimits.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "services/RemoteSettingsAnswer.h"
#include "services/Services.h"

namespace {

using Config = RemoteConfigApp::RemoteAnalitycsEventConfig;

// A factor as a remote answer gives it: an unsigned decimal (a number, or a text in the plain
// form); 1 when it is anything else.
float ReadFactor(const nlohmann::ordered_json& value) {
    float factor = 0;
    if (value.is_number_unsigned()) {
        factor = static_cast<float>(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        // The JSON parser stores whole numbers without a minus sign as unsigned, so a parsed value
        // that gets here is normally negative: -3 counts as 1.
        auto n = value.get<std::int64_t>();
        if (n < 0) return 1;
        factor = static_cast<float>(n);
    } else if (value.is_number_float()) {
        double d = value.get<double>();
        // The sign bit also catches -0.0, which a test for d < 0 would let through.
        if (std::signbit(d)) return 1;
        factor = static_cast<float>(d);
    } else if (value.is_string()) {
        // A text that does not parse gives 1, whatever the failed call left in factor.
        if (!DataManager::TryParsePlainNumber(value.get<std::string>(), factor)) return 1;
    } else {
        return 1;
    }
    return factor;
}

}  // namespace

RemoteConfigApp::RemoteAnalitycsEventConfig RemoteConfigApp::AnalitycsConfig;

// TD_EVENT_SWITCHES(AdStart) expands to the pairs "le_AdStart" with le_AdStart and
// "le_engine_AdStart" with le_engine_AdStart, so key and field cannot drift apart. An event whose
// key differs from its field name has to be written out by hand.
#define TD_EVENT_SWITCHES(E) {"le_" #E, &Config::le_##E}, {"le_engine_" #E, &Config::le_engine_##E}

// The table is built once, on the first call. It holds pointers to members rather than to one
// object's fields, so it stays valid when AnalitycsConfig is replaced as a whole.
const std::vector<Config::Switch>& Config::Switches() {
    static const std::vector<Switch> switches = {
        TD_EVENT_SWITCHES(AchievementUnlocked),
        // The analytics service names these two events with a trailing underscore.
        {"le_AdAvailable_", &Config::le_AdAvailable}, {"le_engine_AdAvailable", &Config::le_engine_AdAvailable},
        {"le_AdNotAvailable_", &Config::le_AdNotAvailable}, {"le_engine_AdNotAvailable", &Config::le_engine_AdNotAvailable},
        TD_EVENT_SWITCHES(AutoAdAvailable),
        TD_EVENT_SWITCHES(AutoAdNotAvailable),
        TD_EVENT_SWITCHES(AdStart),
        TD_EVENT_SWITCHES(AdComplete),
        TD_EVENT_SWITCHES(AdSkip),
        TD_EVENT_SWITCHES(AdError),
        TD_EVENT_SWITCHES(BossDestroyed),
        TD_EVENT_SWITCHES(BossNotDestroyed),
        TD_EVENT_SWITCHES(Btn_MoreGames),
        TD_EVENT_SWITCHES(Btn_Support),
        TD_EVENT_SWITCHES(exception),
        TD_EVENT_SWITCHES(HackingPrefs),
        TD_EVENT_SWITCHES(LevelBegin),
        TD_EVENT_SWITCHES(WaveStart),
        TD_EVENT_SWITCHES(LevelFail),
        TD_EVENT_SWITCHES(LevelRestart),
        TD_EVENT_SWITCHES(LevelQuit),
        TD_EVENT_SWITCHES(LevelComplete),
        TD_EVENT_SWITCHES(MenuScene),
        TD_EVENT_SWITCHES(LevelScene),
        TD_EVENT_SWITCHES(LoadScene),
        TD_EVENT_SWITCHES(RateScene),
        TD_EVENT_SWITCHES(PurchasingCoins),
        TD_EVENT_SWITCHES(PurchasingWeapons),
        TD_EVENT_SWITCHES(StoreOpened),
        TD_EVENT_SWITCHES(StoreClosed),
        TD_EVENT_SWITCHES(CheatCode),
        {"up_setUserId", &Config::up_setUserId},
        {"up_UserProperties_FirstStart", &Config::up_UserProperties_FirstStart},
        {"up_UserProperties_LevelComplete", &Config::up_UserProperties_LevelComplete},
        {"up_TOTAL_LOSSES", &Config::up_TOTAL_LOSSES},
        {"up_TOTAL_PLAYING_TIME_MIN", &Config::up_TOTAL_PLAYING_TIME_MIN},
        {"up_TOTAL_PUSH_COINS", &Config::up_TOTAL_PUSH_COINS},
        {"up_TOTAL_COINS", &Config::up_TOTAL_COINS},
        {"up_TOTAL_ADS_COINS", &Config::up_TOTAL_ADS_COINS},
        {"up_TOTAL_SPEND_COINS", &Config::up_TOTAL_SPEND_COINS},
        {"up_gender", &Config::up_gender},
        {"up_BirthYear", &Config::up_BirthYear},
    };
    return switches;
}

#undef TD_EVENT_SWITCHES

void RemoteConfigApp::Awake() {
    // A second remote-settings object (its scene entered again) leaves the first one in charge.
    if (!Dictionary_LevelDifficulty.empty()) return;
    // The names are zero-padded, "Level 01" to "Level 30". They must exist before an answer
    // arrives, because ApplyRemoteSettings looks only for levels already in the table.
    for (int level = 1; level <= LEVEL_COUNT; ++level)
        Dictionary_LevelDifficulty.Add(FormatInvariant("Level {0:00}", level), {});

    IRemoteSettings& remote = Services::Current().RemoteSettings();
    // The handler holds a Ref instead of a bare pointer, so an answer that finds the component
    // gone is dropped.
    remote.SetAnswerHandler([self = Ref<RemoteConfigApp>(this)](const RemoteSettingsAnswer& answer) {
        if (RemoteConfigApp* app = self.Get()) app->ApplyRemoteSettings(answer);
    });
    // Set only by the component that registered the handler. A duplicate returned earlier and
    // keeps false, so destroying it does not remove the first one's handler.
    handlerRegistered_ = true;
    if (const std::string* id = DataManager::DeviceUniqueIdentifier()) remote.SetCustomUserId(*id);
    // Comes after the handler and the user id are set, so that this first request already has
    // both.
    FetchConfig();
    GameObject::DontDestroyOnLoad(gameObject());
    StartRoutine(UpdateConfig());
}

// Services may be gone before the component at shutdown, hence the check for a current one.
void RemoteConfigApp::OnDestroy() {
    if (handlerRegistered_ && Services::HasCurrent()) Services::Current().RemoteSettings().SetAnswerHandler(nullptr);
    handlerRegistered_ = false;
}

// The attributes sent are fixed values. Nothing is returned here; the result reaches the handler
// set in Awake.
void RemoteConfigApp::FetchConfig() {
    nlohmann::ordered_json user = {{"expansionFlag", false}};
    nlohmann::ordered_json app = {{"level", 0}, {"score", 0}, {"appVersion", nullptr}};
    Services::Current().RemoteSettings().Fetch(user, app);
}

// The default of 720 minutes gives 43200 seconds; 0 or a negative setting counts as 1 minute and
// gives 60, so the loop in UpdateConfig cannot spin. The product is taken in float, where a large
// setting does not overflow int.
float RemoteConfigApp::RefetchIntervalSeconds() const {
    return static_cast<float>(std::max(update_interval_min_remote_config, MIN_UPDATE_INTERVAL_MIN)) * 60.f;
}

// Waits before it fetches, because Awake has already made the first request.
Routine RemoteConfigApp::UpdateConfig() {
    while (true) {
        // The interval is read anew before each wait: an answer changes the next wait, not this one.
        co_await Wait::RealSeconds(RefetchIntervalSeconds());
        FetchConfig();
    }
}

// Applies the single settings first, then the switches, then the levels. A key absent from the
// answer leaves its value as it was, so successive answers build on one another.
void RemoteConfigApp::ApplyRemoteSettings(const RemoteSettingsAnswer& configResponse) {
    // Values served from the client's cache or its defaults change nothing.
    if (configResponse.Origin() != RemoteSettingsOrigin::Remote) return;

    if (configResponse.HasKey("update_interval_min_remote_config")) {
        // Stored as received, even when below the minimum; the floor is applied where the wait is
        // computed.
        update_interval_min_remote_config =
            configResponse.GetInt("update_interval_min_remote_config", update_interval_min_remote_config);
        if (update_interval_min_remote_config < MIN_UPDATE_INTERVAL_MIN)
            Log::Warning("remote settings: update_interval_min_remote_config " +
                         std::to_string(update_interval_min_remote_config) + " counts as " +
                         std::to_string(MIN_UPDATE_INTERVAL_MIN) + " minute");
    }
    if (configResponse.HasKey("number_of_attempts_get_id"))
        number_of_attempts_get_id = configResponse.GetInt("number_of_attempts_get_id", number_of_attempts_get_id);
    if (configResponse.HasKey("ad_interval_rewarded_seconds"))
        DataManager::ad_interval_rewarded_seconds =
            configResponse.GetInt("ad_interval_rewarded_seconds", DataManager::ad_interval_rewarded_seconds);
    if (configResponse.HasKey("ad_count_rewarded_shows"))
        DataManager::ad_count_rewarded_shows =
            configResponse.GetInt("ad_count_rewarded_shows", DataManager::ad_count_rewarded_shows);
    if (configResponse.HasKey("remote_config_version"))
        AnalitycsConfig.remote_config_version =
            configResponse.GetString("remote_config_version", AnalitycsConfig.remote_config_version);

    for (const Config::Switch& s : Config::Switches())
        if (configResponse.HasKey(s.key)) AnalitycsConfig.*s.field = configResponse.GetBool(s.key, AnalitycsConfig.*s.field);

    // Walks the table, not the answer, so a level name outside "Level 01" to "Level 30" is
    // ignored.
    for (auto& [levelName, factors] : Dictionary_LevelDifficulty) {
        if (!configResponse.HasKey(levelName)) continue;
        std::string text = configResponse.GetJson(levelName, "{}");
        if (text.empty()) continue;
        std::string refused;
        std::optional<nlohmann::ordered_json> parsed = DocumentLimits::ParseJson(text, refused);
        // A text that fails to parse becomes a JSON null and is caught by the same object test as
        // a number or an array.
        nlohmann::ordered_json object = parsed ? std::move(*parsed) : nlohmann::ordered_json();
        if (!object.is_object()) {
            Log::Warning("remote settings: \"" + levelName + "\" is not a JSON object; it and the levels after it are not read");
            // Everything applied before this point stays, including the factors of earlier levels.
            return;
        }
        for (const auto& [name, value] : object.items()) {
            float factor = ReadFactor(value);
            // A factor of 0 becomes 0.1 and 25 becomes 10. An unreadable value is already 1 by
            // now, so it passes without a warning.
            float clamped = std::clamp(factor, MIN_DIFFICULTY_FACTOR, MAX_DIFFICULTY_FACTOR);
            if (clamped != factor)
                Log::Warning("remote settings: " + levelName + " factor \"" + name + "\" " + ToStringInvariant(factor) +
                             " is taken as " + ToStringInvariant(clamped));
            // Overwrites or adds this one factor; factors the answer does not name keep their
            // earlier values.
            factors[name] = clamped;
        }
    }
}

// An unknown level, an unknown factor and a table not yet filled by Awake all give 1. The lookups
// never add entries.
float RemoteConfigApp::GetLevelFactor(std::string_view levelName, std::string_view factorName) {
    const auto* factors = Dictionary_LevelDifficulty.Find(std::string(levelName));
    if (!factors) return 1;
    const float* factor = factors->Find(std::string(factorName));
    return factor ? *factor : 1.f;
}

// These numbers repeat initial values kept elsewhere, such as the 100 in the class, and must
// change with them. The re-fetch interval belongs to the instance and is not reset.
void RemoteConfigApp::ResetToDefaults() {
    number_of_attempts_get_id = 100;
    Dictionary_LevelDifficulty.clear();
    AnalitycsConfig = RemoteAnalitycsEventConfig{};
    DataManager::ad_interval_rewarded_seconds = 900;
    DataManager::ad_count_rewarded_shows = 2;
}
