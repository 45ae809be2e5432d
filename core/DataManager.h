#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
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
#include "core/StrikeData.h"
#include "core/TowerData.h"
#include "core/UnitEnemyData.h"
#include "core/UpgradeTower.h"
#include "core/UserDataList.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "services/IDeviceInfo.h"

class AudioMixer;
class IAudioVolume;
class IFadeImage;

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

    // ---- start-up ----
    // The analytics service's key and the push service's application id.
    static constexpr const char* ANALYTICS_API_KEY = "5f0c3a9e7b214d6c8a1e9f3b2d7c4a60";
    static constexpr const char* PUSH_APP_ID = "c3b1e7a2-5d94-4f0b-9a68-2e71d4f08b3c";
    // The template of the remote-settings object, made when the data manager is created and none exists.
    static constexpr const char* REMOTE_CONFIG_TEMPLATE = "RemoteConfigApp";
    // Rounds left of the id poll.
    int numberOfAttemptsGetID = 100;
    // Notched screens: the menu and the tower manager move some panels when it is set.
    bool is_iPhoneX = false;
    // The orientation the menu remembers before the support panel opens.
    static inline ScreenOrientation ScreenCurrentOrientation = ScreenOrientation::Unknown;

    // The id poll: asks for the analytics device id and the push player id every 0.2 s of real
    // time until both are known, at most the remote attempt count plus one rounds.
    Routine InitID();
    // One round of the id poll; true when both ids are known.
    bool PollIDs();
    // The culture of date texts: the stored "CurrentCultureName", else the culture of the device's
    // language, else "en-US". The choice is written back to the store.
    void InitCurrentCultureName();
    // "de-DE" for "German", "en-EN" for "English": the first culture of that language, its code
    // twice; "en-US" for a language no culture has.
    static std::string CultureNameOfLanguage(std::string_view englishName);
    // Never sleep; rotate between landscape left and right only.
    static void InitScreenSettings();
    // The achievement names in table order: the kill counts, then each level in each difficulty.
    static const std::vector<std::string>& AchivementNames();
    // "All", then each level in each difficulty.
    static const std::vector<std::string>& LeaderBoardNames();
    // The games-service id of an achievement or a leaderboard.
    static std::string AchivementId(std::string_view name);
    static std::string LeaderBoardId(std::string_view name);
    // Fills Dictionary_Achivements and Dictionary_LeaderBoard with the names and their ids.
    void FillAchivementsAndLeaderBoards();
    // The steps of start-up done so far, in their order ("culture", "screen", ... "started").
    const std::vector<std::string>& StartupSteps() const { return startupSteps_; }
    void DumpState(nlohmann::json& fields) const override;

private:
    void StartupStep(const char* step) { startupSteps_.emplace_back(step); }
    std::vector<std::string> startupSteps_;

public:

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
    // A data table: row name → column name → text, both in document order.
    using DataTable = OrderedMap<std::string, OrderedMap<std::string, std::string>>;
    // Characteristic name → the operations of the bought upgrades, in upgrade order.
    using UpgradeListValue = OrderedMap<std::string, std::vector<UpgradeDataOperation>>;

    // The data tables and the upgrade tree, as text assets.
    std::string xmlPrice = "tables/Price";
    std::string xml_TowerData = "tables/TowerData";
    std::string xml_UnitEnemyData = "tables/UnitEnemyData";
    std::string xml_StrikeData = "tables/StrikeData";
    std::string xmlUpgradeData = "tables/UpgradeData";

    DataTable Dictionary_Price;
    DataTable Dictionary_TowerData;
    DataTable Dictionary_UnitEnemyData;
    DataTable Dictionary_StrikeData;
    // Tower or strike kind → its upgrade chain.
    OrderedMap<std::string, UpgradeTower> Dictionary_UpgradeTower;

    // Reads a table text: every "item" element is a row named by its "name", each element in it a
    // column holding its text as written; a column named twice keeps its first text. Throws
    // std::runtime_error, naming `where`, for a text that is not well-formed, a row without a name
    // or named twice, or a column with elements inside.
    static DataTable GetDoubleDictionaryFromXml(std::string_view xmlText, std::string_view where = "data table");
    // Reads the upgrade tree asset into Dictionary_UpgradeTower; an error is logged and the kinds
    // read before it stay.
    void LoadUpgradeData();
    // The same from a text; false (logged, the kinds before the error kept) when it does not read.
    bool ReadUpgradeData(std::string_view xmlText, std::string_view where = "upgrade tree");
    // The tower kinds with their prices, in table order. A row without "Price" is logged and
    // skipped. Throws std::runtime_error for a price that is no integer or a kind the map holds.
    void CopyDictionaryTowerData(OrderedMap<std::string, TowerData>& dict_TowerData) const;
    // The enemy kinds. Throws std::runtime_error for a row without "pathtype" or "unittype", an
    // unknown kind name, a bad soldier count, point or point list, or a kind the map holds; the
    // kinds copied before stay.
    void CopyDictionaryUnitEnemyData(OrderedMap<std::string, UnitEnemyData>& dict_UnitEnemyData) const;
    // The strike kinds; throws std::runtime_error for a kind the map holds.
    void CopyDictionaryStrikeData(OrderedMap<std::string, StrikeData>& dict_StrikeData) const;
    // "x;y" as a point; (0, 0) for an empty text or one without ";" after its first character.
    // Throws std::runtime_error when a part does not read as a number.
    static Vec2 Vector2FromString(std::string_view sPosition);
    // "x;y|x;y|..." as points; none for an empty text or one that is neither a list nor a point.
    // Throws std::runtime_error for a part without ";", an empty part or a part that does not read.
    static std::optional<std::vector<Vec2>> Vector2ArrayFromString(std::string_view sPosition);
    // Collects the operations of the bought upgrades of one kind ("UPGRADE_1" on, up to the first
    // that is not "open"); false, map untouched, when the kind has no tree or no states.
    bool GetUpgradeDataList(const std::string& towerName, UpgradeListValue& dictionary_UpgradeListValue) const;
    // The value a characteristic has after its upgrades: the value given, unchanged.
    static float SetUpgradeDataValue(std::string_view characteristicName,
                                     const UpgradeListValue& dictionary_UpgradeListValue, float characteristic);
    // Digits with at most one decimal point and nothing else: the tables' form of a number.
    static bool TryParsePlainNumber(std::string_view text, float& value);

private:
    // Start-up of the language table, the four data tables (each after its digest check) and
    // the upgrade tree. Throws when a table's digest does not match.
    void LoadTablesAtStartup();
    // Reads one data table asset into `table` after its digest check; the table stays as it was
    // when the asset is missing or does not read (logged).
    void LoadCheckedTable(const std::string& asset, DataTable& table);
    // The expected-digest check of a shipped table; throws when it does not match.
    void CheckTableDigest(std::string_view assetName, std::string_view text);

public:
    // ---- language table ----
    // The language tables, as text assets; each asset's name is its language's name.
    std::vector<std::string> xmlLanguage = {"languages/English", "languages/German", "languages/Russian",
                                            "languages/Arab", "languages/Farsi"};
    // Text key → display text of the selected language.
    OrderedMap<std::string, std::string> Dictionary_Languages;
    // Set while the selected language reads from right to left ("Arab", "Farsi").
    bool isConvertLanguageText = false;

    // Loads the table of the language named under "LanguageSelected" ("English" when absent; the
    // first asset when no asset has that name). An error is logged; the entries read before it stay.
    void LoadLanguages();
    // Shapes a text for right-to-left display: Arabic letters take their joined forms.
    static std::string ConvertLanguageText(std::string_view text);
    // The display text of a key: the selected language's, else the English one, else the key
    // itself (each missing key logged once).
    std::string GetText(const std::string& key) const;

private:
    // Reads one language text's "string" entries into `table`; false (logged) on an error.
    static bool ReadLanguageTable(std::string_view xmlText, std::string_view where, bool convert,
                                  OrderedMap<std::string, std::string>& table);
    // The English texts, for keys the selected language lacks (empty while English is selected).
    OrderedMap<std::string, std::string> englishFallback_;
    mutable std::set<std::string> reportedMissingTexts_;

public:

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
    enum class Fade : int { In = 0, Out = 1 };

    // The mixer whose "soundVolume" and "musicVolume" parameters the volumes set; the main audio
    // device's mixer (with both parameters exposed) when none is given.
    AudioMixer* AudioMixerMaster = nullptr;
    // The limits of the rewarded coin ad; remote settings may change them.
    static inline int ad_interval_rewarded_seconds = 900;
    static inline int ad_count_rewarded_shows = 2;

    // Fades the scene's full-screen black image toward `alpha` (0 reveals, 1 covers) and then,
    // when `levelName` is not empty, sets the time scale to 1 and loads that scene. Start it on
    // the calling component; the image must live as long as that component.
    static Routine FadeTransitionScene(IFadeImage* img, float alpha, std::string levelName);
    // Fades a source's volume from 0 to 1 (In) or 1 to 0 (Out) over `timer` seconds of real time.
    // A source that is a component and is destroyed meanwhile is left alone.
    static Routine FadeAudio(IAudioVolume* audioFx, float timer, Fade fadeType);
    // Fades out the music of the scene (the source on the object tagged "AudioSourceMusic"), on
    // the data manager itself so that it runs on across a scene load.
    void FadeOutMusic();
    // Volumes from 0 to 1, set on the mixer as 20·log10(volume) dB (−80 dB at 0.0001 and below).
    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);
    // The decibels of a volume from 0 to 1.
    static float VolumeToDecibels(float volume);
    // Creates the "Sound" and "Music" groups under Master and exposes their volumes.
    static void ExposeVolumeParameters(AudioMixer& mixer);

    int GetCoins() const { return UserData.Coins; }
    // Adds a signed amount to the coin balance; saving it is the caller's.
    void AddCoins(int x) { UserData.Coins += x; }
    // The position of a level in the level progress, from 1; the count of levels for one not there.
    int GetLevelNumber(const std::string& levelName) const;
    // "Save Game {level} {difficulty} Wave {wave:000}.xml": the key of a per-wave save.
    std::string GetLevelSaveName(const std::string& levelName, int wave) const;
    // "Save Game {level} {difficulty}.xml": the key part of a level's last saved wave.
    std::string GetLevelSaveName(const std::string& levelName) const;
    // "Log {level} {difficulty} Wave {wave:000}.txt": the key of a per-wave action log.
    std::string GetLevelLogName(const std::string& levelName, int wave) const;
    // The sum over levels of each level's best award. A missing or broken award is logged and
    // counts as 0.
    int GetStars() const;
    // "hh:mm:ss" of a duration (whole days dropped); "00:00:00" (logged) for a value that is not
    // a number or too large for a duration.
    static std::string FormatTimeFromSeconds(double timeSec);
    // Landscape auto-rotation, left and right.
    static void SetDefaultOrientation();
    // The text with its characters in reverse order.
    static std::string ReverseString(std::string_view s);
    // The scaled game time as "{minutes:00}:{seconds:00}:{tenths:00}".
    static std::string GetTime();

private:
    void SetMixerVolume(const char* parameter, float volume);
    AudioMixer* Mixer();

public:
    // ---- games service, cloud copy, achievements and leaderboards ----
    // The state of each player document's cloud copy.
    CLOUD_STATUS CloudStatus_UserData = CLOUD_STATUS::UNKNOWN;
    CLOUD_STATUS CloudStatus_UserDataLevels = CLOUD_STATUS::UNKNOWN;
    // Achievement name -> games-service id, and leaderboard name -> id ("All", "Level 05 hard").
    OrderedMap<std::string, std::string> Dictionary_Achivements;
    OrderedMap<std::string, std::string> Dictionary_LeaderBoard;
    // Achievement name -> unlocked on this device, as the flags stood at start-up.
    OrderedMap<std::string, bool> Dictionary_isAchivementsOpen;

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
    // Reports an achievement's progress in percent; full progress unlocks it. An unlock inside a
    // level (Managers::levelState) is reported to analytics and flagged once per device.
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
    // The free-coins slot's limit is ad_count_rewarded_shows per ad_interval_rewarded_seconds.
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
    // Seconds from a slot's last show to now (negative when the clock was turned back past it).
    static double SecondsSinceShow(const ShowAdsType& slot);
    // Counts and shows one ad. rewardedAction hears Finished or Skipped, or Error when the ad could
    // not be shown (then at once when it could not start), and a failed show is not counted.
    // Throws for an unknown slot.
    void ShowAdsVideo(const std::string& placementId, const std::string& showAdsType,
                      RewardedVideoAdsCallBackDelegate rewardedAction);

    // ---- push commands and coins ----
    // A push notification asked for the support panel; the main menu clears it.
    static inline bool OpenSupportUI = false;
    // Obeys an opened notification once: the support request, and coin commands that carry their
    // signature over the notification's id and an expiry that has not passed
    // (core/PushCommandSignature.h). False while the data manager has not started: the push
    // client holds the notification and offers it again.
    static bool HandleNotificationOpened(const PushNotification& result);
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
    // Set once a coin command met a push client without a signing key (logged once).
    bool pushSigningKeyMissingLogged = false;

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
