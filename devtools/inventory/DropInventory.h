#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/EventHandlers.h"

class GameObject;
class UiImage;

// A drop zone: the screen object of a slot (named after it), lit while an item is dragged over it.
class DropInventory : public Component, public IDropHandler, public IPointerEnterHandler, public IPointerExitHandler {
public:
    // Where placed items are put.
    Ref<GameObject> ReceivingContent;
    // The slot's image, tinted while an item is over it (optional).
    Ref<UiImage> containerImage;
    Color normalColor = Color::White();

    void OnEnable() override;
    void OnDrop(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    // Becomes the drop zone of the item the pointer drags; false when it drags no item.
    bool SetReceivingContent(PointerEventData& data, DropInventory* dropInventory);
};
