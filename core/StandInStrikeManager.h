#pragma once
#include "core/IStrikeManager.h"
#include "core/RegistryEntry.h"
#include "engine/Component.h"

// The strike manager of a level scene built without strikes (the level's own tests): starts at
// once, offers no strike kind and owns no strike, so a save keeps none and a replayed strike
// does nothing.
class StandInStrikeManager : public Component, public IStrikeManager, public RegistryEntry {
public:
    ManagerStatus status() const override { return status_; }
    void Startup() override;
    void BindToRegistry() override;

    IStrikeBase* CreateStrike(const std::string&) override { return nullptr; }
    int GetWeaponBonusCount() const override { return 0; }
    void SetWeaponBonusCount(int) override {}
    std::vector<StrikeSaveRecord> GetStrikes() const override { return {}; }
    bool RestoreStrike(const StrikeSaveRecord&) override { return false; }
    void ReplayAirStrike(const std::string&, const std::vector<Vec2>&) override {}
    void DropStrikeBonus(const std::string&, Vec2, bool) override {}

private:
    ManagerStatus status_ = ManagerStatus::Shutdown;
};
