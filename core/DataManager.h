#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CloudStatus.h"
#include "core/EngineDefine.h"
#include "core/IGameManager.h"
#include "core/LevelData.h"
#include "core/OrderedMap.h"
#include "core/RegistryEntry.h"
#include "core/SerializableDictionary.h"
#include "core/ShowAdsType.h"
#include "core/UserDataList.h"
#include "engine/Component.h"

struct PushNotification;

// The game's one persistent manager, on the object tagged "DataManager": the data tables, the
// language table, the player's records in the settings store, and the services around them.
// It starts at its first frame and then survives every scene load.
class DataManager : public Component, public IGameManager {
public:
    DataManager();
    ~DataManager() override;

    // ---- manager protocol and start-up ----
    ManagerStatus status() const override { return status_; }
    void Startup() override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // The instance, set at its first frame.
    static inline DataManager* dataManager = nullptr;
    // The device's identifier, or null while it is not known yet.
    static const std::string* DeviceUniqueIdentifier();

    std::string CurrentCultureName = "en-US";

    // Unique-name counters of towers and fireballs, enemies and other projectiles.
    static inline int NumberOfTower = 0;
    static inline int NumberOfUnitEnemy = 0;
    static inline int NumberOfWeapon = 0;

    // The request to continue a level from a saved wave.
    bool isContinueLoadLevel = false;
    int WaveNumberLoadLevel = 0;

    // Build switches.
    static constexpr bool REWRITE_AUTOSAVE_WAVE = true;
    static constexpr bool ULTRA_HD_EXPLOSION = false;
    static constexpr bool IS_INIT_RANDOM_TOWER = false;
    static constexpr bool IS_INIT_RANDOM_WEAPON = false;
    static constexpr bool IS_INIT_RANDOM_UNITENEMY = false;
    static constexpr bool IS_INIT_RANDOM_STRIKE = false;

    // Frame-rate meter.
    int FPS = 0;
    int FPS_MIN = 0;
    int FPS_MAX = 0;
    static inline float updateInterval = 0.5f;

    // ---- player records ----
    UserDataList UserData;
    bool ModifyUserData = false;
    bool ModifyUserDataLevels = false;
    // The level progress in the game's level order: a level's number is its position here.
    SerializableDictionary<std::string, LevelData> Dictionary_LevelData;
    // Per tower or strike kind, the state of each of its upgrades ("UPGRADE_1", ...): "locked",
    // "close" (buyable next) or "open" (bought).
    SerializableDictionary<std::string, SerializableDictionary<std::string, std::string>> Dictionary_UpgradeStatus;
    // The first-start documents, as text assets; each is stored under its name followed by ".xml".
    std::string xmlUserData = "firststart/UserData";
    std::string xmlUserDataLevels = "firststart/UserDataLevels";
    std::string xmlUserDataUpgradeStatus = "firststart/UserDataUpgradeStatus";
    // The uploads of the player document and of the level progress to the games service's cloud
    // copy. The games-service code sets them; until then an upload does nothing.
    std::function<void()> SaveUserDataToCloud;
    std::function<void()> SaveUserDataLevelsToCloud;

    // Loads the player record: the stored document, else the first-start one. A stored document
    // that does not read is kept under its key followed by ".broken" and the first-start one is used.
    void LoadUserData();
    // Reads a player document into the record; false (nothing set) when it is not a player document.
    bool LoadUserData(const std::string& sUserData);
    // Stores the player document when ModifyUserData is set, and uploads it too with isCloud.
    void SaveUserData(bool isCloud);
    void DeleteUserData();
    // Loads the level progress as the player record, then merges new levels and difficulties.
    void LoadUserDataLevels();
    // Reads a level-progress document into Dictionary_LevelData; false (map unchanged) when it does not read.
    bool LoadUserDataLevels(const std::string& sUserDataLevels);
    void SaveUserDataLevels(bool isCloud);
    void DeleteUserDataLevels();
    // Adds at the end the levels of the first-start list that the progress lacks; true (and
    // saved) when there were any.
    bool AddNewLevel(bool isCloud);
    // Adds the difficulties of the first-start list that stored levels lack; true (and saved)
    // when there were any.
    bool AddDifficultyData(bool isCloud);
    void LoadUserDataUpgradeStatus();
    // Stores the upgrade states; throws when they cannot be stored.
    void SaveUserDataUpgradeStatus();
    // The name of a text asset, without its folder and extension ("firststart/UserData" gives "UserData").
    static std::string AssetName(std::string_view asset);
    // The settings-store key of the document of a first-start asset: its name followed by ".xml".
    static std::string DocumentKey(std::string_view asset) { return AssetName(asset) + ".xml"; }

    // ---- data tables and upgrade tree ----

    // ---- language table ----

    // ---- stored documents and digests ----
    // The digest of a text (32 upper-case hexadecimal characters); the global random sequence is
    // left as it was.
    static std::string GenerateHashString(std::string_view strData);
    // The same digest, by the name the table and first-start checks use.
    static std::string GenerateHashStringNoID(std::string_view strData);
    // Stores a text under a key with its digest under the companion key, and saves the store.
    void SavePrefs(const std::string& strName, const std::string& strData);
    // The text stored under a key after its digest check, or strDefault when nothing is stored.
    // A stored text whose digest does not match is reported (HackingPrefs), kept under the key
    // followed by ".broken" and removed, and strDefault is returned. The first-start player
    // document and level list given as strDefault must have their expected digests: when one
    // does not, the install is broken and the game quits (throws "LoadPrefs hash wrong <key>").
    std::string LoadPrefs(const std::string& strName, const std::string& strDefault);
    // Removes a document and its companion, and saves the store.
    void DeletePrefs(const std::string& strName);
    // Whether a document is stored under the key (its companion is not looked at).
    bool CheckPrefs(const std::string& strName) const;
    // Compares a shipped file's text (asset name "Price" or path "tables/Price") with the digest
    // computed from it at build time. True when they match; otherwise the install is broken: the
    // failure is reported, the game is asked to quit and "LoadPrefs hash wrong <name>" is thrown.
    bool CheckExpectedDigest(std::string_view assetName, std::string_view text);
    // Moves a stored document that cannot be used to its key followed by ".broken" (the text
    // kept, the document and its companion removed, the store saved).
    void KeepBrokenPrefs(const std::string& strName, const std::string& text);
    // Sends the analytics event of a digest failure ("HackingPrefs" and the name). The analytics
    // code sets it; until then nothing is sent.
    std::function<void(const std::string& name)> SendHackingPrefsEvent;
    static constexpr const char* BROKEN_SUFFIX = ".broken";

    // ---- scene and music fades, volumes and shared helpers ----

    // ---- games service, cloud copy, achievements and leaderboards ----
    // The state of each player document's cloud copy.
    CLOUD_STATUS CloudStatus_UserData = CLOUD_STATUS::UNKNOWN;
    CLOUD_STATUS CloudStatus_UserDataLevels = CLOUD_STATUS::UNKNOWN;
    // Achievement name -> games-service id, and leaderboard name -> id ("All", "Level 05 hard").
    OrderedMap<std::string, std::string> Dictionary_Achivements;
    OrderedMap<std::string, std::string> Dictionary_LeaderBoard;
    // Achievement name -> unlocked on this device, as the flags stood at start-up.
    OrderedMap<std::string, bool> Dictionary_isAchivementsOpen;

    // What the achievement report reads of the running level.
    struct LevelReport {
        std::string levelName;
        int currentWave = 0;
        int money = 0;
        // Real time since the application started, when the level was set up.
        float levelStartTime = 0;
    };
    // The running level's report; empty, or answering none, outside a level. The level engine
    // sets it while a level runs.
    static inline std::function<std::optional<LevelReport>()> CurrentLevelReport;

    // Connects the savers of the player records to the cloud copy (start-up, before the records
    // load); an upload set before is kept.
    void InitGamesService();
    // Fills Dictionary_isAchivementsOpen from the settings-store flags of Dictionary_Achivements.
    void LoadAchivementsOpen();
    // Signed in to the games service (never in the desktop store edition).
    bool isConnected() const;
    // Signs in; on success, downloads each document that this device has never uploaded or restored.
    void SignIn();
    void SignOut();
    // Downloads one document and, when it reads completely as a document of its kind, makes it the
    // local one; otherwise the state is ERROR and the local data is untouched.
    void LoadUserDataFromCloud();
    void LoadUserDataLevelsFromCloud();
    // Reports an integer score to a leaderboard; nothing when the id is empty or not connected.
    void DM_SubmitScore(const std::string& leaderboardId, int score);
    // Unlocks an achievement (full progress).
    void DM_UnlockAchivements(const std::string& achivementsId);
    // Reports an achievement's progress in percent; full progress unlocks it.
    void DM_UnlockAchivements(const std::string& achivementsId, float percent);
    void DM_ShowLeaderboard(const std::string& leaderboardId);
    void DM_ShowLeaderboard();
    void DM_ShowAchievements();
    // The saved-game names of the two cloud documents.
    std::string CloudNameUserData() const { return DocumentKey(xmlUserData); }
    std::string CloudNameUserDataLevels() const { return DocumentKey(xmlUserDataLevels); }

    // ---- rewarded-ad slots ----
    using RewardedVideoAdsCallBackDelegate = std::function<void(ADS_RESULT)>;
    // Slot key ("ads_c_12", "ads_m_12", "ads_h_12") -> the slot; all three exist after start-up.
    static inline SerializableDictionary<std::string, ShowAdsType> Dictionary_ShowAds;
    // The free-coins slot's limit: shows per window of seconds (remote settings may change them).
    static inline int ad_interval_rewarded_seconds = 900;
    static inline int ad_count_rewarded_shows = 2;
    // The ad client's game id.
    static constexpr const char* ADS_GAME_ID = "5208413";

    // Starts the rewarded-video ad client.
    void AdsInit();
    // Reads the stored slots and makes sure the three slots exist with their limits.
    void LoadAdsData();
    void SaveAdsData();
    // Whether the offer of a slot may be shown now with that ad placement. Throws for an unknown slot.
    bool isShowAdsVideo(const std::string& strAds, const std::string& showAdsType);
    // The same without asking whether an ad is ready: false only for a spent window (or no client).
    bool CheckTimeOutAdsVideo(const std::string& strAds, const std::string& showAdsType);
    // Counts and shows one ad. rewardedAction hears Finished or Skipped, or Error when the ad could
    // not be shown (then at once when it could not start), and a failed show is not counted.
    // Throws for an unknown slot.
    void ShowAdsVideo(const std::string& placementId, const std::string& showAdsType,
                      RewardedVideoAdsCallBackDelegate rewardedAction);

    // ---- push commands and coins ----
    // A push notification asked for the support panel; the main menu clears it.
    static inline bool OpenSupportUI = false;
    // Obeys an opened notification once: the support request, and coin commands that carry their
    // signature (core/PushCommandSignature.h).
    static void HandleNotificationOpened(const PushNotification& result);
    // A notification that arrives while the game runs: nothing to do.
    static void HandleNotificationReceived(const PushNotification& notification);
    // The answer of the notification permission prompt; it is only logged.
    static void PushPromptResponse(bool accepted);
    // The payload keys of the coin commands, from the build's settings.
    static const std::string& PUSH_FOR_ADD_COINS();
    static const std::string& PUSH_FOR_SUB_COINS();
    // The most coins one push command grants.
    static constexpr int MAX_PUSH_COINS = 262500;
    // Adds coins, saves the player data locally at once and uploads it once connected.
    void AddCoinsAndSaveUserData(int coins_value);
    // Takes coins away, never below 0, and saves as above; answers the coins actually taken.
    int SubCoinsAndSaveUserData(int coins_value);
    // Saves the player data (and uploads it with isCloud) as soon as the player is connected.
    Routine SaveUserDataWaitConnected(bool isCloud);

    // ---- analytics properties, device report and support text ----
    // The analytics service's device id and the push subscription's player id, once known.
    static inline std::string AnalyticsID;
    static inline std::string PushPlayerID;
    // Builds the user properties of the first start and sends them when their switch is on.
    void SetUserPropertiesFirstStart();
    // The one-line summary the support mail carries.
    std::string GetSupportData() const;
    // The device-property map: name -> text, only the non-empty ones; nothing sends it.
    OrderedMap<std::string, std::string> AnalyticsDeviceInfo() const;

private:
    void UpdateFrameRateMeter();

    ManagerStatus status_ = ManagerStatus::Shutdown;
    float accum_ = 0;
    int frames_ = 0;
    float timeleft_ = 0.5f;
};
