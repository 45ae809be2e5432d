#pragma once
#include "core/IGameManager.h"
#include "core/RegistryEntry.h"
#include "engine/Component.h"

// The level engine of a level scene: its state flags and its set-up. It starts once the data,
// strike and tower managers have started.
class EngineLevel : public Component, public IGameManager, public RegistryEntry {
public:
    ManagerStatus status() const override { return status_; }
    void Startup() override;
    void BindToRegistry() override;

    bool isPause = false;
    bool isOptions = false;
    bool isGameOver = false;
    bool isLoadingGame = false;
    bool isLevelEnd = false;
    bool isFirstWave = false;

private:
    Routine StartupRoutine();
    ManagerStatus status_ = ManagerStatus::Shutdown;
};
