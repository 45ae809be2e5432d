/*
 * Turns pointer events on a tower's canvas into selection and hell-fire calls. The raycast filter
 * comes first and refuses the point during a drag or while this tower or the selected one is still
 * Initializing. An accepted press hides the old selection's radius, selects this tower and
 * compares the time with the last tap; isPress then blocks further presses until the same pointer
 * is released.
 */
#include "towers/ButtonCollider.h"

#include "core/Managers.h"
#include "engine/Time.h"
#include "level/DragObject.h"
#include "level/EngineLevel.h"
#include "level/UnitEnemy.h"
#include "towers/EngineTower.h"
#include "towers/Tower.h"

void ButtonCollider::InitTower(Tower* towerValue) {
    tower_ = towerValue;
}

void ButtonCollider::InitUnitEnemy(UnitEnemy* unitEnemyValue) {
    unitEnemy_ = unitEnemyValue;
}

void ButtonCollider::InitTower(Weapon* weaponValue) {
    weapon_ = weaponValue;
}

bool ButtonCollider::IsRaycastLocationValid(Vec2 screenPoint) {
    (void)screenPoint;
    if (DragObject::isDrag) return false;
    if (Tower* t = tower_.Get(); t && t->status() == UnitStatus::Initializing) return false;
    EngineTower* manager = Managers::engineTower.Get();
    Tower* selected = manager ? manager->selectedTower.Get() : nullptr;
    return !(selected && selected->status() == UnitStatus::Initializing);
}

void ButtonCollider::OnDrag(PointerEventData& eventData) {
    (void)eventData;
    // From here on IsRaycastLocationValid refuses points on every tower's collider, as the flag is
    // shared.
    DragObject::isDrag = true;
}

void ButtonCollider::OnPointerDown(PointerEventData& eventData) {
    if (isPress) return;
    isPress = true;
    PointerId = eventData.pointerId;
    EngineLevel* level = Managers::engineLevel.Get();
    if (level && level->isOptions) return;
    EngineTower* manager = Managers::engineTower.Get();
    if (Tower* selected = manager ? manager->selectedTower.Get() : nullptr;
        selected && selected->status() != UnitStatus::Initializing) {
        if (!(level && level->isPause)) selected->HideBaseRadius();
        selected->HideRadius();
    }
    Tower* t = tower_.Get();
    if (!t || t->status() == UnitStatus::Initializing) return;
    t->ButtonClick_TOWER_SELECTED();
    if (t->status() != UnitStatus::Working) return;
    double now = Time::unscaledTime();
    // Taps at 10.00 and 10.15 s are 0.15 s apart and count as a pair; the starting value of -1
    // keeps a first tap from pairing.
    if (lastTimeClickBuy >= 0 && now - lastTimeClickBuy < MinClickTime && manager) {
        if (t->StatusHellFire == HELLFIRE_STATUS::FIRE) manager->GlobalHellFire(t->UnitName);
        else if (t->StatusHellFire == HELLFIRE_STATUS::AVAILABLE) manager->ButtonClick_HellFire();
    }
    // Also stored after a pair, so a quick third tap pairs with the second.
    lastTimeClickBuy = now;
}

void ButtonCollider::OnPointerUp(PointerEventData& eventData) {
    if (eventData.pointerId == PointerId) isPress = false;
}
