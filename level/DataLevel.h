#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/OrderedMap.h"
#include "core/RegistryEntry.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

class PathLevel;
class ParticleSystem;
class SpriteRenderer;

// The per-level data of a level scene, on the object tagged "DataLevel": its roads, map size,
// wave file and enemy coefficient table, difficulty values, number of waves, camera defaults and
// placement grid, with the built-in rules of the start money and the full health.
class DataLevel : public Component, public RegistryEntry {
public:
    void BindToRegistry() override;
    // Applies the player's graphics options to the scene, as soon as the data manager has started
    // (a level scene opened directly starts before it).
    void Start() override;

    // The level's roads, in order.
    std::vector<Ref<PathLevel>> ListPathLevel;
    // Road name → road, filled by the level set-up; every lookup by road name uses it.
    OrderedMap<std::string, Ref<PathLevel>> DictionaryPathLevel;
    // The mount look of every tower of the level (−1 keeps the template's).
    int SpriteTowerMountNumber = -1;
    Vec2 MapSize{64, 64};
    // Text assets by name ("levels/Level 01/waves"): the bonus table (read by nothing), the enemy
    // coefficient table and the wave file.
    std::string xml_Bonus;
    std::string xml_Coefficient;
    std::string xml_WaveGenerator;
    // When set, the wave file is fetched from this address instead (https).
    std::string url_xml_WaveGenerator;
    Vec2 shadowVector{};
    // Enemy health factor per difficulty; the wave file replaces them.
    float Difficulty_Easy_Value = 0.4f;
    float Difficulty_Medium_Value = 0.65f;
    float Difficulty_Hard_Value = 1;
    float Difficulty_Nightmare_Value = 1;
    int CountWaves = 10;
    // The level name StartCash uses; the active scene's name when empty.
    std::string CurrentLevelName;
    // Bound of the play time in the victory score, in seconds.
    float GamePlayTimeMax = 1000;
    Vec2 CameraDefaultPosition{};
    float CameraDefaultSize = 10;
    // The placement grid's raw bytes (1024 × 1024 bits, 16 cells per world unit, least
    // significant bit first); empty when the level has none.
    std::string BinaryGrid;
    // Optional object that draws the placement grid while a tower is dragged.
    Ref<GameObject> SpriteGrid;
    // The graphics layers: the trees (the parent of every tree's sprite), the water, the plain
    // sprite the water takes when the water option is off, and the falling-leaves effects.
    Ref<GameObject> SpriteTrees;
    Ref<SpriteRenderer> SpriteWater;
    std::string SpriteDefault;
    std::vector<Ref<ParticleSystem>> LeavesObjectsList;
    // Built-in saves and action logs, as text asset names.
    std::vector<std::string> FactorySaveList;
    std::vector<std::string> FactoryReplayList;

    // The level's start money, by its name (50 for a level the table does not list).
    int StartCash();
    // The player's full health: 20 in every level.
    int HealthFull() const { return 20; }
    // The start money of a level name.
    static int StartCashOf(std::string_view levelName);

    void DumpState(nlohmann::json& fields) const override;

private:
    Routine ApplyGraphicsOptionsOnceStarted();
    void ApplyGraphicsOptions();
};
