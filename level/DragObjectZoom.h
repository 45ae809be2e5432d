#pragma once
#include "core/EngineDefine.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class Camera;

// Zooms the level camera with a two-finger pinch or the mouse wheel, keeping the world point
// between the fingers (or under the mouse) in place, within the map's limits and the size range
// of CameraBounds.
class DragObjectZoom : public Component {
public:
    // Size units per wheel unit of the "Mouse ScrollWheel" axis (0.1 a notch).
    static constexpr float WheelStep = 10;
    // The rate at which the size follows its target, per second of real time.
    static constexpr float SizeSmoothing = EngineDefine::speedToucheZoom;
    // The smallest size on maps at least 20 units high (see CameraBounds::MinSize).
    static constexpr float min_CameraZoom = 10;

    Ref<Camera> CameraMain;
    float distanceFirst = 0;
    float cameraSizeFirst = 0;
    Vec2 zoomCenterFirst{};
    Vec2 MapSize{};
    bool isInit = false;

    void Start() override;
    // The zoom step of the frame: the wheel, else a pinch of exactly two touches.
    void Update() override;
    void DumpState(nlohmann::json& fields) const override;

    // Zooms by a wheel movement (positive zooms in) about a screen point (pixels, y down).
    void ScrollUpdate(float scroll, Vec2 mousePosition);
    // Moves the camera to a position within the limits.
    void MoveCameraPos(Vec2 newPos);

    // The pinch's target size: the start size scaled by how far the fingers moved apart, then
    // kept within the map's height, its width (unless maxScale) and the smallest size.
    static float PinchTarget(float sizeFirst, float distanceFirst, float distance, float aspect, Vec2 mapSize,
                             bool maxScale);
    // The wheel's target size and the half width its horizontal offset uses (taken after the
    // height limit, before the width limit and the smallest size).
    struct WheelTarget {
        float size = 0;
        float halfWidth = 0;
    };
    static WheelTarget ScrollTarget(float size, float scroll, float aspect, Vec2 mapSize, bool maxScale);

private:
    Routine Init();
    // The size a frame's smoothing gives on the way to target.
    static float SmoothedSize(float current, float target);
    // A screen point as -1..1 across the screen, y up.
    static Vec2 NormalizedScreenPoint(Vec2 screen, int width, int height);
};
