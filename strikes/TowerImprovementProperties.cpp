// The tower improvement item: its circle, the choice of the towers and their improvement.
#include "strikes/TowerImprovementProperties.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/ButtonData.h"
#include "core/DataManager.h"
#include "core/EngineAudio.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/scene/LineRenderer.h"
#include "level/EngineLevel.h"
#include "strikes/EngineStrike.h"
#include "towers/EngineTower.h"
#include "towers/Tower.h"

namespace {

// The footprint's points: one every 22.5 degrees.
constexpr int kFootprintPoints = 16;
// In radians: a full turn divided by the 16 points. Both constants must change together, or the
// points leave a gap or overlap.
constexpr float kFootprintStep = 0.3926991f;

}  // namespace

void TowerImprovementProperties::Start() {
    InitRadar();
    InitCurrentValue();
    if (GameObject* radar = RadarObject.Get()) radar->SetActive(false);
}

void TowerImprovementProperties::ButtonClick_Down() {
    StartRoutine(RoutineButtonClick());
}

// Works from the default radius, not the current one, so repeated calls do not add up. With a
// default of 2, level 1 gives 2 and level 3 gives 2 + 2 * 0.2 = 2.4. A level of zero or less, or a
// missing default, leaves the radius as it is.
void TowerImprovementProperties::UpgradeStrike(float L) {
    if (L <= 0) return;
    if (const float* radius = Dictionary_DefaultValue.Find("FireRadius"))
        Dictionary_CurrentValue["FireRadius"] = *radius + (L - 1) * (*radius * 0.1f);
}

// A tower counts only when its whole footprint lies in the circle, tested at points on its edge; a
// point exactly on the circle is still inside. With a base radius of 0 all points fall on the
// tower's centre.
bool TowerImprovementProperties::FootprintInside(Vec2 centre, float radius, Vec2 towerPosition, float baseRadius) {
    for (int k = 0; k < kFootprintPoints; ++k) {
        const float theta = static_cast<float>(k) * kFootprintStep;
        const Vec2 point = towerPosition + Vec2{std::cos(theta), std::sin(theta)} * baseRadius;
        if (Vec2::Distance(point, centre) > radius) return false;
    }
    return true;
}

bool TowerImprovementProperties::Qualifies(const Tower& tower) const {
    if (tower.status() != UnitStatus::Working || tower.StatusHellFire != HELLFIRE_STATUS::RELOADING) return false;
    // The hell-fire rule comes first, so an item carrying both keys is judged by it alone. With
    // neither key no tower qualifies.
    if (Dictionary_CurrentValue.Contains("EnableHellFire")) return tower.UpgradeStage >= 1;
    if (Dictionary_CurrentValue.Contains("SetUpgrade")) return tower.UpgradeStage < tower.MaximumUpgradeStage;
    return false;
}

bool TowerImprovementProperties::SearchTower(Vec2 cPoint) {
    EngineTower* manager = Managers::engineTower.Get();
    if (!manager || manager->Dictionary_RuntimeTower.empty()) return false;
    List_SelectedTower.clear();
    const float radius = Current("FireRadius");
    std::vector<Tower*> towers;
    for (const auto& [name, unit] : manager->Dictionary_RuntimeTower)
        if (Tower* tower = unit ? unit->_Tower() : nullptr) towers.push_back(tower);
    for (Tower* tower : towers) {
        const float* base = tower->Dictionary_CurrentValue.Find("baseRadius");
        if (FootprintInside(cPoint, radius, tower->VirtualPosition, base ? *base : 0) && Qualifies(*tower))
            List_SelectedTower.push_back(tower);
    }
    // All rings go off before the chosen ones come on, so a tower the circle has just left loses
    // its ring.
    for (Tower* tower : towers) tower->HideBaseRadius();
    for (const Ref<Tower>& ref : List_SelectedTower)
        if (Tower* tower = ref.Get()) tower->ShowBaseRadius();
    return !List_SelectedTower.empty();
}

// The launch without aiming: the towers are chosen around the given point, and the item destroys
// itself when there are none.
void TowerImprovementProperties::Launching(Vec2 targetPosition) {
    transform().SetPosition(targetPosition);
    if (SearchTower(targetPosition)) {
        StartRoutine(RoutineLaunching());
    } else {
        GameObject::Destroy(gameObject());
    }
}

Routine TowerImprovementProperties::RoutineButtonClick() {
    Ref<StrikeBase> self(this);
    EngineLevel* level = Managers::engineLevel.Get();
    DataManager* dm = Managers::dataManager.Get();
    // Read before the aiming can hide the panel, so AimReleasing gets the state at the moment of
    // the press.
    const bool isPanelShow = level ? level->isPanelShow : true;
    const bool autoHide = dm && dm->UserData.AutoHidePanels;
    AimPressed();
    if (LineRenderer* line = radarLineBomber.Get()) {
        line->startColor = line->endColor = radarSuccess;
        line->gameObject()->SetActive(true);
    }
    // The circle shows, and the search uses, the radius the launch will have: the charged one.
    UpgradeStrike(static_cast<float>(UpgradeLevel));
    float drawn = Current("FireRadius");
    SetBomberRadar(drawn);
    Vec2 aim{};
    // Stays false if the pointer is already up before the first pass, so the unset aim point is
    // never launched at.
    bool found = false;

    while (PointerHeld()) {
        aim = PointerWorldPosition();
        // Fetched again each frame, as the level may have gone while the routine was waiting.
        level = Managers::engineLevel.Get();
        if (autoHide && level && !CheckContainsPanelWeapon(aim)) level->PanelWeaponHide(true);
        // A charge level gained while aiming widens the circle at once.
        UpgradeStrike(static_cast<float>(UpgradeLevel));
        if (Current("FireRadius") != drawn) SetBomberRadar(drawn = Current("FireRadius"));
        found = SearchTower(aim);
        if (LineRenderer* line = radarLineBomber.Get()) line->startColor = line->endColor = found ? radarSuccess : radarError;
        transform().SetPosition(aim);
        co_await Wait::Frame();
    }

    // The release.
    AimReleasing(autoHide, isPanelShow);
    // The item leaves the strike list before the wait for a running game. If the second search
    // then finds no tower, it is put back, and the failure branch below returns the button.
    if (found) {
        if (EngineStrike* strikes = EngineStrike::Current()) StartRoutine(strikes->DeleteStrikeBase(self));
        UpgradeStrike(static_cast<float>(UpgradeLevel));
        while (!Managers::isGameWork_cached) co_await Wait::FixedStep();
        // The towers are chosen again at the launch, with the charged radius around the same
        // point, as the replay of the logged launch chooses them.
        found = SearchTower(aim);
        if (!found)
            if (EngineStrike* strikes = EngineStrike::Current()) StartRoutine(strikes->AddStrikeToList(self));
    }
    SetScrollView(true);
    if (GameObject* radar = RadarObject.Get()) radar->SetActive(false);
    if (found) {
        LogAimedLaunch(aim);
        StartRoutine(RoutineLaunching());
    } else {
        // A failed aim does not destroy the item: the button works again and the circle shrinks to
        // nothing.
        if (ButtonData* button = btnData.Get()) button->EnableButton();
        SetBomberRadar(0);
        if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playSound(audio->SOUND_INVALID_SELECTED);
    }
}

// Improves the towers picked by the last SearchTower, so that call must come first. Towers that
// have gone since are skipped through their empty references.
Routine TowerImprovementProperties::RoutineLaunching() {
    if (Dictionary_CurrentValue.Contains("SetUpgrade")) {
        if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playVoice(audio->VOICE_UPDATE);
        for (const Ref<Tower>& ref : List_SelectedTower)
            if (Tower* tower = ref.Get()) {
                tower->SetUpgradeTower();
                tower->HideBaseRadius();
            }
    }
    if (Dictionary_CurrentValue.Contains("EnableHellFire")) {
        for (const Ref<Tower>& ref : List_SelectedTower)
            if (Tower* tower = ref.Get()) {
                tower->EnableHellFire();
                tower->HideBaseRadius();
            }
    }
    // Counted after the improvements, and only towers that still exist.
    for (const Ref<Tower>& ref : List_SelectedTower) countImproved += ref ? 1 : 0;
    // One second of playing time: frames during a pause do not count down.
    for (float t = 1; t > 0;) {
        co_await Wait::Frame();
        if (Managers::isGameWork_cached) t -= Time::deltaTime();
    }
    SetBomberRadar(0);
    GameObject::Destroy(gameObject(), 1);
}

void TowerImprovementProperties::DumpState(nlohmann::json& fields) const {
    StrikeBase::DumpState(fields);
    // Made as an array at once, so an empty selection is written as an empty list and not as null.
    nlohmann::json selected = nlohmann::json::array();
    for (const Ref<Tower>& ref : List_SelectedTower)
        if (const Tower* t = ref.Get()) selected.push_back(t->UniqueName());
    fields["List_SelectedTower"] = selected;
    fields["countImproved"] = countImproved;
}
