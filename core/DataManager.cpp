#include "core/DataManager.h"

#include <cmath>

#include "core/SteamVersion.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "services/Services.h"

DataManager::DataManager() : timeleft_(updateInterval) {}

DataManager::~DataManager() {
    if (dataManager == this) dataManager = nullptr;
}

const std::string* DataManager::DeviceUniqueIdentifier() {
    static std::string id;
    if (id.empty()) id = Services::Current().Device().DeviceId();
    return &id;
}

void DataManager::Start() {
    dataManager = this;
    try {
        Startup();
    } catch (const std::exception& error) {
        Log::Error(std::string("data manager start-up failed: ") + error.what());
    }
}

void DataManager::Startup() {
    status_ = ManagerStatus::Initializing;

    // ---- culture of date texts and screen settings ----
    InitCurrentCultureName();
    StartupStep("culture");
    InitScreenSettings();
    StartupStep("screen");
    // ---- end of culture and screen ----

    // ---- games service and rewarded ads: the ad client ----
    try {
        AdsInit();
    } catch (const std::exception& error) {
        Log::Warning(std::string("rewarded ads not started: ") + error.what());
    }
    // ---- end of the ad client ----
    StartupStep("ads client");

    // ---- language table, the four data tables (each after its digest check), upgrade tree ----
    LoadTablesAtStartup();
    // ---- end of tables ----
    StartupStep("tables");

    Time::SetTimeScale(1);
    StartupStep("time scale");
    FillAchivementsAndLeaderBoards();
    StartupStep("achievement tables");

    // ---- games service and rewarded ads, before the player records: the cloud uploads of the
    // records, the achievement flags ----
    InitGamesService();
    LoadAchivementsOpen();
    // ---- end of games service and rewarded ads, before the player records ----
    StartupStep("games service");

    // ---- player records: the player's settings, the level progress (merging new levels and
    // difficulties), the upgrade states ----
    LoadUserData();
    LoadUserDataLevels();
    LoadUserDataUpgradeStatus();
    // ---- end of player records ----
    StartupStep("player records");

    // ---- games service and rewarded ads, after the player records: sign-in, the ad slots ----
    if (UserData.GamesService) {
        if (!SteamVersion::isSteamVersion) {
            try {
                SignIn();
            } catch (const std::exception& error) {
                Log::Warning(std::string("games service sign-in not started: ") + error.what());
            }
        }
    } else {
        CloudStatus_UserData = CLOUD_STATUS::UNKNOWN;
        CloudStatus_UserDataLevels = CLOUD_STATUS::UNKNOWN;
    }
    StartupStep(UserData.GamesService ? "sign-in" : "no sign-in");
    LoadAdsData();
    SaveAdsData();
    // ---- end of games service and rewarded ads, after the player records ----
    StartupStep("ad slots");

    // ---- volumes of the player's settings ----
    SetSoundVolume(UserData.SoundVolume);
    SetMusicVolume(UserData.MusicVolume);
    // ---- end of volumes ----
    StartupStep("volumes");

    GameObject::DontDestroyOnLoad(gameObject());
    Application::SetTargetFrameRate(UserData.Enable60FPS ? 60 : 30);
    StartupStep("frame rate");
    status_ = ManagerStatus::Started;
    StartupStep("started");

    if (!SettingsStore::Current().HasKey(EngineDefine::SET_USER_PROPERTIES_FIRST_START)) {
        SetUserPropertiesFirstStart();
        StartupStep("first-start properties");
    }
}

void DataManager::Update() {
    UpdateFrameRateMeter();
}

void DataManager::UpdateFrameRateMeter() {
    float delta = Time::deltaTime();
    // A paused frame has no elapsed time and says nothing about the frame rate.
    if (delta <= 0) return;
    timeleft_ -= delta;
    accum_ += Time::timeScale() / delta;
    ++frames_;
    if (timeleft_ > 0) return;
    float rate = frames_ > 0 ? accum_ / frames_ : 0;
    FPS = std::isfinite(rate) && rate > 0 ? static_cast<int>(rate) : 0;
    if (FPS < FPS_MIN || FPS_MIN == 0) FPS_MIN = FPS;
    if (FPS > FPS_MAX) FPS_MAX = FPS;
    accum_ = 0;
    frames_ = 0;
    timeleft_ = updateInterval;
}
