#include "devtools/inventory/DragItemInventory.h"

#include "core/IgnoreRaycast.h"
#include "devtools/inventory/DropInventory.h"
#include "devtools/inventory/InventoryManager.h"
#include "devtools/inventory/ItemInventory.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

InventoryManager* Manager() {
    return InventoryManager::_InventoryManager.Get();
}

bool Dragging() {
    InventoryManager* manager = Manager();
    return manager && manager->IsDragItem;
}

}  // namespace

void DragItemInventory::Awake() {
    itemData = GetComponent<ItemInventory>();
}

void DragItemInventory::OnPointerEnter(PointerEventData& eventData) {
    (void)eventData;
    if (ItemInventory* item = itemData.Get(); item && !Dragging()) item->ShowLabelItem();
}

void DragItemInventory::OnPointerExit(PointerEventData& eventData) {
    (void)eventData;
    if (ItemInventory* item = itemData.Get(); item && !Dragging()) item->HideLabelItem();
}

void DragItemInventory::OnBeginDrag(PointerEventData& eventData) {
    Canvas* canvas = FindInParents<Canvas>(gameObject());
    if (!canvas) return;
    // Over everything else of the canvas while it moves, and transparent to the pointer, so that
    // the zones below it see the pointer.
    transform().SetParent(&canvas->transform(), false);
    transform().SetAsLastSibling();
    if (!GetComponent<IgnoreRaycast>()) gameObject()->AddComponent<IgnoreRaycast>();
    // The zone of this drag only: a zone entered in an earlier drag does not count.
    dropInventory.Reset();
    m_DraggingPlane = dragOnSurfaces ? RectTransform::Of(*gameObject()) : RectTransform::Of(*canvas->gameObject());
    SetDraggedPosition(eventData);
    if (ItemInventory* item = itemData.Get()) {
        item->ShowLabelItem();
        item->SetSpriteItem("SpriteName2X");
    }
    if (InventoryManager* manager = Manager()) manager->IsDragItem = true;
}

void DragItemInventory::OnDrag(PointerEventData& eventData) {
    SetDraggedPosition(eventData);
}

void DragItemInventory::SetDraggedPosition(PointerEventData& data) {
    if (dragOnSurfaces) {
        if (GameObject* over = data.pointerEnter.Get())
            if (RectTransform* rect = RectTransform::Of(*over)) m_DraggingPlane = rect;
    }
    Canvas* canvas = FindInParents<Canvas>(gameObject());
    Vec2 world;
    if (!canvas || !canvas->ScreenToWorld(data.position, world)) return;
    // The item's centre under the pointer.
    if (auto* rect = RectTransform::Of(*gameObject())) rect->pivot = {0.5f, 0.5f};
    transform().SetPosition(world);
}

void DragItemInventory::OnEndDrag(PointerEventData& eventData) {
    (void)eventData;
    InventoryManager* manager = Manager();
    ItemInventory* item = itemData.Get();
    DropInventory* zone = dropInventory.Get();
    if (manager && item) {
        const std::string oldSlot = item->SlotName;
        if (zone && zone->ReceivingContent.Get()) {
            const std::string target = zone->name();
            if (manager->CheckExistSlot(oldSlot)) manager->RemoveItemFromSlot(oldSlot, item);
            // A zone that is no slot, like a slot without room, sends the item back: it is never
            // left outside every slot.
            if (!manager->CheckExistSlot(target) || !manager->AddItemToSlot(target, item)) {
                Log::Info("возвращаем предмет " + item->ItemName + " на старый слот " + oldSlot);
                manager->AddItemToSlot(oldSlot, item);
            }
        } else {
            // No zone during the drag: it never left its slot's cells, and goes back onto them.
            manager->SeatItem(*item);
        }
    }
    if (IgnoreRaycast* ignore = GetComponent<IgnoreRaycast>()) GameObject::Destroy(ignore);
    if (item) {
        item->HideLabelItem();
        item->SetSpriteItem("SpriteName1X");
    }
    if (manager) manager->IsDragItem = false;
}
