/*
 * Places and turns the road-start arrow. Init chooses the sprite by road kind, stores the road's
 * first point and calls Update once, so the arrow is in place without waiting for the next frame.
 * After that Update recalculates everything from the camera's position.
 */
#include "level/DrawCursorPath.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/scene/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "level/EngineLevel.h"
#include "level/PathLevel.h"

void DrawCursorPath::Init(PathLevel* pathLevel) {
    if (!pathLevel) {
        GameObject::Destroy(gameObject());
        return;
    }
    transform().SetLocalScale({1, 1});
    if (EngineLevel* level = Managers::engineLevel.Get()) {
        CameraMain = level->CameraMain;
        CanvasRect = level->CanvasRect;
    }
    if (UiImage* image = CursorImage.Get()) {
        if (pathLevel->PathType == PATH_TYPE::AIR) image->sprite = SpriteAir;
        else if (pathLevel->PathType == PATH_TYPE::SEA) image->sprite = SpriteSea;
        else image->sprite = SpriteGround;
    }
    Vec2 first = pathLevel->GetPoint(0, 0);
    CoordinateFirst = {first.x, first.y, 0};
    isInit = true;
    Update();
}

void DrawCursorPath::Update() {
    if (!isInit) return;
    Camera* camera = CameraMain.Get();
    if (!camera) return;
    Vec2 c = camera->transform().position();
    Vec3 towards = CoordinateFirst - Vec3{c.x, c.y, CameraDepth};
    // For a start 10 units to the right, towards is (10, 0, 10) and n.x about 0.71; on a canvas
    // 1920 wide that shifts the arrow by about 453.
    float length = towards.Length();
    Vec3 n = length > 1e-5f ? towards * (1 / length) : Vec3{};
    Vec2 size{};
    if (RectTransform* canvas = CanvasRect.Get()) size = canvas->size();
    Vec2 local{c.x + n.x * size.x / 3, c.y + n.y * size.y / 3};
    if (RectTransform* rt = RectTransform::Of(*gameObject())) rt->anchoredPosition = local;
    else transform().SetLocalPosition(local);
    // Straight up gives 90 - 90 = 0, so the unrotated picture is taken to point up.
    transform().SetLocalAngle(std::atan2(n.y, n.x) * 57.29578f - 90);
}

void DrawCursorPath::DumpState(nlohmann::json& fields) const {
    fields["isInit"] = isInit;
    fields["CoordinateFirst"] = {CoordinateFirst.x, CoordinateFirst.y};
}
