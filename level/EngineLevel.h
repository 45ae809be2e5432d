#pragma once
#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/EngineDefine.h"
#include "core/ILevelState.h"
#include "core/OrderedMap.h"
#include "core/RegistryEntry.h"
#include "core/UnitEnemyData.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "level/GameLogBase.h"
#include "level/LevelHud.h"
#include "level/LevelSaveDocument.h"
#include "services/IAnalytics.h"

class ButtonClickParam;
class UnitEnemy;
class WaveGenerator;
class PathLevel;
class Weapon;
class ExplosionPool;
class Camera;
class SoundExplosion;
class RectTransform;
class CameraEffectSnake;

// The per-level engine, on the object tagged "EngineLevel": the level's state, its set-up, the
// wave loop, money, health and score, the enemies with their target lists and pools, and the
// display. Everything in a level reaches it as Managers::engineLevel.
class EngineLevel : public Component, public ILevelState, public RegistryEntry {
public:
    ManagerStatus status() const override { return status_; }
    void Startup() override;
    void BindToRegistry() override;
    // Fills Managers::levelState.
    void Awake() override;

    // ---- the level as the core reads it ----
    bool IsOver() const override { return isGameOver || isLevelEnd; }
    bool IsGameWork() const override;
    const std::string& LevelName() const override { return CurrentLevelName; }
    int Money() const override { return money_; }
    int Wave() const override { return CurrentWave; }
    int WaveCount() const override { return AllWaves; }
    float StartRealTime() const override { return LevelStartTime; }

    // ---- identity, factors and tables ----
    std::string CurrentLevelName = "Level 01";
    std::string SelectedDifficulty = "medium";
    float CurrentlevelDifficultyValue = 1;
    float remote_config_difficultyeasy = 1;
    float remote_config_difficultymedium = 1;
    float remote_config_difficultyhard = 1;
    float remote_config_difficultynightmare = 1;
    std::map<std::string, float> Dictionary_RemoteConfigWaveDifficulty;
    Vec2 shadowVector{};
    std::map<UNIT_TYPE, int> Dictionary_SoundExplosionCount;
    std::map<UNIT_TYPE, int> Dictionary_SoundExplosionCountMax;
    std::map<std::string, std::vector<Vec2>> Dictionary_TransformList;
    // The data manager's language table (text key → text), set by the set-up.
    const OrderedMap<std::string, std::string>* Dictionary_Lang = nullptr;
    OrderedMap<std::string, Ref<WaveGenerator>> _DictionaryWaveGeneratorList;

    // ---- wave and game state ----
    int CurrentWave = 0;
    int NextWave = 0;
    int AllWaves = 0;
    bool isStartNextWave = false;
    bool isFirstWave = false;
    int countOfRunningWaves = 0;
    int secondsRemainingToStartWave = SecondsRemainingToStartWaveDefault;
    RoutineHandle _StartEngine;
    bool isPause = false;
    bool isOptions = false;
    bool isGameOver = false;
    bool isLevelEnd = false;
    bool isLoadingGame = false;
    bool isPanelShow = true;
    bool isAirStrikeInit = false;
    bool isActionReplay = false;
    GAME_SPEED_STATUS GameSpeedStatus = GAME_SPEED_STATUS::GAME_SPEED_STOP;
    bool isButtonWaveFlicker = false;
    bool save_isButtonWaveFlicker = false;

    // ---- counters and time ----
    int LifeUnitEnemyCount = 0;
    int DestroyUnitEnemyCount = 0;
    int CreatedUnitEnemyCount = 0;
    int LifeWeaponTornadoCount = 0;
    int LifeWeaponMissleCount = 0;
    int CountBoss = 0;
    int scores = 0;
    int MoneyTotal = 0;
    int HealthSpent = 0;
    float GamePlayTime = 0;
    int GamePlayCounter = 0;
    float ElapsedTimeLevel = 0;
    float ElapsedTimeLevelLoaded = 0;
    float LevelStartTime = 0;

    // ---- target lists, pools and markers ----
    std::vector<Ref<UnitEnemy>> TargetListGround;
    std::vector<Ref<UnitEnemy>> TargetListAir;
    std::vector<Ref<UnitEnemy>> TargetListSea;
    bool LockAdd_TargetListGround = false;
    bool LockAdd_TargetListAir = false;
    bool LockAdd_TargetListSea = false;
    bool LockRemove_TargetListGround = false;
    bool LockRemove_TargetListAir = false;
    bool LockRemove_TargetListSea = false;
    std::list<Ref<UnitEnemy>> UnitEnemyGroundPool;
    std::list<Ref<UnitEnemy>> UnitEnemyGroundTrackedVehiclesPool;
    std::list<Ref<UnitEnemy>> UnitEnemyGroundMechVehiclesPool;
    std::list<Ref<UnitEnemy>> UnitEnemyAirPool;
    std::list<Ref<UnitEnemy>> UnitEnemySeaPool;
    std::list<Ref<ExplosionPool>> ExplosionBlackPool;
    std::list<Ref<ExplosionPool>> ExplosionBloodPool;
    std::list<Ref<ExplosionPool>> ExplosionMediumPool;
    std::list<Ref<ExplosionPool>> ExplosionHeavyPool;
    std::list<Ref<ExplosionPool>> ExplosionMisslePool;
    std::list<Ref<ExplosionPool>> ExplosionMortalPool;
    std::list<Ref<Weapon>> WeaponMisslePool;
    std::list<Ref<Weapon>> WeaponTornadoPool;
    std::list<Ref<Weapon>> WeaponMortalPool;
    // Recent enemy explosions: x, y and the game time they went off.
    struct ExplosionRecord {
        float x, y, time;
    };
    std::list<ExplosionRecord> ExplosionDataPool;
    std::list<ExplosionRecord> ExplosionHumanDataPool;
    std::vector<Ref<GameObject>> PathListGround;
    std::vector<Ref<GameObject>> PathListAir;
    std::vector<Ref<GameObject>> PathListSea;
    std::vector<std::string> GameLogList;

    // ---- scene references (set when the level scene is built; any may be empty) ----
    Ref<Camera> CameraMain;
    // The display's buttons, labels and panels.
    LevelHud hud;

    // ---- templates and looks ----
    // Template names of the enemy kinds.
    std::string UnitEnemyGroundTemplate = "UnitEnemyGround";
    std::string UnitEnemyGroundMechVehiclesTemplate = "UnitEnemyGroundMechVehicles";
    // The wave button's looks: OFF marks the enabled button, ON the disabled one.
    std::string BUTTON_SPRITE_WAVE_OFF = "button_wave_off";
    std::string BUTTON_SPRITE_PAUSE_ON = "button_pause_on";
    std::string BUTTON_SPRITE_PAUSE_OFF = "button_pause_off";

    // ---- set-up and small getters ----
    void Update() override;
    // Counts the fixed steps and seconds of active play (from the first wave's call to the end).
    void FixedUpdate() override;
    void DumpState(nlohmann::json& fields) const override;
    // The set-up routine that Startup starts: from the data manager's start to Started.
    Routine Init();
    // Fills the engine's own labels from the language table.
    void InitLang();
    // The display text of a language key (the selected language's, else English, else the key).
    std::string GetLangText(const std::string& key) const;
    int GetTowerMountNumber() const;
    Vec2 GetMapSize() const;
    // Adds the level's enemy coefficient table to the level's enemy table: values a row lacks
    // are added, the rest stay. Throws std::runtime_error when the table does not read.
    void LoadEnemyCoefficient();
    // Reads a wave file: creates one wave generator per road of its "init" and the enemy groups
    // of every wave, then sets the generators up. Throws std::runtime_error, creating nothing,
    // when the text is not a wave file of this level.
    void LoadWaveGenerators(const std::string& xml_text);
    // Set when the level's data cannot be played; the set-up then stops with its message shown.
    bool isLevelBroken = false;
    std::string LevelBrokenMessage;
    int GetOrderSortingLayerUnitEnemy() { return OrderSortingLayerSpriteUnitEnemy++; }
    int GetOrderSortingLayerParticleFlame() { return OrderSortingLayerParticleFlame++; }
    int GetOrderSortingLayerParticleSmoke() { return OrderSortingLayerParticleSmoke++; }
    float GetGamePlayTime() const { return GamePlayTime; }
    int GetGamePlayCounter() const { return GamePlayCounter; }

    // ---- wave loop and announcements ----
    // The handler of both wave buttons.
    void ButtonClick_WAVE();
    // A wave generator begins and ends releasing a wave.
    void StartWaveBegin();
    void StartWaveEnd();
    // One entry per wave the loop has started: the wave and the fixed step it started in.
    struct WaveStartRecord {
        int wave;
        int64_t fixedStep;
    };
    std::vector<WaveStartRecord> WaveStartHistory;

    // ---- money, health and score ----
    int GetMoney() const { return money_; }
    // Money becomes x (counted into MoneyTotal like any addition).
    void SetMoney(int x);
    // Adds x (negative to spend), refreshes the money label and the tower buy buttons.
    void AddMoney(int x);
    int GetHealth() const { return health_; }
    void SetHealth(int x);
    void AddHealth(int x);
    // Damage from an enemy that reached its road's end; health reaching 0 loses the level.
    void SubHealth(int HealthDamage);
    void AddScore(int a) { scores += a; }

    // ---- pause, panels, level end, save, log and preview (built out with their own parts) ----
    // The pause toggle: time stops while paused; recomputes the working flag.
    void ButtonClick_PAUSE();
    // The options toggle.
    void ButtonClick_OPTIONS();
    // Applies the game speed: time scale 1 at normal speed, the player's factor at high speed.
    void UpdateGameSpeed();
    // Shows or hides the display panels as the chosen layout prescribes.
    void ShowPanels(bool bShow);
    void PanelWeaponHide(bool isHide);
    // Victory: the end bonuses.
    void LevelEnd();
    // The defeat, run once from SubHealth.
    void GameOver();
    // Leaves the level.
    void ButtonClick_ExitGame();
    // Loads the level scene again from its beginning.
    void ButtonClick_RestartLevel();
    // Saves the level at the current wave (with true) and the previous wave's action log.
    void AutoSave(bool isSave);
    // Restores a saved wave; false when it cannot, and the level then starts fresh.
    bool LoadGame(int waveNumber);
    // Appends an action-log entry while the player's action log is on.
    void ToGameLog(const std::string& EventName, const std::string& EventStringValue);
    void ToGameLog(const std::string& EventName, const std::string& EventStringValue, Vec2 EventVectorValue);
    // Marks the roads of a wave with their path cursor.
    void DrawCursor(PathLevel* road);

    // ---- enemy creation, target lists, pools and removal ----
    // The level's enemy table: the data manager's copy with the level's coefficients added.
    OrderedMap<std::string, UnitEnemyData> Dictionary_UnitEnemyData;

    // A ready, walking enemy of a row on a road's lane; null (its count undone, logged) when the
    // row cannot be made.
    UnitEnemy* CreateUnitEnemy(Vec2 startPosition, const UnitEnemyData& unitEnemyData, const std::string& pathLevelName,
                               int pathNumber, float DistanceTraveled, int currentEnemyCount, int allEnemyCount,
                               int seedInit);
    void AddTarget(UnitEnemy* enemyItem);
    // False only for a unit whose road kind is none of the three.
    bool RemoveTarget(UnitEnemy* enemyItem);
    // Called once per life by the unit: true when killed, false when it reached its road's end.
    void EnemyRemove(UnitEnemy* unitEnemy, bool isDestroyUnitEnemy);
    // Checks, at load, that every enemy row can be made: its values, its sprites and the soldier
    // rows of wrecks. False with a message naming the first fault.
    bool CheckEnemyData(std::string& error);

    // ---- explosion dispatch ----
    // Template names of the explosion effects, the craters and the wreck sounds (set with the scene).
    std::vector<std::string> ExplosionUnitEnemyHuman_Template{"ExplosionHuman"};
    std::vector<std::string> ExplosionUnitEnemyHumanBlood_Template{"ExplosionHumanBlood"};
    std::vector<std::string> ExplosionUnitEnemyMedium_Template{"ExplosionMedium"};
    std::vector<std::string> ExplosionUnitEnemyHeavy_Template{"ExplosionHeavy"};
    std::vector<std::string> ExplosionMissle_Template{"ExplosionMissle"};
    std::vector<std::string> ExplosionMortal_Template{"ExplosionMortal"};
    std::vector<std::string> ExplosionBomber_Template{"ExplosionBomber"};
    std::vector<std::string> ExplosionLightning_Template{"ExplosionLightning"};
    std::vector<std::string> ExplosionNuclear_Template{"ExplosionNuclear"};
    std::vector<std::string> ExplosionEMP_Template{"ExplosionEMP"};
    std::vector<std::string> ExplosionBlackHole_Template{"ExplosionBlackHole"};
    std::vector<std::string> ExplosionBlackHoleSpawn_Template{"ExplosionBlackHoleSpawn"};
    std::vector<std::string> ExplosionUnitEnemyMedium_Template_UltraHD, ExplosionUnitEnemyHeavy_Template_UltraHD,
        ExplosionMissle_Template_UltraHD, ExplosionMortal_Template_UltraHD, ExplosionBomber_Template_UltraHD,
        ExplosionLightning_Template_UltraHD, ExplosionNuclear_Template_UltraHD;
    std::vector<std::string> BlackCraterTemplateList{"CraterBlack"};
    std::vector<std::string> BloodCraterTemplateList{"CraterBlood"};
    Ref<SoundExplosion> soundExplosion;

    // A dying enemy's explosion, by its kind and the kind of its last hit.
    void ExplodeObject(UNIT_TYPE unitType, WEAPON_TYPE weaponType, Vec2 startPoint);
    // A projectile's impact explosion.
    void ExplodeObject(WEAPON_TYPE weaponType, Vec2 startPoint);
    // The one-off effect template of a strike or special projectile, or empty.
    std::string GetExplosionTemplate(WEAPON_TYPE weaponType, bool isHellFire);
    // The explosion pool of a (unit kind, weapon kind) pair, as the effects return to it.
    std::list<Ref<ExplosionPool>>& ExplosionPoolFor(UNIT_TYPE unitType, WEAPON_TYPE weaponType);

    // ---- per-wave save and continue ----
    // The shop, the strike manager and the tower manager (found through the registry) give and
    // take their own parts of a save.
    // Writes the save of a wave and its companions: the document, the record of the last saved
    // wave, the date (dropping the dates of later waves) and the health. Throws when the settings
    // store does not keep the document; then nothing else is written.
    void SaveGame(const std::string& LevelName, int waveNumber);
    // Rebuilds the level from a wave's save; true when it did. A save of another level or
    // difficulty is deleted; one that does not read or fails the checks is kept under its key
    // followed by ".broken"; both are logged and give false with nothing changed. A tower entry
    // that does not read or cannot stand is skipped with a logged error; the rest is restored.
    bool LoadGame(const std::string& LevelName, int waveNumber);
    std::vector<Ref<ButtonClickParam>> ButtonClickGameLoadWaveList;
    // Opens the saved-waves panel when the load button is interactable; closes it.
    void ButtonClick_GameLoad();
    void ButtonClick_GameLoad_Back();
    // Continues the level from a wave's save: sets the data manager's continue request, saves
    // the player's records and reloads the level scene.
    void ButtonClick_GameLoadWave(int waveNumber);
    // Deletes a wave's save, its companions, its action log and, when it names that wave, the
    // record of the last saved wave.
    void ButtonClick_GameDeleteWave(int waveNumber);
    // Set when the set-up rebuilt the level from a save: the camera's first fitting then keeps the
    // saved view (only within the map's limits) instead of zooming it.
    bool isGameLoaded = false;
    // One entry per save written in this scene: the wave, the fixed step and the frame.
    struct SaveGameRecord {
        int wave;
        int64_t fixedStep;
        int64_t frame;
    };
    std::vector<SaveGameRecord> SaveGameHistory;

    // ---- action log and replay ----
    // The tower manager, the strike manager and the shop replay their own actions.
    // The replay table: step counter → the entries stamped with it, in log order.
    std::map<int, std::vector<GameLogBase>> Dictionary_GameLogGroupList;
    void ToGameLog(const std::string& EventName, const std::string& EventStringValue, int EventIntValue,
                   Vec2 EventVectorValue);
    void ToGameLog(const std::string& EventName, const std::string& EventStringValue, int EventIntValue,
                   Vec2 EventVectorValue1, Vec2 EventVectorValue2);
    void ToGameLog(const std::string& EventName, const std::string& EventStringValue, float EventFloatValue,
                   Vec2 EventVectorValue);
    void ToGameLog(const std::string& EventName, int EventIntValue);
    // Stores the log of the level so far under a wave's key, once: a stored log is never replaced.
    void SaveGameLog(const std::string& sLevelName, int waveNumber);
    // The two switch buttons of the developer log (they work only with GameLogReplay on).
    void ButtonClick_GameLog();
    void ButtonClick_GameReplay();
    // Writes (when absent) or deletes the level's ready-made saves and logs.
    void ButtonClick_RestoreSaveReplay();
    void ButtonClick_DeleteSaveReplay();
    // Whether a tower stands at a logged point: the square of the distance below 1e-5 squared.
    static bool IsReplayPointMatch(Vec2 a, Vec2 b);

    // ---- pause, options and game speed ----
    // The options panel's resume button: the options toggle.
    void ButtonClick_RESUME();
    // The options panel's background and the back key: closes the saved-waves panel when it is
    // open, else toggles the options while the level neither ended nor was lost.
    void ButtonClick_RESUME_BG();
    void OnApplicationPause(bool pauseStatus) override;
    // Normal and high speed in turn; applied at once unless paused.
    void ButtonClick_SPEED();
    // The speed slider: stores the player's high-speed factor (applied at the next speed change).
    void GameSpeed();
    // The shop panel's hide event: resumes time unless paused.
    void StartGameTime() override;
    void StopGameTime();
    void NormalGameTime();
    // The layout toggles: stores the chosen layout (used at the next panel change).
    void ButtonClick_PanelOptionsToggle();
    // The path-preview toggle: stores it and, while paused after the first wave, shows the paths.
    void ButtonClick_ShowPathToggle();
    // Whether time runs: neither paused nor in the options.
    bool isTimeRunning() const { return !isPause && !isOptions; }
    std::string BUTTON_SPRITE_OPTIONS_ON = "button_options_on";
    std::string BUTTON_SPRITE_OPTIONS_OFF = "button_options_off";
    std::string BUTTON_SPRITE_SPEED_ON = "button_speed_on";
    std::string BUTTON_SPRITE_SPEED_OFF = "button_speed_off";

    // ---- display panels ----
    // The hide-menu button: shows or hides the panels as the chosen layout prescribes.
    void PanelWeaponShowHide();
    // The five panels as one row: lower bar, tower buttons, upper bar, strike panel, compact options.
    struct PanelRow {
        bool down, towers, up, strike, downOptions;
        bool operator==(const PanelRow&) const = default;
    };
    // The row the panels show now (read from the animator's booleans, or from the objects).
    PanelRow CurrentPanelRow() const;

    // ---- level end ----
    // The options panel's exit button: leaves the level, counted as a quit.
    void ButtonClick_ExitGame_UI();
    // Scaled seconds since the set-up plus the time carried over from a continued save.
    float GetElapsedGameTime() const;
    // The end bonuses added to a score: health, then time; never below 1.
    static int ScoreWithEndBonus(int scores, int healthFull, int healthSpent, float gamePlayTime,
                                 float gamePlayTimeMax);
    // The kill counts that unlock an achievement named by the count and "_EnemiesDefeated".
    static const std::vector<int>& KillCountAchievements();
    // The percent reported for "200000_EnemiesDefeated" after a number of kills, or -1 for none.
    static int KillProgressPercent(int kills);
    // What the last level end did to the record, for the display and the state dump.
    struct LevelEndRecord {
        bool done = false;
        bool recorded = false;
        int storedScoreBefore = 0;
        std::string award;
        std::string nextLevel;
        std::string nextScene;
    };
    LevelEndRecord levelEndRecord;

    // ---- level-end statistics ----
    // Whole minutes of a number of seconds, halves to the even neighbour.
    static int PlayingMinutes(double seconds);

    // ---- camera ----
    // The display canvas's root rectangle: the road-start arrows keep to a third of its size.
    Ref<RectTransform> CanvasRect;
    // The explosion-driven camera effect (may be empty): every projectile's end counts into it.
    Ref<CameraEffectSnake> cameraEffectSnake;
    Ref<GameObject> TransformCursorPathParent;

    // Places the road markers along every lane of every road, then hides them once play runs
    // (at once for a level continued from a saved wave). Started once by the set-up.
    Routine InitDrawPathUnitEnemy();
    // Shows or hides every road marker.
    void ShowPathUnitEnemy(bool isShow);
    // Destroys every road marker for good.
    void ClearPathUnitEnemy();
    // Whether an object of vl lies closer than deltaPos to targetPoint.
    static bool isFoundCollisionPath(const std::vector<Ref<GameObject>>& vl, Vec2 targetPoint, float deltaPos);

protected:
    ManagerStatus status_ = ManagerStatus::Shutdown;

private:
    // ---- wave and game state ----
    static constexpr int SecondsRemainingToStartWaveDefault = 5;
    float ButtonWaveAnimationTime = 0.5f;
    float ButtonWaveAnimationTimeLeft = 0.5f;
    float ButtonWaveAnimationFrameIndex = 0;

    // ---- counters and time ----
    int OrderSortingLayerSpriteUnitEnemy = 2;
    int OrderSortingLayerParticleFlame = 2;
    int OrderSortingLayerParticleSmoke = 2;

    // ---- frame-rate samples ----
    std::vector<int> FPS_AVG;

    // ---- template and sprite names ----
    std::string UnitEnemyGroundTrackedVehiclesTemplate = "UnitEnemyGroundTrackedVehicles";
    std::string UnitEnemyAirTemplate = "UnitEnemyAir";
    std::string UnitEnemySeaTemplate = "UnitEnemySea";
    std::string WaveGeneratorTemplate = "WaveGenerator";
    std::string EnemyGroupTemplate = "EnemyGroup";
    std::string BUTTON_SPRITE_WAVE_ON = "button_wave_on";

    // ---- set-up ----
    // The load check of the level's roads: a known road kind, lanes of at least four points and
    // unique names. False with a message naming the first fault.
    bool CheckLevelRoads(std::string& error) const;
    // The wave file's text chosen by the set-up: fetched when the level names a URL and the
    // answer reads as a wave file, else the level's own.
    std::string WaveFileText;
    // Real seconds the set-up waits for a fetched wave file at most (the fetch has its own time-out).
    static constexpr float WaveFileFetchWaitSeconds = 40;

    // ---- wave loop and announcements ----
    // Starts the wave loop (once, from the set-up) and keeps its handle in _StartEngine.
    void StartEngine();
    // Enables (true) or disables both wave buttons.
    void SetButtonWave(bool isActive);
    void UpdateUI_Wave();
    void SetLabelInfo_Wave(const std::string& str);
    // Shows a text in the air-raid label, cleared after sec seconds of game time when sec is not 0.
    void SetLabelInfo_Air(const std::string& str, float sec);
    Routine ClearLabelInfo(Ref<Text> label, float sec);
    // The frame-rate and clock routines of the display.
    Routine UpdateGameFPS();
    Routine UpdateTimeNow();

    // ---- money, health and score ----
    void UpdateUI_Money();
    void UpdateUI_Health();

    // ---- pause, panels, level end, save, log and preview (built out with their own parts) ----
    void HidePanelSetting();
    // The fresh level's panel layout and camera defaults.
    void ApplyFreshLevelLayout();
    // Puts the main camera at the level's default position and size.
    void MoveCameraToDefaults();
    // Fills the saved-waves panel.
    void ButtonGameLoadWaveInit();

    // ---- enemy creation, target lists, pools and removal ----
    // The level's sprites by name (set with the scene; empty: every enemy sprite the game paints).
    std::vector<std::string> SpriteGameSceneList;
    OrderedMap<std::string, std::string> Dictionary_SpriteGameSceneList;
    // The rows a wreck may release.
    static constexpr const char* SoldierRowNames[4] = {"Soldier_1", "Soldier_2", "Soldier_3", "Soldier_4"};
    // The first unit of the pool, moved and reactivated, or a new one from the template.
    UnitEnemy* InstantiateUnitEnemy(const std::string& templateName, Vec2 startPosition,
                                    std::list<Ref<UnitEnemy>>& pool);
    // A unit of the named row at the lane, distance and position of another (a wreck's soldier).
    UnitEnemy* CreateUnitEnemyFromUnitEnemy(const std::string& unitName, UnitEnemy* fromUnitEnemy);
    // The template and pool of a row's shape.
    const std::string& EnemyTemplateFor(const UnitEnemyData& row) const;
    std::list<Ref<UnitEnemy>>& EnemyPoolFor(const UnitEnemyData& row);
    // The level sprite of a name, or null when the level has no such sprite.
    const std::string* FindLevelSprite(const std::string& name);
    // The analytics event of a boss that was destroyed or got through, with the boss properties.
    void SendBossEvent(const std::string& eventName);

    // ---- explosion dispatch ----
    std::string GetBlackHoleSpawnTemplate();

    // ---- per-wave save and continue ----
    // The level as a save would hold it now (date and time of the clock included).
    LevelSaveDocument MakeSaveDocument() const;
    // Puts a checked save's values into the level, in the restore order, then its strikes and towers.
    void RestoreSaveDocument(const LevelSaveDocument& save);
    // The saved-waves panel: the template of one wave's row (SavedWaveButton) and the rows
    // ButtonGameLoadWaveInit built, one per wave of the level.
    std::string ButtonClickGameWaveTemplate = "ButtonClickGameWave";
    // Refreshes the saved-waves panel's buttons from the store.
    void UpdateUIButtonGameLoad();
    // A saved-wave label: the language text of `key`, a blank and the value (the other way round
    // in a right-to-left language).
    std::string SavedWaveLabel(const char* key, const std::string& value) const;
    // The settings-store key of the record of a level's last saved wave.
    std::string LastWaveSaveGameKey(const std::string& LevelName) const;
    // The save's and the log's part of the state dump.
    void DumpSaveState(nlohmann::json& fields) const;

    // ---- action log and replay ----
    // Replaces GameLogList with the lines of a wave's stored log.
    void LoadGameLog(const std::string& sLevelName, int waveNumber);
    // Builds the replay table from GameLogList; a line that is not an entry is logged and skipped.
    void BuildGameLogGroups();
    // Carries out the entries stamped with the current GamePlayCounter (the fixed step's replay).
    void ReplayGameLog();
    // Carries out one entry as the replay does.
    void ReplayGameLogEntry(const GameLogBase& entry);

    // ---- pause, options and game speed ----
    // The application went to the background: opens the options (stopping time) when the level
    // runs, unpaused, with the options and the shop closed.
    void AppPause();
    void UpdateUI_ButtonSpeed();
    void SetButtonResumeGame(bool isActive);
    void ButtonClick_Screenshot();
    void ButtonClick_LanguageOK();
    // The back key (Escape) released this frame acts as the options panel's background.
    void UpdateBackKey();
    // Pause, options, speed and level-end fields of the state dump.
    void DumpLevelFlow(nlohmann::json& fields) const;

    // ---- display panels ----
    // Opens the options panel and hides the wave and air-raid announcements.
    void ShowPanelSetting();
    // The layout chosen by the layout toggles (the first one on), or -1 when none is on.
    int PanelLayoutIndex() const;
    static PanelRow PanelRowShown();
    static PanelRow PanelRowHiddenByPlayer(int layout);
    static PanelRow PanelRowHiddenWhileAiming(int layout, bool canvasAnimate);

    // ---- level end ----
    // The exit of both buttons: saves, then fades to the rate scene or the level map.
    void LeaveLevel(bool isQuit);
    // The award of a won run: "3" without health lost, "2" with, "1" while a boss is alive.
    std::string AwardOfRun() const;

    // ---- level-end statistics ----
    // The settings-store counter raised by one and written back; its new value.
    static int RaiseCounter(const std::string& key);
    // Adds the scene clock in whole minutes (halves to even) to the playing-time counter; its new value.
    static int AddPlayingTime();
    // The properties of a level-end event, in their order.
    AnalyticsProperties LevelEventProperties(int attempts, bool withGamePlayTime) const;
    // The victory's user properties, built while the level end runs.
    AnalyticsProperties victoryUserProperties;
    // The per-level user-property name: the prefix, the level number, " (", the difficulty, ")".
    std::string LevelPropertyName(const std::string& prefix, int levelNumber) const;
    // "Gold", "Silver" or "Blood" for an award "3", "2" or "1".
    static std::string AwardWord(const std::string& award);
    // Sends an event to the first analytics service and to the engine's, each under its switch.
    void SendLevelEvent(const std::string& name, const AnalyticsProperties& properties, bool toFirst,
                        bool toEngine);
    // Sets user properties of the first analytics service when its switch is on.
    void SendUserProperties(const AnalyticsProperties& properties, bool toFirst);
    // The statistics of each ending, at the points the level end names.
    void StartVictoryStatistics();
    void FinishVictoryStatistics();
    void GameOverStatistics();
    void RestartStatistics();
    void QuitStatistics();

    // ---- camera ----
    // The road marker templates per road kind, the road-start arrow's template and the arrows' parent.
    std::string SpritePathGroundTemplate = "SpritePathGround";
    std::string SpritePathAirTemplate = "SpritePathAir";
    std::string SpritePathSeaTemplate = "SpritePathSea";
    std::string DrawCursorPathTemplate = "DrawCursorPath";
    // The markers of a road: one sample per 5 units of its first lane on every lane, none placed
    // within 2 units (3 on sea roads) of a marker of the same road kind.
    static constexpr float PathMarkerSpacing = 5;
    static constexpr float PathMarkerGap = 2;
    static constexpr float PathMarkerGapSea = 3;
    // The markers of one road, as the routine places them.
    void PlacePathMarkers(const PathLevel& road);
    Routine WaveLoop();
    // The tower manager's part of the set-up and of a money change: its placement grid and buy
    // buttons.
    void TowerGridInit();
    void TowerMoneyChanged();
    // The "LevelBegin" analytics event of the set-up.
    void SendLevelBegin(int levelNumber, int attempts);
    // Fades the black cover of the scene away.
    void FadeInLevel();
    // Loads the stored action log of the wave being continued, for the replay.
    void LoadGameLogForReplay();
    // Carries out the group of the current GamePlayCounter once, when the level is working: where
    // the recorded actions happened, between the fixed step that brought the counter there and
    // the next one.
    void ReplayDueGameLog();
    Routine ReplayBetweenFixedSteps();
    int replayedCounter_ = -1;
    // The wave button's blink, each frame.
    void UpdateButtonWaveFlicker();
    // The "WaveStart" counter and analytics event of a wave's start.
    void SendWaveStart();
    // Ends a headless run a moment after the level is lost.
    Routine QuitHeadlessRun();
    static constexpr float HeadlessQuitDelaySeconds = 2;
    // The audio manager's voice of a wave's start.
    void PlayVoiceNextWave();
    // Plays the victory music once on the audio manager's music source (the flawless clip with
    // full health) and gives the victory wait in unscaled seconds: 7, or the clip's length when
    // the music is on and the clip is longer.
    float PlayVictoryMusic();
    static constexpr float VictoryWaitSeconds = 7;
    // Whether the wave buttons take a call (mirrors them; the level may run without a display).
    bool waveButtonEnabled_ = true;
    // Refuses the level: logs the message, shows it and keeps the level from working.
    void RefuseLevel(const std::string& message);
    // Sets a label's text when the label exists.
    static void SetLabel(const Ref<Text>& label, const std::string& text);
    int money_ = 0;
    int health_ = 0;
};
