#pragma once

// Registers the templates of the game core: "DataManager", the persistent data manager.
void RegisterCoreTemplates();
