/*
 * Registers itself as the strike manager and reports Started as soon as Startup runs.
 */
#include "core/StandInStrikeManager.h"

#include "core/Managers.h"

void StandInStrikeManager::BindToRegistry() {
    Managers::engineStrike = this;
}

void StandInStrikeManager::Startup() {
    status_ = ManagerStatus::Started;
}
