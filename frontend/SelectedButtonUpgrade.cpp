/*
 * Passes the selection of an upgrade button on to the EngineUpgrade scene. The object names carry
 * the data: the parent's name is the tower and the button's own name is the upgrade, so renaming
 * either breaks the lookup. OnSelect changes nothing until every check has passed.
 */
#include "frontend/SelectedButtonUpgrade.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiImage.h"
#include "frontend/EngineUpgrade.h"

void SelectedButtonUpgrade::Start() {
    if (!btn.Get()) btn = gameObject()->GetComponent<Button>();
}

bool SelectedButtonUpgrade::Interactable() const {
    // Falls back to a lookup because a selection may arrive before Start has filled btn.
    const Button* button = btn.Get() ? btn.Get() : gameObject()->GetComponent<Button>();
    return button && button->interactable();
}

void SelectedButtonUpgrade::OnSelect(BaseEventData& eventData) {
    GameObject* selected = eventData.selectedObject();
    EngineUpgrade* scene = EngineUpgrade::engineUpgrade.Get();
    if (!selected || !scene || !Interactable()) return;
    Transform* parent = selected->transform().parent();
    if (!parent) return;
    const std::string towerName = parent->gameObject().name();
    const std::string upgradeName = selected->name();
    if (!scene->CheckExistsUpgrade(towerName, upgradeName)) return;
    scene->TowerSelected = towerName;
    scene->UpgradeSelected = upgradeName;
    if (UiImage* image = selected->GetComponent<UiImage>()) {
        // The old name must be saved before the pressed icon replaces it, since OnDeselect
        // restores from it.
        spriteSave = image->sprite.name;
        image->sprite = scene->PressIcon(towerName, upgradeName);
    }
    scene->ShowBuy(scene->CheckBuy(towerName, upgradeName));
    scene->ShowInfo(scene->GetDescriptionText(towerName, upgradeName));
}

void SelectedButtonUpgrade::OnDeselect(BaseEventData& eventData) {
    GameObject* selected = eventData.selectedObject();
    // A selection that was refused changed no icon.
    if (!selected || !Interactable() || spriteSave.empty()) return;
    if (UiImage* image = selected->GetComponent<UiImage>()) image->sprite = spriteSave;
}
