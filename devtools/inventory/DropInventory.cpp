/*
 * Records on the dragged item which zone the pointer last entered, and tints that zone meanwhile.
 * Moving the item is left to DragItemInventory::OnEndDrag, which reads the recorded zone.
 */
#include "devtools/inventory/DropInventory.h"

#include "devtools/inventory/DragItemInventory.h"
#include "engine/GameObject.h"
#include "engine/ui/UiImage.h"

void DropInventory::OnEnable() {
    if (UiImage* image = containerImage.Get()) normalColor = image->color;
}

bool DropInventory::SetReceivingContent(PointerEventData& data, DropInventory* dropInventory) {
    auto* drag = DragItemInventory::FindInParents<DragItemInventory>(data.pointerDrag.Get());
    if (!drag) return false;
    drag->dropInventory = dropInventory;
    return true;
}

void DropInventory::OnPointerEnter(PointerEventData& eventData) {
    if (!SetReceivingContent(eventData, this)) return;
    if (UiImage* image = containerImage.Get()) image->color = Color(0.8f, 1, 0.8f, 1);
}

void DropInventory::OnPointerExit(PointerEventData& eventData) {
    (void)eventData;
    // Only the tint is undone: the item keeps this zone, so a drag ending outside it still lands
    // here unless another zone was entered.
    if (UiImage* image = containerImage.Get()) image->color = normalColor;
}

void DropInventory::OnDrop(PointerEventData& eventData) {
    (void)eventData;
    if (UiImage* image = containerImage.Get()) image->color = normalColor;
}
