#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

// What the core's strike button and the level engine's save and replay drive of a strike the
// player owns: the strike code fills it (its strike base and the kinds on it).
class IStrikeBase : public Component {
public:
    // The strike's kind name: its strike-table row.
    virtual const std::string& KindName() const = 0;
    // The charge level and what is left of its charge period.
    virtual int ChargeLevel() const = 0;
    virtual float ChargeTimeLeft() const = 0;
    // A press on the kind's strike button: an aimed kind starts its aiming.
    virtual void ButtonClick_Down() = 0;
    // The launch at a point, and at a point along a direction (the kinds that run along one).
    virtual void Launching(Vec2 targetPosition) = 0;
    virtual void Launching(Vec2 targetPosition, Vec2 targetVector) = 0;
    // Rewrites the working values from the defaults for a charge level, just before a launch.
    virtual void UpgradeStrike(float upgradeLevel) = 0;
};
