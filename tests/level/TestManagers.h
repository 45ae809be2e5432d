/*
 * Gives level tests their own shop, strike and tower managers, whose behaviour a test fills in as
 * callbacks in a TestManagerParts. A manager puts itself in its slot of Managers from
 * BindToRegistry and again from Awake; calls through that slot then reach the matching callback,
 * or give a neutral answer when the callback is empty. The parts are read through a pointer at the
 * time of the call, so a test may set or replace callbacks after the manager is registered. The
 * open flag of the shop and the call counters of the tower manager live in the managers
 * themselves.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/IShopManager.h"
#include "core/IStrikeManager.h"
#include "core/Managers.h"
#include "core/RegistryEntry.h"
#include "engine/Component.h"
#include "level/ILevelTowers.h"

// What a level test lets the managers above the level do: each part left empty does what a
// manager without it does (saves nothing, restores nothing, replays nothing).
struct TestManagerParts {
    // ---- shop ----
    std::function<ShopSaveCounters()> GetShopCounters;
    std::function<void(const ShopSaveCounters&)> SetShopCounters;
    std::function<void(const std::string& item)> BuyWeapons;
    std::function<void(const std::string& item)> BuyCoins;
    // ---- strike manager ----
    std::function<int()> GetWeaponBonusCount;
    std::function<void(int)> SetWeaponBonusCount;
    std::function<std::vector<StrikeSaveRecord>()> GetStrikes;
    std::function<bool(const StrikeSaveRecord&)> RestoreStrike;
    std::function<void(const std::string& kind, const std::vector<Vec2>& points)> AirStrike;
    std::function<void(const std::string& strikeName, Vec2 point, bool isReplay)> DropStrikeBonus;
    // ---- tower manager ----
    std::function<std::vector<TowerSaveRecord>()> GetTowers;
    // Left empty, this accepts the record, while an empty RestoreTower below refuses it.
    std::function<bool(const TowerSaveRecord&, std::string& error)> CheckTower;
    std::function<bool(const TowerSaveRecord&)> RestoreTower;
    std::function<void(const std::string& kind, Vec2 point)> Build;
    std::function<void(const std::string& command, const std::string& kind, Vec2 point, int slot)> TowerCommand;
    // A plain value, not a callback: HasTowers returns it as it is and does not look at GetTowers,
    // so a test that supplies tower records has to keep the two in agreement.
    bool hasTowers = false;
};

// A manager of a test level that starts at once when asked and takes its parts from the test.
template <class Interface>
class TestManager : public Component, public Interface, public RegistryEntry {
public:
    // Not owned: the object must outlive the last call made to the manager. Null is allowed and
    // acts like parts with nothing filled in.
    TestManagerParts* parts = nullptr;
    ManagerStatus status() const override { return status_; }
    void Startup() override { status_ = ManagerStatus::Started; }

protected:
    // Falls back to one shared empty object, so the overrides need to test the callback but not
    // the pointer. They do test the callback first, because calling an empty std::function throws
    // std::bad_function_call.
    const TestManagerParts& Parts() const {
        static const TestManagerParts none;
        return parts ? *parts : none;
    }

private:
    ManagerStatus status_ = ManagerStatus::Shutdown;
};

class TestShop : public TestManager<IShopManager> {
public:
    void BindToRegistry() override { Managers::engineShop = this; }
    void Awake() override { Managers::engineShop = this; }
    // Set directly by the test; it does not pass through the parts.
    bool isShop = false;
    bool IsShopOpen() const override { return isShop; }
    ShopSaveCounters GetShopCounters() const override {
        return Parts().GetShopCounters ? Parts().GetShopCounters() : ShopSaveCounters{};
    }
    void SetShopCounters(const ShopSaveCounters& c) override {
        if (Parts().SetShopCounters) Parts().SetShopCounters(c);
    }
    void ReplayBuyWeapons(const std::string& item) override {
        if (Parts().BuyWeapons) Parts().BuyWeapons(item);
    }
    void ReplayBuyCoins(const std::string& item) override {
        if (Parts().BuyCoins) Parts().BuyCoins(item);
    }
    void UpdateUI_Coins() override {}
};

class TestStrikeManager : public TestManager<IStrikeManager> {
public:
    void BindToRegistry() override { Managers::engineStrike = this; }
    void Awake() override { Managers::engineStrike = this; }
    IStrikeBase* CreateStrike(const std::string&) override { return nullptr; }
    int GetWeaponBonusCount() const override { return Parts().GetWeaponBonusCount ? Parts().GetWeaponBonusCount() : 0; }
    void SetWeaponBonusCount(int n) override {
        if (Parts().SetWeaponBonusCount) Parts().SetWeaponBonusCount(n);
    }
    std::vector<StrikeSaveRecord> GetStrikes() const override {
        return Parts().GetStrikes ? Parts().GetStrikes() : std::vector<StrikeSaveRecord>{};
    }
    // False stands both for an empty callback and for one that refuses the record, so the caller
    // cannot tell the two apart.
    bool RestoreStrike(const StrikeSaveRecord& r) override { return Parts().RestoreStrike && Parts().RestoreStrike(r); }
    void ReplayAirStrike(const std::string& kind, const std::vector<Vec2>& points) override {
        if (Parts().AirStrike) Parts().AirStrike(kind, points);
    }
    void DropStrikeBonus(const std::string& name, Vec2 point, bool isReplay) override {
        if (Parts().DropStrikeBonus) Parts().DropStrikeBonus(name, point, isReplay);
    }
};

class TestTowerManager : public TestManager<ILevelTowers> {
public:
    void BindToRegistry() override { Managers::levelTowers = this; }
    void Awake() override { Managers::levelTowers = this; }
    // Raised by InitGridMap, EventChangeMoney and OnMapPress and not reset here: to see the calls
    // of a single action, compare the value before and after it.
    int gridInits = 0;
    int moneyChanges = 0;
    int mapPresses = 0;
    void InitGridMap() override { ++gridInits; }
    void EventChangeMoney() override { ++moneyChanges; }
    bool HasTowers() const override { return Parts().hasTowers; }
    void OnMapPress() override { ++mapPresses; }
    void CreditTowerDamage(Tower&, float) override {}
    std::vector<TowerSaveRecord> GetTowers() const override {
        return Parts().GetTowers ? Parts().GetTowers() : std::vector<TowerSaveRecord>{};
    }
    bool CheckTower(const TowerSaveRecord& r, std::string& error) const override {
        // Without a callback the record passes and error keeps whatever the caller had in it.
        return !Parts().CheckTower || Parts().CheckTower(r, error);
    }
    bool RestoreTower(const TowerSaveRecord& r) override { return Parts().RestoreTower && Parts().RestoreTower(r); }
    void ReplayBuild(const std::string& kind, Vec2 point) override {
        if (Parts().Build) Parts().Build(kind, point);
    }
    void ReplayTowerCommand(const std::string& command, const std::string& kind, Vec2 point, int slot) override {
        if (Parts().TowerCommand) Parts().TowerCommand(command, kind, point, slot);
    }
};
