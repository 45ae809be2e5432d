/*
 * Turns an animation event's name into a call that restarts game time, provided the level has
 * started.
 */
#include "core/UIAnimationEvent.h"

#include "core/Managers.h"
#include "core/ILevelState.h"

void UIAnimationEvent::PanelShopHideEvent() {
    ILevelState* level = Managers::levelState.Get();
    if (!level || level->status() != ManagerStatus::Started) return;
    // The level's game time runs again after the shop.
    level->StartGameTime();
}

bool UIAnimationEvent::OnAnimationEvent(std::string_view functionName) {
    // False tells the caller that the event was not handled here.
    if (functionName != "PanelShopHideEvent") return false;
    PanelShopHideEvent();
    return true;
}
