#pragma once
#include "core/IShopManager.h"
#include "core/RegistryEntry.h"
#include "engine/Component.h"

// The level's coin shop (its goods come later): starts once the level engine has started; it
// sells nothing, so a save keeps no counters and a replayed purchase does nothing.
class EngineShop : public Component, public IShopManager, public RegistryEntry {
public:
    ManagerStatus status() const override { return status_; }
    void Startup() override;
    void BindToRegistry() override;

    // True while the shop's panel is open.
    bool isShop = false;

    bool IsShopOpen() const override { return isShop; }
    ShopSaveCounters GetShopCounters() const override { return {}; }
    void SetShopCounters(const ShopSaveCounters&) override {}
    void BuyWeapons(const std::string&) override {}
    void BuyCoins(const std::string&) override {}
    void UpdateUI_Coins() override {}

private:
    Routine StartupRoutine();
    ManagerStatus status_ = ManagerStatus::Shutdown;
};
