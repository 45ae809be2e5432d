#include "level/EngineLevel.h"

#include "core/DataManager.h"
#include "core/EngineStrike.h"
#include "core/EngineTower.h"
#include "core/Managers.h"

bool Managers::isGameWork() {
    EngineLevel* level = engineLevel.Get();
    isGameWork_cached = level && level->status() == ManagerStatus::Started && !level->isLoadingGame &&
                        !level->isPause && !level->isOptions && !level->isGameOver;
    return isGameWork_cached;
}

void EngineLevel::BindToRegistry() {
    Managers::engineLevel = this;
}

void EngineLevel::Startup() {
    status_ = ManagerStatus::Initializing;
    StartRoutine(StartupRoutine());
}

Routine EngineLevel::StartupRoutine() {
    auto started = [](IGameManager* m) { return m && m->status() == ManagerStatus::Started; };
    while (!started(Managers::dataManager.Get()) || !started(Managers::engineStrike.Get()) ||
           !started(Managers::engineTower.Get()))
        co_await Wait::Frame();
    status_ = ManagerStatus::Loading;
    Managers::isGameWork();
    co_await Wait::Frame();
    status_ = ManagerStatus::Started;
    Managers::isGameWork();
}
