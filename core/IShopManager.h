#pragma once
#include <string>

#include "core/IGameManager.h"

// The counters of the level's coin shop that a save keeps: items bought in this level.
struct ShopSaveCounters {
    int HealthCount = 0;
    int MoneyCount = 0;
    int WeaponCount = 0;
};

// The level's coin shop as the rest of the game reaches it (Managers::engineShop).
class IShopManager : public IGameManager {
public:
    // True while the shop's panel is open (isShop).
    virtual bool IsShopOpen() const = 0;
    // HealthCount, MoneyCount and WeaponCount, for the per-wave save.
    virtual ShopSaveCounters GetShopCounters() const = 0;
    virtual void SetShopCounters(const ShopSaveCounters& counters) = 0;
    // The replayed "buy weapons" and "buy coins" of the action log. A replay gives the level what
    // the play got and never touches the player's coin balance: a replayed purchase delivers its
    // items without charging, a replayed coin request shows no ad and credits nothing.
    virtual void ReplayBuyWeapons(const std::string& item) = 0;
    virtual void ReplayBuyCoins(const std::string& item) = 0;
    // Refreshes the shop's coin caption after the coin balance changed.
    virtual void UpdateUI_Coins() = 0;
};
