#pragma once
#include <vector>

#include "engine/EventBus.h"
#include "engine/Routine.h"
#include "towers/Weapon.h"

class AudioSource;
class LightningRenderer;
class UnitEnemy;

// A ball of lightning dropped by the fireball strike. It is registered in the tower manager's
// registry beside the towers for its life. After "LightningDelayMoving" seconds it wanders from
// point to point near where it was dropped, at a speed drawn anew for every leg; every
// "LightningFireReload" seconds it throws arcs at up to "DamageCountTargets" enemies of any road
// within "FireRadiusWeapon" (never more than it has arcs), sharing "LightningPower" among them by
// closeness. When its "LightningLifeTime" is over it blasts its area ("Power", ground and sea
// only) where it then stands, leaves the registry and is removed. It has no tower; everything it
// counts stands still while the game is not working.
class WLightningFireBall : public Weapon {
public:
    // The present wander speed, units per second.
    float WeaponVelosity = 0;
    // One arc per enemy it can hit at once.
    std::vector<Ref<LightningRenderer>> lightningEffects;
    // The candidates of the last search (air, ground, then sea).
    std::vector<Ref<UnitEnemy>> TargetsList;
    // The enemies of the last volley and their shares of its power, in the same order.
    std::vector<Ref<UnitEnemy>> DamageTargetsList;
    std::vector<float> WeightCoefficientOfDamageList;
    // The continuous lightning sound (may be absent).
    Ref<AudioSource> sndLightningFire;
    // The volleys thrown so far (for the dump and the tests).
    int volleys = 0;

    // The shares of a volley's power for enemies at these distances from the centre of a circle
    // of radius R: (R - d) / R each, over their sum; equal shares when every one stands on the rim.
    static std::vector<float> Shares(const std::vector<float>& distances, float R);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    // Stops the lightning sound and clears every arc.
    void StopLightning();
    // The footprint-circle event of the towers: a fireball has no footprint to show.
    void OnTowerBaseRadius(bool isEnable) { (void)isEnable; }

    void DumpState(nlohmann::json& fields) const override;

protected:
    bool DrawnFollowMovesShadow() const override { return false; }
    float DrawnVelosity() const override { return WeaponVelosity; }
    void BeforeRemove() override { StopLightning(); }

private:
    Routine LightningFire();
    Routine WeaponUpdate();
    // Fills TargetsList from the level's three lists.
    void Search();
    // Chooses this volley's enemies and their shares; the number chosen.
    int Choose(float R);
    // Deals the volley and draws its arcs.
    void Strike();
    float ValueOr(const char* name, float fallback) const;
    void LeaveRegistry();

    EventBus::ListenerId baseRadiusListener_ = 0;
};
