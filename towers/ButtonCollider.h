#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/EventHandlers.h"

class Tower;
class UnitEnemy;
class Weapon;

// The tap area on every tower's canvas: a tap selects the tower, a quick second tap fires its
// hell fire (or, while it already fires, that of every tower of its kind). A drag that starts
// here pans the map instead.
class ButtonCollider : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IDragHandler,
                       public ICanvasRaycastFilter {
public:
    // The double-tap window in seconds of unscaled time.
    static constexpr float MinClickTime = 0.2f;
    static constexpr float MinGlobalHellFire = 0.2f;

    Tower* tower() const { return tower_.Get(); }
    UnitEnemy* unitEnemy() const { return unitEnemy_.Get(); }
    // Set only by the projectile form of InitTower; not owned and read by nothing.
    Weapon* weapon() const { return weapon_; }

    int numberClick = 0;
    float lastTimeGlobalHellFire = 0;
    // Unscaled time of the last tap on a working tower; below 0 before the first.
    double lastTimeClickBuy = -1;
    int PointerId = 0;
    bool isPress = false;

    void InitTower(Tower* towerValue);
    void InitUnitEnemy(UnitEnemy* unitEnemyValue);
    void InitTower(Weapon* weaponValue);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    bool IsRaycastLocationValid(Vec2 screenPoint) override;
    void OnDrag(PointerEventData& eventData) override;

private:
    Ref<Tower> tower_;
    Ref<UnitEnemy> unitEnemy_;
    Weapon* weapon_ = nullptr;
};
