#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class DataManager;
class DataLevel;
class EngineLevel;
class EngineStrike;
class EngineTower;
class EngineAudio;
class EngineShop;
class IGameManager;

// The entry of every level scene: finds the scene's managers by tag, starts them in order once
// the data manager is ready, and keeps the working flag that gates all per-step simulation.
class Managers : public Component {
public:
    // The level's managers; each keeps the object it was last given until another scene's
    // registry finds a new one.
    static inline Ref<DataManager> dataManager;
    static inline Ref<DataLevel> dataLevel;
    static inline Ref<EngineLevel> engineLevel;
    static inline Ref<EngineStrike> engineStrike;
    static inline Ref<EngineTower> engineTower;
    static inline Ref<EngineAudio> engineAudio;
    static inline Ref<EngineShop> engineShop;
    // The last answer of isGameWork(); false until first computed.
    static inline bool isGameWork_cached = false;

    // True while the level is started and not loading, paused, in options or lost; stores the
    // answer in isGameWork_cached. Defined with the level engine, whose flags it reads.
    static bool isGameWork();

    // The five level managers as components, in start order: strike, tower, level, audio, shop.
    // Kept beside the typed references so the registry can start them without knowing their classes.
    static inline Ref<Component> startOrder[5];
    static constexpr const char* kManagerTags[5] = {"EngineStrike", "EngineTower", "EngineLevel", "EngineAudio",
                                                    "EngineShop"};

    // Set when the scene is built: the template the data manager is created from when missing.
    const char* DataManagerTemplate = "DataManager";
    bool isCreateDataManager = false;

    void Awake() override;
    // Whether the start routine has ended (all five managers reported Started).
    bool isStartupComplete() const { return startupComplete_; }

private:
    Routine StartupManagers();
    std::vector<Ref<Component>> _startSequence;
    bool startupComplete_ = false;
};
