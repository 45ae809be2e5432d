#include "engine/scene/Camera.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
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

void Camera::OnDisable() { std::erase(LiveCameras(), this); }

void Camera::SetViewport(int width, int height) {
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

void Camera::DumpState(nlohmann::json& fields) const { fields["orthographicSize"] = orthographicSize; }
