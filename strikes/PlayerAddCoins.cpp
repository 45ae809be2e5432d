/*
 * Turns the kind's strike-table row into one random coin grant, then destroys its object whether
 * or not the grant was made.
 */
#include "strikes/PlayerAddCoins.h"

#include "core/DataManager.h"
#include "core/IShopManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "strikes/EngineStrike.h"

void PlayerAddCoins::Start() {
    // Without a strike manager the row stays null and the error branch below is taken.
    EngineStrike* strikes = EngineStrike::Current();
    const StrikeData* row = strikes ? strikes->Dictionary_StrikeData.Find(StrikeName) : nullptr;
    const float* low = row ? row->Dictionary_Data.Find("MinCoins") : nullptr;
    const float* high = row ? row->Dictionary_Data.Find("MaxCoins") : nullptr;
    if (low && high) {
        // The cast drops the fraction: a draw of 14.9 gives 14 coins.
        const int coins = static_cast<int>(Random::Range(*low, *high));
        if (DataManager* dm = Managers::dataManager.Get()) dm->AddCoins(coins);
        if (IShopManager* shop = Managers::engineShop.Get()) shop->UpdateUI_Coins();
    } else {
        Log::Error("item \"" + StrikeName + "\": its values lack \"MinCoins\" or \"MaxCoins\"; it gives nothing");
    }
    GameObject::Destroy(gameObject());
}
