#pragma once
#include "core/IStrikeManager.h"
#include "core/RegistryEntry.h"
#include "engine/Component.h"

// The level's strike manager (its strikes come later): starts at once, offers no strike kind and
// owns no strike, so a save keeps none and a replayed strike does nothing.
class EngineStrike : public Component, public IStrikeManager, public RegistryEntry {
public:
    ManagerStatus status() const override { return status_; }
    void Startup() override;
    void BindToRegistry() override;

    int GetWeaponBonusCount() const override { return 0; }
    void SetWeaponBonusCount(int) override {}
    std::vector<StrikeSaveRecord> GetStrikes() const override { return {}; }
    bool RestoreStrike(const StrikeSaveRecord&) override { return false; }
    void ReplayAirStrike(const std::string&, const std::vector<Vec2>&) override {}
    void DropStrikeBonus(const std::string&, Vec2, bool) override {}

private:
    ManagerStatus status_ = ManagerStatus::Shutdown;
};
