#pragma once
#include <string>
#include <vector>

#include "strikes/StrikeBase.h"

class AudioSource;
class UnitEnemy;

// The black hole: aimed with a circle ("FireRadiusWeapon"), it takes the working enemies inside
// the circle out of play one after another, the one furthest along its road first, up to
// "DamageCountTargets" of them, "TimeIntervalInCycle" seconds of play apart; it keeps them away
// for "TimeInSubspace" seconds and then gives them back in the order they were taken, each where
// it was taken, to walk on. It does no damage. Only the enemies on the map at the launch can be
// taken. The charge level widens the circle.
class BlackHoleStrike : public StrikeBase {
public:
    // What the launch is doing (for the dump and the tests).
    enum class Phase { Owned, Capturing, Holding, Releasing, Lingering };

    // Two sources for the capture and release sounds: the second plays while the first is busy.
    Ref<AudioSource> AudioSourceFx1, AudioSourceFx2;
    std::vector<std::string> soundFxList1, soundFxList2;
    // The hole drawn on the target while it works (a turning swirl and the stream pulled in).
    Ref<GameObject> Vortex;
    // The level's enemies at the launch, ground, air and sea in the lists' order; nothing else
    // is ever taken.
    std::vector<Ref<UnitEnemy>> TargetsList;
    // The enemies taken, in the order they were taken.
    std::vector<Ref<UnitEnemy>> CapturedList;
    int countCaptured = 0;
    int countReleased = 0;
    Phase phase = Phase::Owned;

    void Start() override;
    void Update() override;
    void ButtonClick_Down() override;
    void Launching(Vec2 targetPosition) override;
    void UpgradeStrike(float upgradeLevel) override;

    // The next enemy to take: of the snapshot, the one still on the map as it was then, Working,
    // at most `radius` from the target and furthest along its own lane (PositionPath above 0);
    // among equals the first in the snapshot. Null when none is left.
    UnitEnemy* ChooseTarget(Vec2 target, float radius) const;

    void DumpState(nlohmann::json& fields) const override;

protected:
    void AimLaunch(Vec2 point) override;
    void AimReleased(bool found) override;

private:
    Routine RoutineLaunching(Vec2 targetPosition);
    // The black-hole blast where an enemy goes or comes back.
    void Blast(const UnitEnemy& enemy) const;
    // One capture or release sound; returns nothing, keeps the longest clip played.
    void PlaySound();
    void ShowVortex(bool shown);

    // The snapshot's enemy names: a pooled enemy that died and came back is another enemy.
    std::vector<std::string> targetNames_;
    float longestClip_ = 0;
};
