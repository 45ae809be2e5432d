#pragma once
#include "core/IGameManager.h"
#include "core/RegistryEntry.h"
#include "engine/Component.h"

// The level's coin shop (its goods come later): starts once the level engine has started.
class EngineShop : public Component, public IGameManager, public RegistryEntry {
public:
    ManagerStatus status() const override { return status_; }
    void Startup() override;
    void BindToRegistry() override;

    // True while the shop's panel is open.
    bool isShop = false;

private:
    Routine StartupRoutine();
    ManagerStatus status_ = ManagerStatus::Shutdown;
};
