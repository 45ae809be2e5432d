/*
 * Turns the mouse wheel or a two-finger pinch into a new camera size and position. Start launches
 * a routine that waits for three managers, copies the camera and map size from the level engine
 * and sets isInit; until then Update returns at once. Both inputs take the same path: a static
 * function gives a target size, SmoothedSize moves the camera's size towards it, and MoveCameraPos
 * applies the limits last. A pinch also needs a start frame, whose size, finger distance and
 * centre the later frames measure against.
 */
#include "level/DragObjectZoom.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/IShopManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "level/CameraBounds.h"
#include "level/DragObject.h"
#include "level/EngineLevel.h"

namespace {

// A null manager counts as not started, so Init keeps waiting for one that does not exist yet.
bool IsStarted(const IGameManager* manager) { return manager && manager->status() == ManagerStatus::Started; }

// Without a data manager the answer is false, which keeps the width limit on.
bool MaxScaleOn() {
    DataManager* dm = Managers::dataManager.Get();
    return dm && dm->UserData.MaxScale;
}

}  // namespace

// With a start size of 15 and fingers going from 200 to 300 pixels apart, the target is 15 * 200 /
// 300 = 10. The caller must rule out a distance of zero.
float DragObjectZoom::PinchTarget(float sizeFirst, float distanceFirst, float distance, float aspect, Vec2 mapSize,
                                  bool maxScale) {
    float target = sizeFirst * distanceFirst / distance;
    target = std::min(target, CameraBounds::MaxSize(mapSize));
    if (!maxScale && target * aspect > mapSize.x / 2) target = (mapSize.x / 2) / aspect;
    // The smallest size is applied last, so it wins over the height and width limits on a small
    // map.
    return std::max(target, CameraBounds::MinSize(mapSize));
}

// On a 64 x 64 map with aspect 2, size 20 and scroll 0.1 give 20 - 1 = 19 and a half width of 38.
// That exceeds 32, so without maxScale the size drops to 32 / 2 = 16 while halfWidth stays 38.
DragObjectZoom::WheelTarget DragObjectZoom::ScrollTarget(float size, float scroll, float aspect, Vec2 mapSize,
                                                         bool maxScale) {
    WheelTarget out;
    out.size = std::min(size - WheelStep * scroll, mapSize.y / 2);
    out.halfWidth = out.size * aspect;
    if (!maxScale && out.halfWidth > mapSize.x / 2) out.size = (mapSize.x / 2) / aspect;
    out.size = std::max(out.size, CameraBounds::MinSize(mapSize));
    return out;
}

float DragObjectZoom::SmoothedSize(float current, float target) {
    return Mathf::Lerp(current, target, Time::unscaledDeltaTime() * SizeSmoothing);
}

// On an 800 x 600 screen the point (0, 600) gives (-1, -1), the lower-left corner, and (400, 300)
// gives (0, 0).
Vec2 DragObjectZoom::NormalizedScreenPoint(Vec2 screen, int width, int height) {
    // Screen pixels run down from the top; the offsets of the camera run up.
    return {2 * screen.x / static_cast<float>(width) - 1, 1 - 2 * screen.y / static_cast<float>(height)};
}

void DragObjectZoom::Start() { StartRoutine(Init()); }

Routine DragObjectZoom::Init() {
    while (!IsStarted(Managers::dataManager.Get())) co_await Wait::Frame();
    while (!IsStarted(Managers::engineLevel.Get())) co_await Wait::Frame();
    while (!IsStarted(Managers::engineShop.Get())) co_await Wait::Frame();
    EngineLevel& level = *Managers::engineLevel;
    CameraMain = level.CameraMain;
    bool valid = true;
    const Vec2 given = level.GetMapSize();
    MapSize = CameraBounds::UsableMapSize(given, valid);
    if (!valid)
        Log::Error("level \"" + level.CurrentLevelName + "\": map size " + std::to_string(given.x) + " x " +
                   std::to_string(given.y) + " is not a positive size; the camera keeps to 64 x 64");
    Input::SetMultiTouchEnabled(true);
    // A small zoom-out from the lower-left corner that also applies the limits to the start view;
    // a view restored from a save is kept as saved, only within the limits.
    if (level.isGameLoaded) {
        // Passing the current position back in leaves only the limits to act.
        if (Camera* camera = CameraMain.Get()) MoveCameraPos(camera->transform().position());
    } else {
        // A y equal to the screen height is the bottom edge, and -0.1 raises the target size by
        // 0.1 * 10 = 1.
        ScrollUpdate(-0.1f, {0, static_cast<float>(Input::State().screenHeight())});
    }
    // Set last, because Update relies on CameraMain and MapSize being filled in.
    isInit = true;
}

void DragObjectZoom::Update() {
    if (!isInit || !DragObject::MapControlsAllowed()) return;
    EngineLevel& level = *Managers::engineLevel;
    if (level.isAirStrikeInit) return;
    // A tower being placed stops the zoom too, once the tower manager has a selection.
    Camera* camera = CameraMain.Get();
    if (!camera) return;

    float scroll = Input::GetAxis("Mouse ScrollWheel");
    if (scroll != 0) {
        ScrollUpdate(scroll, Input::mousePosition());
        return;
    }
    if (Input::touchCount() != 2) return;
    Touch a = Input::GetTouch(0);
    Touch b = Input::GetTouch(1);
    // A new finger restarts the pinch from the present view. The distance is kept in pixels, the
    // centre in world units.
    if (a.phase == TouchPhase::Began || b.phase == TouchPhase::Began) {
        cameraSizeFirst = camera->orthographicSize;
        distanceFirst = Vec2::Distance(a.position, b.position);
        zoomCenterFirst = (camera->ScreenToWorldPoint(a.position) + camera->ScreenToWorldPoint(b.position)) * 0.5f;
        return;
    }
    if (a.phase != TouchPhase::Moved && b.phase != TouchPhase::Moved) return;
    float distance = Vec2::Distance(a.position, b.position);
    if (distance == 0) return;
    const float aspect = camera->aspect();
    // The target comes from the size at the pinch's start, not last frame's, so the zoom does not
    // compound from frame to frame.
    float target = PinchTarget(cameraSizeFirst, distanceFirst, distance, aspect, MapSize, MaxScaleOn());
    camera->orthographicSize = SmoothedSize(camera->orthographicSize, target);
    // This uses the fingers' present midpoint against the world point of the start, so moving both
    // fingers together also pans.
    Vec2 n = NormalizedScreenPoint((a.position + b.position) * 0.5f, camera->pixelWidth(), camera->pixelHeight());
    MoveCameraPos({zoomCenterFirst.x - target * aspect * n.x, zoomCenterFirst.y - target * n.y});
}

void DragObjectZoom::ScrollUpdate(float scroll, Vec2 mousePosition) {
    Camera* camera = CameraMain.Get();
    if (!camera) return;
    cameraSizeFirst = camera->orthographicSize;
    zoomCenterFirst = camera->ScreenToWorldPoint(mousePosition);
    const float aspect = camera->aspect();
    WheelTarget target = ScrollTarget(cameraSizeFirst, scroll, aspect, MapSize, MaxScaleOn());
    camera->orthographicSize = SmoothedSize(camera->orthographicSize, target.size);
    Vec2 n = NormalizedScreenPoint(mousePosition, camera->pixelWidth(), camera->pixelHeight());
    MoveCameraPos({zoomCenterFirst.x - target.halfWidth * n.x, zoomCenterFirst.y - target.size * n.y});
}

// Call this after changing the size: the limits depend on it, and Limit may correct the size as
// well as the position.
void DragObjectZoom::MoveCameraPos(Vec2 newPos) {
    Camera* camera = CameraMain.Get();
    if (!camera) return;
    CameraBounds::View view = CameraBounds::Limit(newPos, camera->orthographicSize, camera->aspect(), MapSize);
    camera->orthographicSize = view.size;
    Vec2 now = camera->transform().position();
    if (view.position != now) camera->transform().SetPosition(now + (view.position - now));
}

void DragObjectZoom::DumpState(nlohmann::json& fields) const {
    fields["isInit"] = isInit;
    if (Camera* camera = CameraMain.Get()) {
        Vec2 p = camera->transform().position();
        fields["cameraPosition"] = {p.x, p.y};
        fields["cameraSize"] = camera->orthographicSize;
    }
}
