// The five display panels around the map, shown and hidden by the layout the player chose, and
// the options panel.
#include <string>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/SettingsStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "level/DisplayControls.h"
#include "level/EngineLevel.h"

using namespace DisplayControls;

namespace {

// The animator's booleans of the five panels, in the order of a row.
constexpr const char* kPanelFlags[5] = {"isPanelDown", "isPanelTower", "isPanelUp", "isPanelStrike",
                                        "isPanelRightOptions"};

// Decides whether the panels are driven by animator flags or by switching objects on and off;
// writing and reading a row must both ask it.
bool CanvasAnimates(const EngineLevel& level) {
    DataManager* dm = Managers::dataManager.Get();
    return dm && dm->UserData.EnableCanvasAnimate && level.hud.CanvasAC;
}

void ApplyRow(EngineLevel& level, const EngineLevel::PanelRow& row) {
    // The order has to match kPanelFlags and the panels array below, as the three are linked by
    // index alone.
    const bool values[5] = {row.down, row.towers, row.up, row.strike, row.downOptions};
    if (CanvasAnimates(level)) {
        Animator& ac = *level.hud.CanvasAC;
        // An animator without one of the flags is accepted; that panel is simply left as it is.
        for (int i = 0; i < 5; ++i)
            if (ac.HasParameter(kPanelFlags[i])) ac.SetBool(kPanelFlags[i], values[i]);
        return;
    }
    const Ref<GameObject>* panels[5] = {&level.hud.Panel_Down, &level.hud.Panel_Down_Towers, &level.hud.Panel_Up,
                                        &level.hud.Panel_Strike, &level.hud.Panel_Down_Options};
    for (int i = 0; i < 5; ++i) SetActive(*panels[i], values[i]);
}

}  // namespace

EngineLevel::PanelRow EngineLevel::PanelRowShown() {
    return {true, true, true, true, false};
}

// Layout 0 keeps the down and up panels, layout 1 swaps the down panels for the options one and
// keeps up and strike, and any other layout hides everything.
EngineLevel::PanelRow EngineLevel::PanelRowHiddenByPlayer(int layout) {
    switch (layout) {
        case 0: return {true, false, true, false, false};
        case 1: return {false, false, true, true, true};
        default: return {false, false, false, false, false};
    }
}

// Differs from the player's own hiding only in layout 1: up and strike go too, and the options
// panel stays only when the canvas is animated.
EngineLevel::PanelRow EngineLevel::PanelRowHiddenWhileAiming(int layout, bool canvasAnimate) {
    switch (layout) {
        case 0: return {true, false, true, false, false};
        case 1: return {false, false, false, false, canvasAnimate};
        default: return {false, false, false, false, false};
    }
}

// Gives the first toggle that is on, as 0 to 2, or -1 when toggles exist but none is on.
int EngineLevel::PanelLayoutIndex() const {
    bool anyToggle = false;
    for (int i = 0; i < 3; ++i)
        if (Toggle* t = hud.PanelOptionsToggle[i].Get()) {
            anyToggle = true;
            if (t->isOn()) return i;
        }
    // A level without the options panel's toggles follows the stored choice.
    if (!anyToggle) {
        int stored = SettingsStore::Current().GetInt(EngineDefine::PANEL_OPTIONS_TOGGLE, 0);
        // A stored value outside the range, such as 5, falls back to layout 0.
        return stored >= 0 && stored < 3 ? stored : 0;
    }
    return -1;
}

void EngineLevel::ShowPanels(bool bShow) {
    int layout = PanelLayoutIndex();
    // With no layout chosen the panels stay as they are, even when asked to show.
    if (layout < 0) return;
    ApplyRow(*this, bShow ? PanelRowShown() : PanelRowHiddenByPlayer(layout));
}

void EngineLevel::PanelWeaponShowHide() {
    DataManager* dm = Managers::dataManager.Get();
    if (!Managers::engineLevel || !dm || dm->status() != ManagerStatus::Started) return;
    isPanelShow = !isPanelShow;
    ShowPanels(isPanelShow);
}

// Hides the panels for the time of aiming without touching isPanelShow, which belongs to the
// player's own switch.
void EngineLevel::PanelWeaponHide(bool isHide) {
    int layout = PanelLayoutIndex();
    if (layout < 0) return;
    ApplyRow(*this, isHide ? PanelRowHiddenWhileAiming(layout, CanvasAnimates(*this)) : PanelRowShown());
}

// Texts are fetched at each opening, so they follow the current language. The two info labels are
// hidden until HidePanelSetting turns them on again.
void EngineLevel::ShowPanelSetting() {
    SetActive(hud.Panel_Setting, true);
    if (Text* t = hud.label_Options.Get()) t->text = GetLangText("LABEL_OPTIONS");
    if (Text* t = hud.label_GameLoadWave.Get()) t->text = GetLangText("LOAD_GAME");
    if (Text* t = hud.label_Info_Air.Get()) t->gameObject()->SetActive(false);
    if (Text* t = hud.label_Info_Wave.Get()) t->gameObject()->SetActive(false);
}

void EngineLevel::HidePanelSetting() {
    SetActive(hud.Panel_Setting, false);
    if (Text* t = hud.label_Info_Air.Get()) t->gameObject()->SetActive(true);
    if (Text* t = hud.label_Info_Wave.Get()) t->gameObject()->SetActive(true);
}

// Reads from the same place ApplyRow writes to: with animation on, ApplyRow sets only flags, so
// the objects' active state would not tell the row. A flag the animator lacks reads as hidden.
EngineLevel::PanelRow EngineLevel::CurrentPanelRow() const {
    if (CanvasAnimates(*this)) {
        const Animator& ac = *hud.CanvasAC;
        bool v[5];
        for (int i = 0; i < 5; ++i) v[i] = ac.HasParameter(kPanelFlags[i]) && ac.GetBool(kPanelFlags[i]);
        return {v[0], v[1], v[2], v[3], v[4]};
    }
    return {IsActive(hud.Panel_Down), IsActive(hud.Panel_Down_Towers), IsActive(hud.Panel_Up), IsActive(hud.Panel_Strike),
            IsActive(hud.Panel_Down_Options)};
}
