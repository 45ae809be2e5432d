/*
 * Gives the game its shared vocabulary: enumerations for kinds and states, key texts, tuning
 * numbers and two small geometry helpers. Apart from GetMaxTimeExplosion, Rotate and GetAngel it
 * holds compile-time values, so a change takes effect once the including sources are rebuilt. The
 * enumerations are scoped: a value becomes an int only by a cast, and the same name can carry
 * different numbers in two of them. The aliases after EngineDefine spare the class name; ENEMY_ID,
 * TERRAIN_LAYER and DETONATOR_TYPE have none and need it.
 */
#pragma once
#include "engine/Math.h"

// The game-wide enumerations and constants.
class EngineDefine {
public:
    // AIR_LIGHT and SEA_LIGHT are values of their own: a test for AIR (4) alone does not match
    // AIR_LIGHT (8), so code that treats both alike must name both.
    enum class UNIT_TYPE : int {
        HUMAN = 0, MACHINE = 1, TANK = 2, ROBOT = 3, AIR = 4, SEA = 5, WEAPON = 6, TOWER = 7,
        AIR_LIGHT = 8, SEA_LIGHT = 9,
    };
    // The numbers agree with TERRAIN_LAYER's first three but not with UNIT_TYPE, where AIR is 4
    // and SEA 5; convert between those by name, not by cast.
    enum class PATH_TYPE : int { GROUND = 0, AIR = 1, SEA = 2 };
    // GetMaxTimeExplosion singles out MISSLE and NUCLEAR; a new kind gets its 3-second default
    // until it has a case there.
    enum class WEAPON_TYPE : int {
        BULLET = 0, MORTAL = 1, MISSLE = 2, TORNADO = 3, BOMBER = 4, BOMBER_MINE = 5, LAZER = 6,
        LIGHTNING = 7, LIGHTNING_FIREBALL = 8, FLAME = 9, NITROGEN = 10, UNIT_ENEMY = 11, NUCLEAR = 12,
        EMP = 13, BLACKHOLE = 14, TEMPORAL = 15, PLASMA = 16,
    };
    enum class SEARCH_TARGET_TYPE : int { OPTIMAL = 0, NEAREST_TOWER = 1, NEAREST_PATH = 2, STRONG = 3, WEAK = 4 };
    // The three enemy-unit values follow PATH_TYPE's order but one higher, since 0 is UNKNOWN:
    // GROUND is 0 there, UNIT_ENEMY_GROUND 1 here.
    enum class SEARCH_TARGET_PRIMARY : int {
        UNKNOWN = 0, UNIT_ENEMY_GROUND = 1, UNIT_ENEMY_AIR = 2, UNIT_ENEMY_SEA = 3, TOWER_ENEMY = 4,
        MISSLE_ENEMY = 5,
    };
    enum class UPGRADE_STATUS : int { FREE = 0, START = 1, PROCESS = 2, END = 3 };
    enum class HELLFIRE_STATUS : int { RELOADING = 0, AVAILABLE = 1, FIRE = 2 };
    enum class GAME_SPEED_STATUS : int { GAME_SPEED_STOP = 0, GAME_SPEED_NORMAL = 1, GAME_SPEED_HIGH = 2 };
    enum class ADS_RESULT : int { Finished = 0, Skipped = 1, Error = 2 };
    enum class ENEMY_ID : int { PLAYER_1 = 0, PLAYER_2 = 1 };
    enum class TERRAIN_LAYER : int { GROUND = 0, AIR = 1, SEA = 2, ON_BUILDING = 3, UNDER_BUILDING = 4 };
    enum class DETONATOR_TYPE : int { TARGET_POINT = 0, UNIT_ENEMY = 1 };

    // Settings-store keys and analytics names.
    static constexpr const char* SET_USER_PROPERTIES_FIRST_START = "SetUserPropertiesFS";
    // The text is the key, not the constant's name: editing a string makes values stored under the
    // old text unreachable, while renaming the constant changes nothing in the store.
    static constexpr const char* TOTAL_MONEY = "Total money";
    static constexpr const char* TOTAL_COINS = "Total coins";
    static constexpr const char* TOTAL_PLAYING_TIME_MIN = "Total playing time (in minutes)";
    static constexpr const char* TOTAL_WINS = "Total wins";
    static constexpr const char* TOTAL_LOSSES = "Total losses";
    static constexpr const char* TOTAL_SPEND_COINS = "Total spend coins";
    static constexpr const char* TOTAL_ADS_COINS = "Total Ads coins";
    static constexpr const char* TOTAL_PUSH_COINS = "Total Push coins";
    static constexpr const char* IS_RATE_GAME = "rate_game";
    static constexpr const char* RATE_NEXT_SCENE = "rate_scene";
    static constexpr const char* ANIMATE_BTN_SHOP = "animbtnshop";
    static constexpr const char* ACHIVEMENTS_PREFIX = ".achivement_";
    static constexpr const char* PANEL_OPTIONS_TOGGLE = "panel_options_number";
    static constexpr const char* PANEL_SHOW_PATH_TOGGLE = "panel_show_path";
    static constexpr const char* CLOUD_USERDATA_SUCCESS = "_clouduserdatasuccess";
    static constexpr const char* CLOUD_USERDATALEVELS_SUCCESS = "_clouduserdatalevelssuccess";
    static constexpr const char* SHOW_ADS = "sads_12";
    static constexpr const char* SHOW_ADS_MONEY = "ads_m_12";
    static constexpr const char* SHOW_ADS_HEALTH = "ads_h_12";
    static constexpr const char* SHOW_ADS_COINS = "ads_c_12";
    static constexpr const char* HASH_PREFIX = ".hmeta";
    static constexpr const char* HEALTH_SAVEGAME = ".health";
    static constexpr const char* DATETIME_SAVEGAME = ".datetime";
    static constexpr const char* LAST_WAVE_SAVEGAME = ".lastwavesavegame";
    static constexpr const char* SORTING_LAYER_GROUND = "GROUND Enemy";
    static constexpr const char* SORTING_LAYER_AIR = "AIR Enemy";
    static constexpr const char* SORTING_LAYER_SEA = "SEA Enemy";
    static constexpr const char* DIRECTORY_FOR_EDITOR = "!EditorFiles";

    // Balancing coefficients and limits.
    static constexpr float RADIUS_COLLISION_WAVEGENERATOR = 3.0f;
    static constexpr int MAX_COEFF_SCORES = 15000;
    static constexpr float speedTouche = 0.06f;
    static constexpr float speedToucheZoom = 25.0f;
    static constexpr float MIN_TOWER_BASE_RADIUS = 1.625f;
    static constexpr float EPSILON = 0.0001f;
    static constexpr float EXPLOSION_MIN_DISTANCE = 0.3f;
    // GetMaxTimeExplosion returns its own literals, so its 2 seconds for MISSLE does not follow a
    // change made here.
    static constexpr float EXPLOSION_TIME = 2.0f;
    static constexpr float EXPLOSION_HUMAN_MIN_DISTANCE = 0.5f;
    static constexpr float EXPLOSION_HUMAN_TIME = 1.0f;
    static constexpr int MAX_PARTICLE_SYSTEM_WEAPON_TORNADO = 200;
    static constexpr int MAX_PARTICLE_SYSTEM_WEAPON_MISSLE = 200;
    // This is the largest 32-bit int, so in a "count below limit" test it acts as no limit; adding
    // 1 to it would overflow, which is undefined for a signed int.
    static constexpr int MAX_PARTICLE_SYSTEM_UNITENEMY_AIR = 2147483647;
    static constexpr int MAX_PARTICLE_SYSTEM_UNITENEMY_SEA = 2147483647;
    static constexpr float PHASE_COUNT_SEGMENTS = 359.0f;
    static constexpr float PHASE_VELOSITY = 100.0f;
    static constexpr float COEFFICIENT_UPGRADE_TIME = 1.0f;
    static constexpr float COEFFICIENT_PRICE_UPGRADE = 2.0f;
    static constexpr float REPAIR_TIME = 1.0f;
    static constexpr float COEFFICIENT_REPAIR_TIME = 1.0f;
    static constexpr float COEFFICIENT_REPAIR = 0.3f;
    static constexpr float COEFFICIENT_SALE = 0.7f;
    static constexpr float COEFFICIENT_FIRE_RADIUS = 1.1f;
    static constexpr float COEFFICIENT_POWER = 2.0f;
    static constexpr float FADE_TOWER_PROGRESS_BAR_TIMELEFT = 5.0f;
    static constexpr float MAX_SPEED_OF_ROTATION_ANGLE = 5.0f;
    static constexpr float TOWER_SPY_RADIUS_COEFF = 1.5f;
    static constexpr float MIN_HEALTH_UNITENEMY = 100.0f;
    static constexpr float TIMELEFT_CRATER = 4.0f;
    static constexpr float TIMELEFT_FADE_CRATER = 2.0f;

    // Layer indices of the layers "BUILDING", "UNDER BUILDING", "MINE", "UNITENEMY" and "TARGET RANGE".
    static constexpr int LayerMaskBuilding = 8;
    // These are layer numbers, not bit masks, despite the names: the mask for this layer is 1 << 9
    // = 512, and for this one and the mines (1 << 9) | (1 << 10) = 1536.
    static constexpr int LayerMaskUnderBuilding = 9;
    static constexpr int LayerMaskMine = 10;
    static constexpr int LayerMaskUnitEnemy = 11;
    static constexpr int LayerMaskTargetRange = 12;

    // The life of an explosion in seconds: 2 for missiles, 6 for nuclear blasts, 3 otherwise.
    static float GetMaxTimeExplosion(WEAPON_TYPE wType);
};

using UNIT_TYPE = EngineDefine::UNIT_TYPE;
using PATH_TYPE = EngineDefine::PATH_TYPE;
using WEAPON_TYPE = EngineDefine::WEAPON_TYPE;
using SEARCH_TARGET_TYPE = EngineDefine::SEARCH_TARGET_TYPE;
using SEARCH_TARGET_PRIMARY = EngineDefine::SEARCH_TARGET_PRIMARY;
using UPGRADE_STATUS = EngineDefine::UPGRADE_STATUS;
using HELLFIRE_STATUS = EngineDefine::HELLFIRE_STATUS;
using GAME_SPEED_STATUS = EngineDefine::GAME_SPEED_STATUS;
using ADS_RESULT = EngineDefine::ADS_RESULT;

// The state of every manager of a level scene.
enum class ManagerStatus : int { Shutdown = 0, Initializing = 1, Loading = 2, Started = 3 };
// The state of a unit: enemy, tower or projectile.
enum class UnitStatus : int { Unknown = 0, Initializing = 1, Working = 2, Disable = 3, Upgrade = 4, Remove = 5, Finish = 6 };
// An enemy group's speed mode, named by the wave file's "velosity" text.
enum class WaveGroupVelosity : int { normal = 0, average = 1, min = 2, max = 3 };
enum class WaveGroupPosition : int { line = 0, cohort = 1, rand = 2 };

// The names of the five events of the event bus.
struct GameEventDefine {
    // Sender and listener meet through this text, so use the constant on both sides: a misspelt
    // constant fails to compile, a misspelt literal just names another event.
    static constexpr const char* LEVEL_START_WAVE = "LEVEL_START_WAVE";
    static constexpr const char* LEVEL_BUTTON_CLICK_PAUSE = "LEVEL_BUTTON_CLICK_PAUSE";
    static constexpr const char* LEVEL_BUTTON_CLICK_SETTING = "LEVEL_BUTTON_CLICK_SETTING";
    static constexpr const char* TOWER_RADIUS = "TOWER_RADIUS";
    static constexpr const char* TOWER_BASE_RADIUS = "TOWER_BASE_RADIUS";
};

// The data manager's constants.
struct DataManagerDefine {
    static constexpr const char* STR_DEFAULT_USER_NAME = "user1";
    static constexpr float FADE_BG_DURATION = 0.3f;
    static constexpr float MIN_VOLUME = 0.0f;
    static constexpr float MAX_VOLUME = 1.0f;
    // LevelData::Status holds "open" for a playable level and "close" for one not reached yet; a
    // changed word would no longer match progress that carries the old one.
    static constexpr const char* STR_OPEN = "open";
    static constexpr const char* STR_CLOSE = "close";
    static constexpr const char* STR_LOCKED = "locked";
    static constexpr const char* STR_EASY = "easy";
    static constexpr const char* STR_MEDIUM = "medium";
    static constexpr const char* STR_HARD = "hard";
    static constexpr const char* STR_NIGHTMARE = "nightmare";
    static constexpr const char* STR_LANGUAGE_SELECTED = "LanguageSelected";
    static constexpr const char* STR_REQUEST_GENDER = "reqGender";
    static constexpr const char* STR_REQUEST_BIRTH_YEAR = "reqBirthYear";
};

// Turns a vector counter-clockwise by degrees.
struct Vector2Extension {
    // Returns a new vector of the same length; negative degrees turn clockwise. Turning (1, 0) by
    // 90 gives (0, 1) up to rounding.
    static Vec2 Rotate(Vec2 v, float degrees);
};

// An angle in radians of a direction, measured so that straight down is 0 and straight up −π.
struct EngineMath {
    // Half of π, not 2π. GetAngel subtracts it at the end to move the zero to straight down.
    static constexpr float PI_2 = 1.5707964f;
    // Angles grow counter-clockwise from straight down: right is π/2, left −π/2, and (1, 1) gives
    // π/4 + π − π/2 = 3π/4. A zero vector gives −π, the same as straight up, so a caller that
    // cares must test for it first.
    static float GetAngel(float ax, float ay);
    static float GetAngel(Vec2 av) { return GetAngel(av.x, av.y); }
};
