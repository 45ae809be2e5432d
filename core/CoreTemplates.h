#pragma once

// Registers the templates of the game core: "DataManager", the persistent data manager, and
// "RemoteConfigApp", the remote settings it creates when none exist.
void RegisterCoreTemplates();
