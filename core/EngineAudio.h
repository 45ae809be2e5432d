#pragma once
#include "core/IGameManager.h"
#include "core/RegistryEntry.h"
#include "engine/Component.h"

// The level's audio manager (music and voices come later): starts once the data manager and the level engine have started.
class EngineAudio : public Component, public IGameManager, public RegistryEntry {
public:
    ManagerStatus status() const override { return status_; }
    void Startup() override;
    void BindToRegistry() override;

private:
    Routine StartupRoutine();
    ManagerStatus status_ = ManagerStatus::Shutdown;
};
