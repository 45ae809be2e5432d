#pragma once
#include "towers/Weapon.h"

class UnitEnemy;

// A mine laid by the minefield: it lies still where it is laid, watches the ground and sea
// enemies every fixed step while the game works, arms itself when one comes within its trigger
// distance (of the enemy's position or of one of its explosion points), and blasts its area
// ("FireRadiusWeapon", "Power") once its fuse has burnt down. Air units never arm it, nor do
// enemies already doomed by damage on its way. It has no tower. Its logical position is where it
// lies, so its explosion is recorded there.
class WBomberMine : public Weapon {
public:
    static constexpr float DetonatorRadiusGround = 0.75f;
    static constexpr float DetonatorRadiusSea = 1.0f;
    static constexpr float FuseSeconds = 0.5f;

    Ref<UnitEnemy> targetEnemyItem;
    int iCount = 0;
    // Armed: the fuse is burning.
    bool detonatorStart = false;
    float TimerDetonator = FuseSeconds;

    void Start() override;
    void FixedUpdate() override;
    // Arms the mine unless it is being removed.
    void DetonatorMine();
    // Arms every laid mine whose position lies within a third of this projectile's
    // "FireRadiusWeapon" of location.
    void SendMessageDetonatorMine(Vec2 location);
    // Whether an enemy comes within d of the point: its position or one of its explosion points.
    static bool Reaches(const UnitEnemy& enemy, Vec2 point, float d);

    void DumpState(nlohmann::json& fields) const override;

private:
    // Scans one target list; true when an enemy armed the mine.
    bool Scan(const std::vector<Ref<UnitEnemy>>& list, float d);
};
