/*
 * Binds the shop to the registry, then reports Started only once the bound level engine has.
 */
#include "core/EngineShop.h"

#include "core/Managers.h"
#include "core/ILevelState.h"

void EngineShop::BindToRegistry() {
    Managers::engineShop = this;
}

void EngineShop::Startup() {
    status_ = ManagerStatus::Initializing;
    StartRoutine(StartupRoutine());
}

Routine EngineShop::StartupRoutine() {
    // The registry is read afresh each frame; until a started level is bound, the shop holds back
    // StartupManagers too.
    while (!Managers::levelState || Managers::levelState->status() != ManagerStatus::Started)
        co_await Wait::Frame();
    status_ = ManagerStatus::Started;
}
