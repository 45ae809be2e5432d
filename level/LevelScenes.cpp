#include "level/LevelScenes.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/CoreTemplates.h"
#include "core/EngineAudio.h"
#include "core/StandInShop.h"
#include "core/StandInStrikeManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Templates.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Sprites.h"
#include "level/CameraLevel.h"
#include "level/DataLevel.h"
#include "level/EnemyGroup.h"
#include "level/EnemySprites.h"
#include "level/EngineLevel.h"
#include "level/EnemyTemplates.h"
#include "level/LevelDescription.h"
#include "level/LevelDeveloperPanel.h"
#include "level/LevelDisplay.h"
#include "level/LevelPanelsScene.h"
#include "level/LevelScenery.h"
#include "level/PathLevel.h"
#include "level/SavedWaveButton.h"
#include "level/SoundExplosion.h"
#include "level/UnitEnemyDrawing.h"
#include "level/WaveGenerator.h"

namespace {

// The match is exact, so "ground" in lower case counts as unknown, just like a misspelling.
PATH_TYPE RoadKind(const std::string& type) {
    if (type == "GROUND") return PATH_TYPE::GROUND;
    if (type == "AIR") return PATH_TYPE::AIR;
    if (type == "SEA") return PATH_TYPE::SEA;
    // An unknown kind is kept as such: the level's load check refuses the road by name.
    return static_cast<PATH_TYPE>(-1);
}

void RegisterLevelTemplates() {
    Templates::Register("WaveGenerator", [](GameObject& root) { root.AddComponent<WaveGenerator>(); });
    Templates::Register("EnemyGroup", [](GameObject& root) { root.AddComponent<EnemyGroup>(); });
}

}  // namespace

// Only a folder that contains a level.xml counts as a level, and its name is the key. With the
// error code passed in, a missing "levels" folder gives an empty list instead of an exception.
std::vector<std::string> LevelSceneKeys() {
    std::vector<std::string> keys;
    std::error_code error;
    std::filesystem::path folder = Paths::DataDir() / "levels";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_directory() && std::filesystem::exists(entry.path() / "level.xml"))
            keys.push_back(entry.path().filename().string());
    // Directory iteration has no defined order; sorting makes the list repeatable. It compares
    // characters, so "level10" comes before "level2".
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Templates and sprites are registered first, since the scenes create objects from them by name.
// The level list is read once here, so a folder added later has no scene until this runs again.
void RegisterLevelScenes(std::shared_ptr<LevelSceneBuilder> builder) {
    RegisterCoreTemplates();
    RegisterLevelTemplates();
    RegisterEnemyTemplates();
    SavedWaveButton::Register();
    RegisterLevelCameraTemplates();
    // The enemies' painted sprites, their health bars and craters.
    EnemySprites::Register(Sprites::Library());
    UnitEnemyDrawing::RegisterSprites(Sprites::Library());
    // Each stored function holds its own copy of the key and a share of the builder, which keeps
    // the builder alive after this function returns.
    for (const std::string& key : LevelSceneKeys())
        SceneManager::Register(key, [key, builder] { builder->Build(key); });
}

// Builds with a plain LevelSceneBuilder, not with the one handed to RegisterLevelScenes.
void BuildLevelScene(const std::string& key) {
    LevelSceneBuilder().Build(key);
}

void LevelSceneBuilder::AddGridParts(DataLevel&, const std::string&) {}

void LevelSceneBuilder::AddStrikeManager() {
    CreateTagged<StandInStrikeManager>("EngineStrike");
}

void LevelSceneBuilder::AddTowerManager() {}

void LevelSceneBuilder::AddAudioManager() {
    Templates::Instantiate("EngineAudio");
}

void LevelSceneBuilder::AddShop() {
    CreateTagged<StandInShop>("EngineShop");
}

void LevelSceneBuilder::AddPanels(EngineLevel&) {}

// The order of the steps matters: the scenery writes into the DataLevel, and the later steps take
// the engine, which already has its camera by then.
void LevelSceneBuilder::Build(const std::string& key) {
    std::optional<LevelDescription> level = LevelDescription::Load(key);

    DataLevel* data = CreateTagged<DataLevel>("DataLevel");
    // A failed load is not fatal here: the DataLevel keeps its own defaults, and the rest of the
    // scene is still created.
    if (level) {
        data->CurrentLevelName = key;
        data->MapSize = level->mapSize;
        data->CountWaves = level->countWaves;
        data->Difficulty_Easy_Value = level->difficulty[0];
        data->Difficulty_Medium_Value = level->difficulty[1];
        data->Difficulty_Hard_Value = level->difficulty[2];
        data->Difficulty_Nightmare_Value = level->difficulty[3];
        data->CameraDefaultPosition = level->cameraPosition;
        data->CameraDefaultSize = level->cameraSize;
        data->shadowVector = level->shadow;
        data->SpriteTowerMountNumber = level->towerMount;
        data->GamePlayTimeMax = level->gamePlayTimeMax;
        data->xml_WaveGenerator = level->Asset(level->waveFile);
        data->xml_Coefficient = level->Asset(level->coefficientFile);
        data->url_xml_WaveGenerator = level->waveFileUrl;
        std::string gridAsset = level->Asset("BinaryGrid.bytes");
        // A missing grid only costs the level its tower placement, so it is logged and the build
        // goes on.
        if (Resources::Exists(gridAsset)) {
            if (auto bytes = Resources::LoadText(gridAsset)) data->BinaryGrid = std::move(*bytes);
        } else {
            Log::Warning("level \"" + key + "\" has no placement grid: no tower can be placed");
        }
        // Called when BinaryGrid has been filled but before the roads exist, so this step can read
        // the grid but not ListPathLevel.
        AddGridParts(*data, key);
        for (const RoadDescription& r : level->roads) {
            GameObject* object = GameObject::Create(r.name, &data->transform());
            auto* road = object->AddComponent<PathLevel>();
            road->PathType = RoadKind(r.type);
            // The lanes are passed on as text, unparsed; the scenery reads the same texts on its
            // own when it paints the roads.
            road->PointsDataList = r.lanes;
            data->ListPathLevel.push_back(road);
        }
    }

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = Color::Bytes(38, 52, 34);
    if (level) {
        cameraObject->transform().SetPosition(level->cameraPosition);
        camera->orthographicSize = level->cameraSize;
        // Comes after the block that fills the data, and sets the water, tree and leaf fields on
        // it.
        LevelScenery::Build(*level, *data);
    }

    EngineLevel* engine = CreateTagged<EngineLevel>("EngineLevel");
    engine->CameraMain = camera;
    auto* wreckSounds = GameObject::Create("SoundExplosion")->AddComponent<SoundExplosion>();
    wreckSounds->LoadClips();
    engine->soundExplosion = wreckSounds;
    // Takes the size from the DataLevel, not from the description, which may be empty at this
    // point.
    LevelScenery::BuildSideBars(*engine, data->MapSize);
    LevelDisplay::Build(*engine);
    BuildLevelCamera(*engine);
    AddStrikeManager();
    AddTowerManager();
    AddAudioManager();
    AddShop();
    BuildLevelPanels(*engine);
    // Before the tower and strike panels, whose buttons start drags and aims rather than presses.
    LevelDisplay::AddPressFeedback(*engine);
    AddPanels(*engine);
    // Built after the panels, and after the press feedback, which therefore does not reach it.
    LevelDisplay::BuildCover(*engine);
    BuildLevelDeveloperPanel(*engine);

    // Added last, when the level data, the engine and the objects from the Add steps are already
    // in the scene.
    GameObject::Create("Managers")->AddComponent<Managers>();
}
