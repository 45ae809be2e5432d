/*
 * Keeps one list of enabled cameras for all worlds and turns a camera's transform, lens fields and
 * pixel size into a Camera2D. Enabling adds a camera to the list, disabling or destroying it takes
 * it out, and the lookups filter the list by world. The conversions build a fresh view on each
 * call, so they follow the transform and fields as they are at that moment; CurrentView stores its
 * result for callers that need a pointer.
 */
#include "engine/scene/Camera.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/input/Input.h"

namespace {
std::vector<Camera*>& LiveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera* Camera::main() {
    if (!World::HasCurrent()) return nullptr;
    const World& world = World::Current();
    Camera* first = nullptr;
    for (Camera* c : LiveCameras()) {
        // The list spans worlds, so a camera of another world must not win here, even with the
        // tag.
        if (&c->gameObject()->world() != &world) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::AllCameras(const World& world) {
    std::vector<Camera*> out;
    for (Camera* c : LiveCameras())
        if (&c->gameObject()->world() == &world) out.push_back(c);
    return out;
}

// A world torn down whole destroys its components without disabling them first.
Camera::~Camera() { std::erase(LiveCameras(), this); }

void Camera::OnEnable() { LiveCameras().push_back(this); }

// Erases by value, so the destructor running afterwards finds nothing to remove and does no harm.
void Camera::OnDisable() { std::erase(LiveCameras(), this); }

void Camera::SetViewport(int width, int height) {
    // At least 1, since 0 marks a size not yet set: SetViewport(0, 0) gives a 1 x 1 output, not
    // the fall back to the input's size.
    viewportWidth_ = std::max(width, 1);
    viewportHeight_ = std::max(height, 1);
}

int Camera::pixelWidth() const {
    if (viewportWidth_ > 0) return viewportWidth_;
    int w = Input::State().screenWidth();
    return w > 0 ? w : 1280;
}

int Camera::pixelHeight() const {
    if (viewportHeight_ > 0) return viewportHeight_;
    int h = Input::State().screenHeight();
    return h > 0 ? h : 720;
}

Camera2D Camera::View() const {
    Camera2D view;
    view.position = transform().position();
    view.size = orthographicSize;
    view.SetViewport(pixelWidth(), pixelHeight());
    if (!orthographic) {
        // A plane point p is seen at (W/2 + k·(p−c)·right / depth, H/2 − k·(p−c)·up / depth),
        // depth = (p−c)·forward; each of the three is linear in (x, y, 1) on the plane.
        const Transform& t = transform();
        const Quaternion r = t.rotation();
        const Vec3 c = t.position3D();
        const Vec3 right = r * Vec3{1, 0, 0}, up = r * Vec3{0, 1, 0}, forward = r * Vec3{0, 0, 1};
        // The clamp keeps the tangent below finite and above 0, so k can be divided out.
        const float fov = std::clamp(fieldOfView, 1e-2f, 179.f) * 3.14159265f / 180.f;
        // Pixels per unit at depth 1: 60 degrees over 720 pixels gives 360 / tan(30°), about
        // 623.5.
        const float k = pixelHeight() * 0.5f / std::tan(fov * 0.5f);
        const float w2 = pixelWidth() * 0.5f, h2 = pixelHeight() * 0.5f;
        // The plane has z = 0, so axis·(p−c) is axis.x·x + axis.y·y − axis·c, and the axis's z
        // counts only through c.
        auto row = [&c](Vec3 axis) { return Vec3{axis.x, axis.y, -Vec3::Dot(axis, c)}; };
        const Vec3 fr = row(forward), rr = row(right), ur = row(up);
        // Row by row: screen x times depth, screen y times depth, then depth itself; dividing the
        // first two by the third gives pixels. The up terms are subtracted because screen y runs
        // down.
        const float rows[9] = {w2 * fr.x + k * rr.x, w2 * fr.y + k * rr.y, w2 * fr.z + k * rr.z,
                               h2 * fr.x - k * ur.x, h2 * fr.y - k * ur.y, h2 * fr.z - k * ur.z,
                               fr.x,                 fr.y,                 fr.z};
        view.SetPerspective(rows);
    }
    return view;
}

const Camera2D& Camera::CurrentView() const {
    current_ = View();
    return current_;
}

WorldView Camera::MainWorldView() {
    return WorldView::Through([]() -> const Camera2D* {
        Camera* camera = main();
        return camera ? &camera->CurrentView() : nullptr;
    });
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const { return View().WorldToScreen(world); }

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const { return View().ScreenToWorld(screen); }

Rect Camera::VisibleWorldRect() const { return View().VisibleRect(); }

float Camera::PixelsPerUnit() const { return View().PixelsPerUnit(); }

float Camera::aspect() const { return View().Aspect(); }

void Camera::DumpState(nlohmann::json& fields) const {
    fields["orthographicSize"] = orthographicSize;
    // A dump without these two fields stands for an orthographic camera.
    if (!orthographic) {
        fields["orthographic"] = false;
        fields["fieldOfView"] = fieldOfView;
    }
}
