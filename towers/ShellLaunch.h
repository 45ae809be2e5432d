#pragma once
#include <list>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"

class Tower;
class Weapon;

// The launch steps the shell towers share: the volley count, the alternating side offset, the
// cycling launch point, and taking a shell from its level pool or making it from its template.
class ShellLaunch {
public:
    // Loads a spent volley with "CountShots" and counts one shot off it; a shot that is not the
    // volley's last sets the tower's reload to "FireReloadVolley".
    static void PaceVolley(Tower& tower, int& countShots);
    // Counts one more shell (its number is returned): odd shells draw a new side direction, the
    // base direction turned by a random angle; even shells take the opposite side.
    static int NextOffset(int& countAllMissle, Vec2& offsetMissleVector, Vec2 baseDirection);
    // The world position of the next launch point (cycling, wrapping to the first), or the
    // fallback for an empty array.
    static Vec2 NextLaunchPoint(const std::vector<Ref<GameObject>>& points, int& indexFirePoint, Vec2 fallback);
    // The first live shell of the pool, taken out, moved and reactivated; else a new one from the
    // template (null, logged, when the template makes none of this kind).
    static Weapon* TakeOrCreate(std::list<Ref<Weapon>>& pool, const std::string& templateName, Vec2 at, float heading);
    // The sprite of a stage from a per-stage list: its entry, else the first, else empty.
    static std::string StageSprite(const std::vector<std::string>& sprites, int stage);
};
