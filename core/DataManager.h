#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/EngineDefine.h"
#include "core/IGameManager.h"
#include "core/OrderedMap.h"
#include "core/RegistryEntry.h"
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

    // ---- data tables and upgrade tree ----

    // ---- language table ----

    // ---- stored documents and digests ----

    // ---- scene and music fades, volumes and shared helpers ----

private:
    void UpdateFrameRateMeter();

    ManagerStatus status_ = ManagerStatus::Shutdown;
    float accum_ = 0;
    int frames_ = 0;
    float timeleft_ = 0.5f;
};
