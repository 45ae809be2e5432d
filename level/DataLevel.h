#pragma once
#include <string>

#include "core/OrderedMap.h"
#include "core/RegistryEntry.h"
#include "engine/Component.h"
#include "engine/Object.h"

class PathLevel;

// The per-level data of a level scene: map size, waves, difficulty values, money and health.
class DataLevel : public Component, public RegistryEntry {
public:
    void BindToRegistry() override;

    // Road name → road, filled by the level set-up.
    OrderedMap<std::string, Ref<PathLevel>> DictionaryPathLevel;
    float Difficulty_Easy_Value = 0.4f;
    float Difficulty_Medium_Value = 0.65f;
    float Difficulty_Hard_Value = 1;
    float Difficulty_Nightmare_Value = 1;
};
