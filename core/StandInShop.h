#pragma once
#include "core/IShopManager.h"
#include "core/RegistryEntry.h"
#include "engine/Component.h"

// The shop of a level scene built without the front end (the level's own tests): starts once the
// level engine has started and sells nothing, so a save keeps no counters and a replayed purchase
// does nothing. The game's level scenes carry the real shop instead.
class StandInShop : public Component, public IShopManager, public RegistryEntry {
public:
    ManagerStatus status() const override { return status_; }
    void Startup() override;
    void BindToRegistry() override;

    // True while the shop's panel is open (a test opens it by hand).
    bool isShop = false;

    bool IsShopOpen() const override { return isShop; }
    ShopSaveCounters GetShopCounters() const override { return {}; }
    void SetShopCounters(const ShopSaveCounters&) override {}
    void ReplayBuyWeapons(const std::string&) override {}
    void ReplayBuyCoins(const std::string&) override {}
    void UpdateUI_Coins() override {}

private:
    Routine StartupRoutine();
    ManagerStatus status_ = ManagerStatus::Shutdown;
};
