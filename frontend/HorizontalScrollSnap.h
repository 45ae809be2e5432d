#pragma once
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/EventHandlers.h"

class GridLayoutGroup;
class ScrollRect;
class RectTransform;

// Makes a horizontal strip of pages inside a scroll view snap: the player drags the content
// freely, and on release it eases to a page, at least one page further in the drag's direction
// unless the strip is at its end. Every nearer page the search finds is reported, 1-based.
class HorizontalScrollSnap : public Component,
                             public IPointerDownHandler,
                             public IDragHandler,
                             public IPointerUpHandler {
public:
    using SelectedItemDelegate = std::function<void(int)>;

    SelectedItemDelegate SelectedItem;
    // The content that moves; its local position is the strip's position.
    Ref<RectTransform> ScreensContainer;
    int Screens = 1;
    // The page shown first, from 1 (0 counts as 1; one past the last is taken as the last).
    int StartingScreen = 1;
    Ref<ScrollRect> ScrollRectObject;
    Ref<GridLayoutGroup> ContentGrid;
    // The content position of each page, page 1 first.
    std::vector<Vec2> PositionsList;
    Vec2 TargetPosition{};
    bool isMove = false;
    float SpeedMove = 10;
    int currentItem = 0;
    bool isPress = false;
    int PointerDragId = 0;
    bool isDrag = false;

    // The grid's cell: a little wider than the level map's own 400.
    static constexpr float CELL_WIDTH = 400.74f;
    static constexpr float CELL_HEIGHT = 284;
    static constexpr float STOP_DISTANCE = 0.001f;

    void Init();
    // The page position chosen for a content position; sets currentItem and reports every nearer page.
    Vec2 FindClosestFrom(Vec2 start);
    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnEndDrag();
    void Update() override;
    void DumpState(nlohmann::json& fields) const override;
};
