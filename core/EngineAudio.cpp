#include "core/EngineAudio.h"

#include "core/DataManager.h"
#include "core/Managers.h"
#include "level/EngineLevel.h"

void EngineAudio::BindToRegistry() {
    Managers::engineAudio = this;
}

void EngineAudio::Startup() {
    status_ = ManagerStatus::Initializing;
    StartRoutine(StartupRoutine());
}

Routine EngineAudio::StartupRoutine() {
    while (!Managers::dataManager || Managers::dataManager->status() != ManagerStatus::Started)
        co_await Wait::Frame();
    while (!Managers::engineLevel || Managers::engineLevel->status() != ManagerStatus::Started)
        co_await Wait::Frame();
    status_ = ManagerStatus::Started;
}
