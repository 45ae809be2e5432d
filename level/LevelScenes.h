#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"

class DataLevel;
class EngineLevel;

// Builds a level scene from its folder: the level data with its roads, the camera and the
// scenery, the level engine with its display, the managers, the panels, and the registry last.
// The level's own parts are built here; a layer above adds its own (the tower manager, its bar and
// panel, the strikes, the shop) by overriding the steps that are its, so the scene is composed
// where all its parts are known.
class LevelSceneBuilder {
public:
    virtual ~LevelSceneBuilder() = default;
    // Builds the scene of the level key into the loading scene.
    void Build(const std::string& key);

protected:
    // A tagged object of that name with one component.
    template <class T>
    static T* CreateTagged(const char* name);

    // After the level data has read its placement grid, before its roads.
    virtual void AddGridParts(DataLevel& data, const std::string& key);
    // The managers, in the scene's order: strike, tower, audio, shop.
    virtual void AddStrikeManager();
    virtual void AddTowerManager();
    virtual void AddAudioManager();
    virtual void AddShop();
    // The panels over the level's own, before the black cover.
    virtual void AddPanels(EngineLevel& engine);
};

template <class T>
T* LevelSceneBuilder::CreateTagged(const char* name) {
    GameObject* object = GameObject::Create(name);
    object->SetTag(name);
    return object->AddComponent<T>();
}

// Registers the level templates and one scene per level folder of the data (data/levels/<level
// key>/level.xml), named by its level key, each built by `builder` (by default the level's own
// parts only).
void RegisterLevelScenes(std::shared_ptr<LevelSceneBuilder> builder = std::make_shared<LevelSceneBuilder>());
// The level keys that have a description in the data folder, sorted.
std::vector<std::string> LevelSceneKeys();
// Builds a level scene of the level's own parts from its folder.
void BuildLevelScene(const std::string& key);
