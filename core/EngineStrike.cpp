/*
 * Registers the strike manager and marks it Started within Startup, without waiting.
 */
#include "core/EngineStrike.h"

#include "core/Managers.h"

void EngineStrike::BindToRegistry() {
    Managers::engineStrike = this;
}

void EngineStrike::Startup() {
    status_ = ManagerStatus::Started;
}
