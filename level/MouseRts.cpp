#include "level/MouseRts.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"

namespace {
constexpr float kRadToDeg = 57.29578f;
}

float MouseRts::PanAngle() const {
    return std::asin(std::clamp(transform().forward().z, -1.f, 1.f)) * kRadToDeg;
}

void MouseRts::Update() {
    Transform& t = transform();
    const float dt = Time::deltaTime();
    // x right and y up the map; z toward the map, so the height is -z.
    Vec3 translation{};

    const float zoomDelta = Input::GetAxis("Mouse ScrollWheel") * float(ZoomSpeed) * dt;
    if (zoomDelta != 0) translation.z += float(ZoomSpeed) * zoomDelta;
    // Close to the ground, zooming in tilts the view toward the horizon; zooming out raises it.
    const float pan = std::clamp(PanAngle() - zoomDelta * float(PanSpeed), float(PanAngleMin), float(PanAngleMax));
    if (zoomDelta < 0 || -t.position3D().z < float(ZoomMax) / 2)
        t.SetRotation(Quaternion::AngleAxis(-(90 - pan), {1, 0, 0}));

    translation.x += Input::GetAxis("Horizontal");
    translation.y += Input::GetAxis("Vertical");

    const Vec2 mouse = Input::mousePosition();
    // The pointer's move this frame, as the mouse axes count it (a tenth of a pixel, y up).
    const Vec2 moved = mouseSeen_ ? Vec2{(mouse.x - lastMouse_.x) * 0.1f, (lastMouse_.y - mouse.y) * 0.1f} : Vec2{};
    lastMouse_ = mouse;
    mouseSeen_ = true;
    if (Input::GetMouseButton(2)) {
        translation.x -= moved.x * float(DragSpeed) * dt;
        translation.y -= moved.y * float(DragSpeed) * dt;
    } else {
        const int width = Input::State().screenWidth() > 0 ? Input::State().screenWidth() : 1280;
        const int height = Input::State().screenHeight() > 0 ? Input::State().screenHeight() : 720;
        const float fromBottom = float(height) - mouse.y;
        if (mouse.x < float(ScrollArea)) translation.x -= float(ScrollSpeed) * dt;
        if (mouse.x >= float(width - ScrollArea)) translation.x += float(ScrollSpeed) * dt;
        if (fromBottom < float(ScrollArea)) translation.y -= float(ScrollSpeed) * dt;
        if (fromBottom > float(height - ScrollArea)) translation.y += float(ScrollSpeed) * dt;
    }

    const Vec3 position = t.position3D();
    const Vec3 desired = position + translation;
    if (desired.x < -float(LevelArea) || desired.x > float(LevelArea)) translation.x = 0;
    if (-desired.z < float(ZoomMin) || -desired.z > float(ZoomMax)) translation.z = 0;
    if (desired.y < -float(LevelArea) || desired.y > float(LevelArea)) translation.y = 0;
    if (translation.SqrLength() > 0) t.SetPosition3D(position + translation);
}
