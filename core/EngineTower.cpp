/*
 * Registers the tower manager; its start is complete when Startup returns.
 */
#include "core/EngineTower.h"

#include "core/Managers.h"

void EngineTower::BindToRegistry() {
    Managers::engineTower = this;
}

void EngineTower::Startup() {
    status_ = ManagerStatus::Started;
}
