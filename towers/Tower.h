#pragma once
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/EngineDefine.h"
#include "core/IUnitBase.h"
#include "core/OrderedMap.h"
#include "engine/Component.h"
#include "engine/EventBus.h"
#include "engine/Math.h"
#include "engine/Object.h"

class EngineLevel;
class EngineTower;
class UnitEnemy;
class GameObject;
class Transform;
class SpriteRenderer;
class LineRenderer;
class ParticleSystem;
class Animator;
class AudioSource;
class CanvasTower;

// The base of every tower on the map. It holds what all kinds share: the values read from the
// kind's row of the tower table, the unit status, the logical position and heading, the target,
// the upgrade and hell-fire state, the range and footprint circles, the tower's own small
// canvas (rings, labels, tap area) and the damage total. A kind fills the nine virtual slots.
//
// A tower is always made from its kind's template, its UnitName set before Init runs: by the
// tower manager's drag (then registered, charged, finished with InitAfter(Working) and put under
// construction on a valid drop), by the load of a saved wave (fields restored, isLoadedGame set,
// then Init and the registry without charge) or by the action-log replay.
class Tower : public Component, public IUnitBase {
public:
    // The turning speed factor: degrees per second per unit of angleVelosity.
    static constexpr float GLOBAL_VELOSITY = 25.0f;

    ~Tower() override;

    // ---- identity and placement ----
    Ref<EngineLevel> engineLevel;
    UNIT_TYPE _UnitType = UNIT_TYPE::TOWER;
    std::string _UniqueName;
    UnitStatus _status = UnitStatus::Initializing;
    Transform* TowerTransform = nullptr;
    // Logical position in world units and heading in degrees (0 points up).
    Vec2 VirtualPosition{};
    float VirtualAngle = 0;
    WEAPON_TYPE WeaponType = WEAPON_TYPE::BULLET;
    // Template of the smoke puff of a construction and of a sale (empty: none).
    std::string EffectBuildingSmokeTemplate;

    // ---- the drawn parts (any may be absent) ----
    Ref<GameObject> TowerObject;
    Ref<GameObject> gTower, gTowerShadow, gGun, gGunShadow, gMount, gMountShadow;
    // The model's animator (optional): its integer "UpgradeStage" follows the stage look; kinds
    // may give it triggers of their own.
    Ref<Animator> TowerAnimator;
    Ref<SpriteRenderer> spriteAnimate;
    float AnimationTime = 0.05f;
    std::vector<std::string> AnimationFrame;
    int AnimationFrameCount = 2;
    float AnimationTimeLeft = 0;
    int AnimationFrameIndex = 0;
    bool isAnimate = false;
    // The player's automatic hell fire for this tower; saved.
    bool AutoHellFire = false;
    Ref<SpriteRenderer> spriteTower, spriteTowerShadow, spriteGun, spriteGunShadow, spriteGun2, spriteGunShadow2,
        spriteMount, spriteMountShadow;
    // Body and gun sprite per upgrade stage; mount sprite per level look.
    std::vector<std::string> spriteTowerList, spriteGunList, spriteMountList;
    float OffsetShadow = 0.4f;
    float MountOffsetShadow = 0.1f;

    // ---- turning and range ----
    float angleVelosity = 0;
    bool isRotateTower = false;
    float FireRadius = 0;
    float FireRadiusSpy = 0;
    float FireRadiusInside = 0;
    float accelerationTowerRotation = 0.5f;
    float HellFireReload = 0;
    float HellFireTime = 0;

    // ---- values ----
    // The values of the kind's row as parsed; the current ones change with the stages and the
    // kinds' hell fire and are copied into every projectile the tower fires.
    OrderedMap<std::string, float> Dictionary_DefaultValue;
    OrderedMap<std::string, float> Dictionary_CurrentValue;
    // The kind name: the row, the template and the price key.
    std::string UnitName;

    // ---- upgrade ----
    // -1 until the construction ends, then 0 to MaximumUpgradeStage.
    int UpgradeStage = -1;
    float UpgradeTimeStart = 0;
    float UpgradeTimeLeft = 0;
    int MaximumUpgradeStage = 5;
    float PercentUpgrade = 0;

    // ---- targeting ----
    SEARCH_TARGET_TYPE typeSearchTarget = SEARCH_TARGET_TYPE::OPTIMAL;
    Ref<UnitEnemy> TargetUnitEnemy;
    // The pre-aim target of a turning tower, found up to 1.5 times the fire radius.
    Ref<UnitEnemy> TargetUnitEnemySpy;
    bool isBeginAttack = false;
    bool isEndAttack = false;

    // ---- circles, runes and canvas ----
    // The circles of a valid or placed tower, and of an invalid drop place.
    Color radarSuccess{140 / 255.f, 140 / 255.f, 220 / 255.f, 0.8f};
    Color radarError{200 / 255.f, 60 / 255.f, 60 / 255.f, 0.8f};
    Ref<LineRenderer> radarLine, radarLineBase, radarLineInside;
    Ref<ParticleSystem> radarEffectRune, radarEffectRuneSpin;
    std::string CanvasTowerTemplate = "CanvasTower";
    Ref<GameObject> CanvasTowerObject;
    Ref<CanvasTower> CanvasTowerData;
    bool isFadeProgressBarEnable = false;
    float UpgradeProgressBarValue = 0;

    // ---- hell fire ----
    float ReloadHellFireProgressBarValue = 0;
    float ReloadHellFireTimeLeft = 0;
    float ReloadHellFireTimeLeftAction = 0;
    bool isStartHellFire = false;
    HELLFIRE_STATUS StatusHellFire = HELLFIRE_STATUS::RELOADING;
    UPGRADE_STATUS StatusUpgrade = UPGRADE_STATUS::FREE;

    // ---- sound, shadow, damage, reload ----
    // The firing sound clip by resource path.
    std::string SOUND_TOWER_FIRE;
    Ref<AudioSource> sndFire, sndFX;
    Vec2 shadowVector{};
    float _DamageLog = 0;
    // Seconds until the next shot may be fired; saved.
    float reloadCount = 0;
    // The operations of the upgrades the player bought for this kind, by value name.
    DataManager::UpgradeListValue Dictionary_UpgradeListValue;
    // The target-kind priority list, changeable by the player; saved.
    std::vector<SEARCH_TARGET_PRIMARY> SearchTargetTypeList;
    std::vector<SEARCH_TARGET_PRIMARY> _SearchTargetTypeListDefault;
    std::vector<SEARCH_TARGET_PRIMARY> _SearchTargetTypeListWork;
    int CountOfTowerFire = 0;
    // Restored from a save; set only by the level load.
    bool isLoadedGame = false;
    bool sndFX_isPlaying = false;
    bool sndFire_isPlaying = false;

    // ---- IUnitBase ----
    Tower* _Tower() override { return this; }
    const std::string& UniqueName() const override { return _UniqueName; }
    void SetUniqueName(const std::string& name) override { _UniqueName = name; }
    UNIT_TYPE UnitType() const override { return _UnitType; }
    UnitStatus status() const override { return _status; }
    void SetStatus(UnitStatus s) { _status = s; }

    // ---- the kinds' slots ----
    // Once, by the creator; every kind calls InitBefore first.
    virtual void Init() {}
    // An upgrade or the construction begins (and once per stage of a restored tower).
    virtual void BeginUpgrade() {}
    // A stage is complete, UpgradeStage already raised and the stage's values applied.
    virtual void EndUpgrade() {}
    virtual void BeginAttack() {}
    virtual void EndAttack() {}
    virtual void StartHellFire() {}
    virtual void EndHellFire() {}
    // One shot; reloadCount has just been set to the current "FireReload".
    virtual void TowerFire() {}
    // Once per frame with a non-zero frame time, after the base's frame work.
    virtual void UpdateFrame() {}

    // ---- lifecycle ----
    // The common start of every kind (the steps are in Tower.cpp).
    void InitBefore();
    // Finishes a placement or a restore: canvas to the tower, mount look, smoke, status.
    void InitAfter(UnitStatus setStatus);
    float DamageLog() const { return _DamageLog; }
    // Stores the total and refreshes the damage label.
    void SetDamageLog(float value);
    void ShowRadius();
    void HideRadius();
    void ShowBaseRadius();
    void HideBaseRadius();
    void setTowerRadius();
    void setTowerBaseRadius();
    void setTowerRadiusColor(Color color);
    void OnLevelPauseSetting(bool isPause);
    void OnTowerRadius(bool isEnable);
    void OnTowerBaseRadius(bool isEnable);
    // Selects this tower through the tower manager (only while the manager is Started).
    void ButtonClick_TOWER_SELECTED();
    // Turns a shadow to an angle and puts it at centre + shadowVector × offset.
    void FixAngleShadow(Transform* tf, Vec2 center, float offsetShadow, float spriteAngleTower);
    // A value of the current map; throws std::out_of_range naming the tower and value when the row
    // lacks it, which ends the operation that reads it (the engine logs it).
    float CurrentValue(const std::string& name) const;

    // ---- targeting, turning and firing ----
    void ResetTarget();
    void NextTargetTypePriority(int numberPriority);
    void InitTargetType();
    UnitEnemy* searchUnitBase(SEARCH_TARGET_PRIMARY kind);
    UnitEnemy* searchTowerTargetAngel(SEARCH_TARGET_PRIMARY kind);
    UnitEnemy* searchTowerTargetNearestTower(SEARCH_TARGET_PRIMARY kind);
    UnitEnemy* searchTowerTargetNearestPath(SEARCH_TARGET_PRIMARY kind);
    UnitEnemy* searchTowerTargetStrong(bool isStrong, SEARCH_TARGET_PRIMARY kind);
    // One turning step toward the enemy; true when aligned.
    bool RotateTower(UnitEnemy* enemy);
    // False without a target; drops an invalid target (and gives false).
    bool CheckCurrentTarget();
    bool isAirTarget();
    bool isSeaTarget();
    bool isValidTarget(const UnitEnemy* enemy) const;
    bool isInRange(const UnitEnemy* enemy) const;
    bool AvailableTargets() const;
    bool AvailableTargetsEx(SEARCH_TARGET_PRIMARY kind) const;
    UnitEnemy* GetUnitEnemyTarget();
    bool isUniqueTargetType(SEARCH_TARGET_PRIMARY kind) const;
    bool isAddTarget() const { return _status == UnitStatus::Working; }
    // The targeting and firing step of a working tower.
    void TargetingStep();
    // The aim angle in degrees (0 up) of the direction from one point to another.
    static float AimAngle(Vec2 from, Vec2 to);

    // ---- upgrades, prices, sale ----
    // Requests an upgrade (the construction of a new tower); only while Working.
    void SetUpgradeTower();
    float GetTowerUpgradeTime(int currentUpgradeStage) const;
    // The built-in price of the kind (0 for a name outside the table).
    int Price() const;
    int GetPriceUpgrade() const;
    int getPriceSale() const;
    void sellTower();
    void UpgradeTowerValue(int numberUpgrade);
    void UpgradeTowerSprites(int numberUpgrade);
    void SetUpgradeUI(int intPercent, float PercentUpgradeLerp);
    void UpdateProgressUpgrade(float numberUpgrade);
    Routine UpdateProgressBar(float percentUpgradeInit);
    // The upgrade step of a tower in Upgrade.
    void UpgradeStep();

    // ---- hell fire ----
    void TowerHellFire();
    void EnableHellFire();
    void HellFireUpdate(float fixedDeltaTime);
    Routine HellFireProgressBar();
    void PlayRune();
    void StopRune();
    void setColorGreen();
    void setColorRed();
    void setColorRune(Color color);

    // ---- engine callbacks ----
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& fields) const override;

protected:
    // The level's target list of a kind, or null for a kind that selects none.
    const std::vector<Ref<UnitEnemy>>* TargetList(SEARCH_TARGET_PRIMARY kind) const;
    // Finds the first target over the work list (stopping at its first UNKNOWN entry).
    UnitEnemy* FirstFind();
    // The frame easing of the drawn turret.
    void RotateTurretFrame(float dt);
    void AnimateFrame(float dt);
    // Creates the smoke effect at the tower.
    void BuildingSmoke();
    static EngineTower* Manager();

private:
    EventBus::ListenerId pauseListener_ = 0, settingListener_ = 0, radiusListener_ = 0, baseRadiusListener_ = 0;
};
