/*
 * Eases a strip of pages to a resting page after a drag. Init computes the content position of
 * each page, puts the strip on the start page and picks the first target. The pointer handlers
 * follow one pointer at a time and, when its drag ends, ask FindClosestFrom for the next target;
 * Update then moves the content there while isMove is set. Init appends to PositionsList and
 * FindClosestFrom depends on the previous currentItem, so a repeated Init needs the list emptied
 * and currentItem set to 0 first.
 */
#include "frontend/HorizontalScrollSnap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

void HorizontalScrollSnap::Init() {
    isMove = true;
    Transform* container = ScreensContainer.Get() ? &ScreensContainer.Get()->transform() : nullptr;
    GridLayoutGroup* grid = ContentGrid.Get();
    if (!container || !grid) {
        Log::Error("level pages: the snap has no content or no grid; it stays where it is");
        return;
    }
    grid->cellSize = {CELL_WIDTH, CELL_HEIGHT};
    const float step = grid->cellSize.x + grid->spacing.x;
    if (RectTransform* rect = RectTransform::Of(*grid->gameObject()))
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, step * Screens);
    const Vec2 at = container->localPosition();
    // Each page lies half a cell plus its whole steps to the left: with cells taken as 400 wide
    // and no spacing, pages 1 to 3 are at x = -200, -600 and -1000.
    for (int k = 0; k < Screens; ++k) PositionsList.push_back({-(grid->cellSize.x / 2 + k * step), at.y});
    if (StartingScreen == 0) StartingScreen = 1;
    if (StartingScreen > Screens || StartingScreen < 0) {
        // A start past the strip names no page: the nearest end is shown instead.
        Log::Warning("level pages: start page " + std::to_string(StartingScreen) + " of " + std::to_string(Screens) +
                     " pages; taken as " + std::to_string(std::clamp(StartingScreen, 1, std::max(Screens, 1))));
        StartingScreen = std::clamp(StartingScreen, 1, std::max(Screens, 1));
    }
    if (PositionsList.empty()) return;
    container->SetLocalPosition(PositionsList[static_cast<size_t>(StartingScreen - 1)]);
    TargetPosition = FindClosestFrom(container->localPosition());
}

// Passes over the current page, so even a short drag turns a page. With pages at -200, -600 and
// -1000, page 2 current and start at -620, page 1 (420 away) is reported first, then page 3 (380
// away) is reported and returned. A currentItem of 0 excludes no page; an empty list gives {0, 0}.
Vec2 HorizontalScrollSnap::FindClosestFrom(Vec2 start) {
    // The loop overwrites currentItem, so the page to pass over is fixed beforehand.
    const int cur = currentItem;
    float best = std::numeric_limits<float>::infinity();
    Vec2 result{};
    int k = 0;
    for (const Vec2& page : PositionsList) {
        ++k;
        // Start lies right of the page when the direction from the page to it is the unit x
        // vector (the engine's vector equality: a squared difference below 1e-10).
        Vec2 d = start - page;
        float length = std::sqrt(d.x * d.x + d.y * d.y);
        bool right = false;
        if (length > 1e-5f) {
            Vec2 n{d.x / length - 1, d.y / length};
            right = n.x * n.x + n.y * n.y < 1e-10f;
        }
        if (right ? (k == cur && cur != 1) : (k == cur && cur != Screens)) continue;
        if (length < best) {
            best = length;
            result = page;
            currentItem = k;
            if (SelectedItem) SelectedItem(k);
        }
    }
    return result;
}

void HorizontalScrollSnap::OnPointerDown(PointerEventData& eventData) {
    if (isPress) return;
    isPress = true;
    PointerDragId = eventData.pointerId;
}

void HorizontalScrollSnap::OnDrag(PointerEventData& eventData) {
    if (!isPress || eventData.pointerId != PointerDragId) return;
    isDrag = true;
    // Easing stops during the drag, or Update would pull the content against the finger.
    isMove = false;
}

void HorizontalScrollSnap::OnPointerUp(PointerEventData& eventData) {
    if (eventData.pointerId != PointerDragId) return;
    isPress = false;
    if (isDrag) {
        OnEndDrag();
        isDrag = false;
    }
}

void HorizontalScrollSnap::OnEndDrag() {
    ScrollRect* scroll = ScrollRectObject.Get();
    Transform* container = ScreensContainer.Get() ? &ScreensContainer.Get()->transform() : nullptr;
    if (!scroll || !container || !scroll->horizontal) return;
    TargetPosition = FindClosestFrom(container->localPosition());
    isMove = true;
}

void HorizontalScrollSnap::Update() {
    if (!isMove) return;
    Transform* container = ScreensContainer.Get() ? &ScreensContainer.Get()->transform() : nullptr;
    if (!container) return;
    // The share of the remaining way covered in this frame: speed 10 and 0.02 s give 0.2, so 400
    // shrinks to 320. The clamp keeps a frame longer than 0.1 s from overshooting.
    const float t = std::clamp(SpeedMove * Time::deltaTime(), 0.f, 1.f);
    Vec2 at = container->localPosition();
    at = {at.x + (TargetPosition.x - at.x) * t, at.y + (TargetPosition.y - at.y) * t};
    container->SetLocalPosition(at);
    Vec2 left = TargetPosition - at;
    if (std::sqrt(left.x * left.x + left.y * left.y) < STOP_DISTANCE) isMove = false;
}

void HorizontalScrollSnap::DumpState(nlohmann::json& fields) const {
    fields["Screens"] = Screens;
    fields["StartingScreen"] = StartingScreen;
    fields["currentItem"] = currentItem;
    fields["isMove"] = isMove;
    fields["TargetPosition"] = {TargetPosition.x, TargetPosition.y};
    if (const RectTransform* r = ScreensContainer.Get()) fields["position"] = {r->transform().localPosition().x, r->transform().localPosition().y};
}
