#pragma once

// Registers the templates of the game core: "DataManager", the persistent data manager,
// "RemoteConfigApp", the remote settings it creates when none exist, and "EngineAudio", the
// level's audio manager with its sources and clips.
void RegisterCoreTemplates();
