#include "core/UIAnimationEvent.h"

#include "core/Managers.h"
#include "level/EngineLevel.h"

namespace {

// The level engine's restart of game time after the shop; a level engine without it yet leaves
// game time as it is.
template <class Level>
void StartGameTimeOf(Level& level) {
    if constexpr (requires { level.StartGameTime(); }) level.StartGameTime();
}

}  // namespace

void UIAnimationEvent::PanelShopHideEvent() {
    EngineLevel* level = Managers::engineLevel.Get();
    if (!level || level->status() != ManagerStatus::Started) return;
    StartGameTimeOf(*level);
}

bool UIAnimationEvent::OnAnimationEvent(std::string_view functionName) {
    if (functionName != "PanelShopHideEvent") return false;
    PanelShopHideEvent();
    return true;
}
