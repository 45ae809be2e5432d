#pragma once
#include "core/RegistryEntry.h"
#include "engine/Component.h"

// The per-level data of a level scene: map size, waves, difficulty values, money and health.
class DataLevel : public Component, public RegistryEntry {
public:
    void BindToRegistry() override;
};
