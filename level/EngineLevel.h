#pragma once
#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/EngineDefine.h"
#include "core/IGameManager.h"
#include "core/OrderedMap.h"
#include "core/RegistryEntry.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"

class UnitEnemy;
class WaveGenerator;
class PathLevel;
class Weapon;
class ExplosionPool;
class Camera;
class Text;
class Button;
class Slider;
class Toggle;
class Image;
class Animator;

// The per-level engine, on the object tagged "EngineLevel": the level's state, its set-up, the
// wave loop, money, health and score, the enemies with their target lists and pools, and the
// display. Everything in a level reaches it as Managers::engineLevel.
class EngineLevel : public Component, public IGameManager, public RegistryEntry {
public:
    ManagerStatus status() const override { return status_; }
    void Startup() override;
    void BindToRegistry() override;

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
    OrderedMap<std::string, Ref<WaveGenerator>> _DictionaryWaveGeneratorList;

    // ---- wave and game state ----
    int CurrentWave = 0;
    int NextWave = 0;
    int AllWaves = 0;
    bool isStartNextWave = false;
    bool isFirstWave = false;
    int countOfRunningWaves = 0;
    static constexpr int SecondsRemainingToStartWaveDefault = 5;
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
    float ButtonWaveAnimationTime = 0.5f;
    float ButtonWaveAnimationTimeLeft = 0.5f;
    float ButtonWaveAnimationFrameIndex = 0;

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
    int OrderSortingLayerSpriteUnitEnemy = 2;
    int OrderSortingLayerParticleFlame = 2;
    int OrderSortingLayerParticleSmoke = 2;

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
    std::vector<int> FPS_AVG;

    // ---- scene references (set when the level scene is built; any may be empty) ----
    Ref<Camera> CameraMain;
    Ref<Animator> CanvasAC;
    Ref<Slider> SliderSpeed;
    Ref<Text> label_Time, label_FPS, label_FPS_MIN, label_FPS_MAX, label_FPS_AVG, label_Health, label_Info_Air,
        label_Info_Wave, label_Money, label_Wave, label_RestartLevel, label_ResumeGame, label_Music, label_Sound,
        label_Screenshot, label_ExitGame, label_LoadGame, label_ButtonShop, label_ButtonWeapon, label_GameLog,
        label_GameReplay, label_ShowPath, label_HideMenu, label_UnitEnemyInfo;
    Ref<Button> Button_Weapon, Button_GetWeapon, Button_Screenshot, Button_LoadGame, Button_ResumeGame, buttonWave,
        buttonWave2, buttonSpeed, buttonSpeed2, buttonPause, buttonPause2, buttonOptions, buttonOptions2;
    Ref<GameObject> Panel_Setting, Panel_Strike, Panel_Right, Panel_Down_Towers, Panel_Shop, Panel_Options, Panel_Up,
        Panel_Down_Options, Panel_Down, Panel_FPS, BlackBG, PanelGameLoadWave, ContentGameLoadWave, LineBlackLeft,
        LineBlackRight;
    Ref<Toggle> PanelOptionsToggle[3];
    Ref<Toggle> ShowPathToggle;
    Ref<Image> ImageBlackBackground;
    // Template names of the five enemy kinds, the generator and the road markers.
    std::string UnitEnemyGroundTemplate = "UnitEnemyGround";
    std::string UnitEnemyGroundMechVehiclesTemplate = "UnitEnemyGroundMechVehicles";
    std::string UnitEnemyGroundTrackedVehiclesTemplate = "UnitEnemyGroundTrackedVehicles";
    std::string UnitEnemyAirTemplate = "UnitEnemyAir";
    std::string UnitEnemySeaTemplate = "UnitEnemySea";
    std::string WaveGeneratorTemplate = "WaveGenerator";

    // ---- set-up and small getters ----
    int GetOrderSortingLayerUnitEnemy() { return OrderSortingLayerSpriteUnitEnemy++; }
    int GetOrderSortingLayerParticleFlame() { return OrderSortingLayerParticleFlame++; }
    int GetOrderSortingLayerParticleSmoke() { return OrderSortingLayerParticleSmoke++; }
    float GetGamePlayTime() const { return GamePlayTime; }
    int GetGamePlayCounter() const { return GamePlayCounter; }

    // ---- wave loop and announcements ----

    // ---- money, health and score ----

    // ---- enemy creation, target lists, pools and removal ----

    // ---- explosion dispatch ----

protected:
    ManagerStatus status_ = ManagerStatus::Shutdown;

private:
    Routine StartupRoutine();
};
