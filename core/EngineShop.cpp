#include "core/EngineShop.h"

#include "core/Managers.h"
#include "level/EngineLevel.h"

void EngineShop::BindToRegistry() {
    Managers::engineShop = this;
}

void EngineShop::Startup() {
    status_ = ManagerStatus::Initializing;
    StartRoutine(StartupRoutine());
}

Routine EngineShop::StartupRoutine() {
    while (!Managers::engineLevel || Managers::engineLevel->status() != ManagerStatus::Started)
        co_await Wait::Frame();
    status_ = ManagerStatus::Started;
}
