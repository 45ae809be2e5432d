#pragma once
#include <string>
#include <vector>

// Registers the level templates and one scene per level folder of the data (data/levels/<level
// key>/level.xml), named by its level key.
void RegisterLevelScenes();
// The level keys that have a description in the data folder, sorted.
std::vector<std::string> LevelSceneKeys();
// Builds a level scene from its folder: the tagged managers, the level data with its roads, the
// display and the scenery, and the registry last.
void BuildLevelScene(const std::string& key);
