/*
 * Registers itself as the shop, then polls once a frame from Initializing until a registered level
 * state reports Started, and only then reports Started itself.
 */
#include "core/StandInShop.h"

#include "core/Managers.h"
#include "core/ILevelState.h"

void StandInShop::BindToRegistry() {
    Managers::engineShop = this;
}

void StandInShop::Startup() {
    status_ = ManagerStatus::Initializing;
    StartRoutine(StartupRoutine());
}

Routine StandInShop::StartupRoutine() {
    while (!Managers::levelState || Managers::levelState->status() != ManagerStatus::Started)
        co_await Wait::Frame();
    status_ = ManagerStatus::Started;
}
