#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

#include "core/IGameManager.h"

class DataManager;
class EngineAudio;
class ILevelState;
class IShopManager;
class IStrikeManager;
// Managers of higher layers: each layer uses only the references of the classes it may include.
class DataLevel;
class EngineLevel;
class EngineTower;
class ILevelTowers;

// The entry of every level scene: finds the scene's managers by tag, starts them in order once
// the data manager is ready, and keeps the working flag that gates all per-step simulation.
//
// The registry is also how a lower layer reaches a higher one: the lower declares an interface,
// the higher implements it and fills the reference here (levelState, levelTowers, engineStrike,
// engineShop). No lower layer includes a header of a higher one.
class Managers : public Component {
public:
    // The level's managers; each keeps the object it was last given until another scene's
    // registry finds a new one.
    static inline Ref<DataManager> dataManager;
    static inline Ref<DataLevel> dataLevel;
    static inline Ref<EngineLevel> engineLevel;
    static inline Ref<IStrikeManager> engineStrike;
    static inline Ref<EngineTower> engineTower;
    static inline Ref<EngineAudio> engineAudio;
    static inline Ref<IShopManager> engineShop;
    // The level engine as the core reads it; filled by the level engine.
    static inline Ref<ILevelState> levelState;
    // The tower manager as the level engine asks it; filled by the tower manager.
    static inline Ref<ILevelTowers> levelTowers;
    // The last answer of isGameWork(); false until first computed.
    static inline bool isGameWork_cached = false;

    // True while the level is started and not loading, paused, in options or lost; stores the
    // answer in isGameWork_cached.
    static bool isGameWork();

    // Whether a manager has started, or the scene has none of its kind (a level built without
    // strikes, towers or shop does not wait for them).
    template <class T>
    static bool IsStartedOrAbsent(const Ref<T>& manager) {
        const T* m = manager.Get();
        if (!m) return true;
        const auto* g = dynamic_cast<const IGameManager*>(m);
        return g && g->status() == ManagerStatus::Started;
    }

    // The five level managers as components, in start order: strike, tower, level, audio, shop.
    // Kept beside the typed references so the registry can start them without knowing their classes.
    static inline Ref<Component> startOrder[5];
    static constexpr const char* kManagerTags[5] = {"EngineStrike", "EngineTower", "EngineLevel", "EngineAudio",
                                                    "EngineShop"};

    // Set when the scene is built: the template the data manager is created from when missing.
    const char* DataManagerTemplate = "DataManager";
    bool isCreateDataManager = false;

    void Awake() override;
    // Whether the start routine has ended (all the scene's managers reported Started).
    bool isStartupComplete() const { return startupComplete_; }

private:
    Routine StartupManagers();
    std::vector<Ref<Component>> _startSequence;
    bool startupComplete_ = false;
};
