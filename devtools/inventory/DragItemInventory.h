#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/EventHandlers.h"

class DropInventory;
class ItemInventory;
class RectTransform;

// Drags an item between slots: the item follows the pointer over everything, and at the end of
// the drag it moves to the slot of the last drop zone it entered, or back to its own slot.
class DragItemInventory : public Component,
                          public IPointerEnterHandler,
                          public IPointerExitHandler,
                          public IBeginDragHandler,
                          public IDragHandler,
                          public IEndDragHandler {
public:
    Ref<ItemInventory> itemData;
    // The last drop zone the pointer entered during this drag.
    Ref<DropInventory> dropInventory;
    bool dragOnSurfaces = true;
    Ref<RectTransform> m_DraggingPlane;

    void Awake() override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    void SetDraggedPosition(PointerEventData& data);
    // The T on the object or its nearest ancestor that has one; none for no object.
    template <class T>
    static T* FindInParents(GameObject* object) {
        return object ? object->GetComponentInParent<T>() : nullptr;
    }
};
