/*
 * Polls the device's orientation each frame and re-anchors the panel only when the wanted area
 * differs from lastSafeArea. Landscape-left goes through ApplySafeArea, landscape-right stretches
 * the panel over its parent, and other orientations keep the last layout.
 */
#include "core/SetCanvasBounds.h"

#include "engine/ui/RectTransform.h"
#include "services/Services.h"

void SetCanvasBounds::Start() {
    if (RectTransform* rect = panel.Get()) defaultArea = rect->rect();
}

void SetCanvasBounds::Update() {
    if (!Services::HasCurrent()) return;
    IDeviceInfo& device = Services::Current().Device();
    const DeviceFacts& facts = device.Facts();
    switch (device.Orientation()) {
        case ScreenOrientation::LandscapeLeft: {
            SafeArea safe = device.ScreenSafeArea();
            // A width of 0 means the whole screen.
            Rect area = safe.width > 0 ? Rect(float(safe.x), float(safe.y), float(safe.width), float(safe.height))
                                       : Rect(0, 0, float(facts.screenWidth), float(facts.screenHeight));
            Rect applied = area;
            // lastSafeArea holds the area after ApplySafeArea's division, so the comparison needs
            // the divided x; with the raw area the panel would be re-anchored every frame whenever
            // x is not 0.
            applied.x = area.x / 1.5f;
            if (applied != lastSafeArea) ApplySafeArea(area);
            break;
        }
        case ScreenOrientation::LandscapeRight:
            if (defaultArea != lastSafeArea) {
                if (RectTransform* rect = panel.Get()) {
                    rect->anchorMin = {0, 0};
                    rect->anchorMax = {1, 1};
                }
                // defaultArea only marks the full stretch as done here; its numbers never reach
                // the anchors.
                lastSafeArea = defaultArea;
            }
            break;
        default:
            break;
    }
}

void SetCanvasBounds::ApplySafeArea(Rect area) {
    // The inset on the notch's side is kept smaller; the width stays, so the right edge moves left.
    area.x /= 1.5f;
    int width = 0, height = 0;
    if (Services::HasCurrent()) {
        width = Services::Current().Device().Facts().screenWidth;
        height = Services::Current().Device().Facts().screenHeight;
    }
    if (RectTransform* rect = panel.Get(); rect && width > 0 && height > 0) {
        // Anchors are fractions of the screen: on a width of 2400, x 90 and width 2000 arrive here
        // as x 60, so the panel spans from 0.025 to about 0.858.
        rect->anchorMin = {area.x / float(width), area.y / float(height)};
        rect->anchorMax = {(area.x + area.width) / float(width), (area.y + area.height) / float(height)};
    }
    lastSafeArea = area;
}
