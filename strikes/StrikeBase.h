#pragma once
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/IStrikeBase.h"
#include "core/OrderedMap.h"
#include "engine/Math.h"
#include "engine/Object.h"

class ButtonData;
class GameObject;
class LineRenderer;
class ParticleSystem;

// The base of every consumable of the strike panel: the aimed attacks, the aimed items and the
// items that act at once. It keeps the kind's values (copied from its strike-table row), the
// charge level with its charge timer and the strike button, and gives the aiming the tests it
// needs (the pointer over the weapon panels, a refused target point) and the circle marker and
// aiming routine the circle-aimed kinds share.
class StrikeBase : public IStrikeBase {
public:
    // The charge period grows by this factor with every charge level.
    static constexpr float ChargeGrowth = 2.35f;

    // The aiming marker's colours where the strike may land and where it may not (the alpha
    // above 1 draws at full strength).
    Color radarSuccess{140 / 255.f, 140 / 255.f, 220 / 255.f, 128.f};
    Color radarError{200 / 255.f, 60 / 255.f, 60 / 255.f, 128.f};
    // The charge level: one more each time the charge period runs out, without limit.
    int UpgradeLevel = 0;
    // The length of the present charge period and what is left of it (seconds).
    float FireReloadTimeTotal = 0;
    float FireReloadTimeLeft = 0;
    // The kind: its strike-table row, its template's and its strike button's name.
    std::string StrikeName;
    // The kind's strike button; none for a kind without one.
    Ref<ButtonData> btnData;
    // The kind's values after the meta-upgrades, and the working copy the launch scales.
    OrderedMap<std::string, float> Dictionary_DefaultValue;
    OrderedMap<std::string, float> Dictionary_CurrentValue;
    DataManager::UpgradeListValue Dictionary_UpgradeListValue;
    // InitCurrentValue has finished.
    bool isInit = false;

    // ---- the circle marker of the circle-aimed kinds (each may be absent) ----
    // The marker object: the circle object and the particle circle.
    Ref<GameObject> RadarObject;
    // The template the circle object is made from at the first frame.
    std::string RadarLineTowerTemplate = "RadarLineTower";
    Ref<LineRenderer> radarLineBomber;
    std::vector<Ref<ParticleSystem>> radarEffectTargets;

    // ---- IStrikeBase ----
    const std::string& KindName() const override { return StrikeName; }
    int ChargeLevel() const override { return UpgradeLevel; }
    float ChargeTimeLeft() const override { return FireReloadTimeLeft; }
    void ButtonClick_Down() override {}
    void Launching(Vec2 targetPosition) override { (void)targetPosition; }
    void Launching(Vec2 targetPosition, Vec2 targetVector) override { (void)targetPosition, (void)targetVector; }
    void UpgradeStrike(float upgradeLevel) override { (void)upgradeLevel; }

    // Fills the value maps from the kind's row and starts the charge timer; a strike restored
    // with time left keeps it. Throws std::out_of_range for a kind without a row or without
    // "FireReload" (isInit then stays false).
    void InitCurrentValue();
    // A current value of the kind's row, or the fallback where the row has none.
    float Current(const char* name, float fallback = 0) const;
    // The meta-upgrade pass over the defaults.
    void UpgradeValue();
    // The charge period of the present level: "FireReload" x 2.35 to the power of the level.
    float GetTimeLeftFireReload() const;
    static float ChargePeriod(float fireReload, int level);
    // The next charge level, with a new full period.
    void NextUpgradeLevel();

    // Whether the pointer is over the strike panel or the tower bar (the point is not read).
    bool CheckContainsPanelWeapon(Vec2 cPoint) const;
    // True when the strike may NOT be aimed at cPoint: the pointer over any of the panels, no
    // placement grid, or a buildable cell under the point. The radius is not read.
    bool CheckSetBomberOnMap(Vec2 cPoint, float fireRadius) const;
    // Whether the pointer is over any of the panels.
    bool CheckSetOnPanel(Vec2 cPoint) const;

    // The aiming pointer's screen position: the first touch's, else the mouse's. The panel tests
    // and the aim point both read it.
    static Vec2 PointerScreenPosition();
    // The aim point under the pointer, in world units (through the level camera).
    static Vec2 PointerWorldPosition();
    // A finger on the screen or the primary mouse button held.
    static bool PointerHeld();

    // The target circle, drawn half a unit inside the radius; 0 hides the marker.
    void SetBomberRadar(float FireRadius);
    // Sizes and plays the particle circle; 0 stops it.
    void SetBomberParticleRadar(float FireRadius);

    void DumpState(nlohmann::json& fields) const override;

protected:
    // Switches the strike panel's scroll view on or off (off while a strike is aimed).
    static void SetScrollView(bool on);
    // The press of an aim: the scroll view off, the marker shown, the aiming sound, the button
    // disabled (the sound played while the marker follows the pointer).
    void AimPressed();
    // The release of an aim before its outcome: the aiming sound stopped, the panels restored.
    static void AimReleasing(bool autoHide, bool isPanelShow);
    // The marker's parts at the first frame: the circle object under RadarObject, the particle
    // circle stopped, the marker hidden.
    void InitRadar();
    // The aiming of the circle-aimed kinds: the press, the marker following the pointer frame by
    // frame (also while paused), and the release, which launches at a valid point (after the
    // game works again) or gives the strike back. The full radius R of the circle (it grows from
    // R - 1) and whether the particle circle shows come from the kind.
    Routine RoutineAimCircle(float fullRadius, bool particleCircle);
    // Writes the action log's "airstrike" entry of a launch at a point, when the player keeps the log.
    void LogAimedLaunch(Vec2 point) const;
    // The kind's launch at a valid release (default: Launching(point)).
    virtual void AimLaunch(Vec2 point) { Launching(point); }
    // The kind's marker after the release, either way (default: the circle object hidden).
    virtual void AimReleased(bool found);
};
