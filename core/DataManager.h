#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/EngineDefine.h"
#include "core/IGameManager.h"
#include "core/LevelData.h"
#include "core/OrderedMap.h"
#include "core/RegistryEntry.h"
#include "core/SerializableDictionary.h"
#include "core/UserDataList.h"
#include "engine/Component.h"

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

private:
    void UpdateFrameRateMeter();

    ManagerStatus status_ = ManagerStatus::Shutdown;
    float accum_ = 0;
    int frames_ = 0;
    float timeleft_ = 0.5f;
};
