#pragma once
// Stand-ins, for the services code of the data manager, of shared pieces that are being written
// beside it: the coin balance and level numbers of the data manager's helpers, the remote
// analytics switches and the shop's coin caption. Each call goes to the real one once it exists,
// and this file is removed.
#include <string>

#include "core/DataManager.h"
#include "core/EngineShop.h"

struct PendingAnalitycsConfig {
    std::string remote_config_version;
    bool le_AchievementUnlocked = false;
    bool le_engine_AchievementUnlocked = false;
    bool le_PurchasingCoins = false;
    bool le_engine_PurchasingCoins = false;
    bool up_TOTAL_PUSH_COINS = false;
    bool up_TOTAL_COINS = false;
    bool up_UserProperties_FirstStart = false;
};

struct PendingRemoteConfig {
    static inline PendingAnalitycsConfig AnalitycsConfig;
};

inline int PendingGetCoins(const DataManager& dm) {
    return dm.UserData.Coins;
}

inline void PendingAddCoins(DataManager& dm, int x) {
    dm.UserData.Coins += x;
}

// The position of a level in the progress map, from 1; the map's size for a name it lacks.
inline int PendingGetLevelNumber(const DataManager& dm, const std::string& levelName) {
    int count = 0;
    for (const auto& entry : dm.Dictionary_LevelData) {
        ++count;
        if (entry.first == levelName) break;
    }
    return count;
}


// The shop's coin caption (EngineShop::UpdateUI_Coins) comes with the shop's goods.
inline void PendingUpdateShopCoins(EngineShop& shop) {
    (void)shop;
}
