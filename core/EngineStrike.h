#pragma once
#include "core/IGameManager.h"
#include "core/RegistryEntry.h"
#include "engine/Component.h"

// The level's strike manager (its strikes come later): starts at once.
class EngineStrike : public Component, public IGameManager, public RegistryEntry {
public:
    ManagerStatus status() const override { return status_; }
    void Startup() override;
    void BindToRegistry() override;

private:
    ManagerStatus status_ = ManagerStatus::Shutdown;
};
