/*
 * Builds both conversions round a copy of the camera getter and calls it for each point, so
 * neither holds on to a camera between calls.
 */
#include "engine/ui/WorldView.h"

#include "engine/render/Camera2D.h"

WorldView WorldView::Through(std::function<const Camera2D*()> camera) {
    WorldView view;
    view.worldToScreen = [camera](Vec2 world) {
        const Camera2D* c = camera ? camera() : nullptr;
        return c ? c->WorldToScreen(world) : world;
    };
    view.screenToWorld = [camera](Vec2 screen) {
        const Camera2D* c = camera ? camera() : nullptr;
        return c ? c->ScreenToWorld(screen) : screen;
    };
    return view;
}
