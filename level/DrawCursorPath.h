#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/input/Vec3.h"

class Camera;
class PathLevel;
class RectTransform;
class UiImage;

// The road-start arrow: a user-interface arrow near the screen's edge that points from the
// camera's centre toward the start of a road that will carry enemies in the coming wave.
class DrawCursorPath : public Component {
public:
    // How far the level camera sits in front of the map: the arrow's direction is taken in space,
    // so it shortens as the road start comes near the middle of the view.
    static constexpr float CameraDepth = -10;

    // The road's first curve point (z 0).
    Vec3 CoordinateFirst{};
    Ref<Camera> CameraMain;
    Ref<RectTransform> CanvasRect;
    bool isInit = false;
    Ref<UiImage> CursorImage;
    // The arrow's sprite per road kind.
    std::string SpriteGround = "cursor_path_ground";
    std::string SpriteAir = "cursor_path_air";
    std::string SpriteSea = "cursor_path_sea";

    // Points the arrow at a road; without a road the arrow removes itself.
    void Init(PathLevel* pathLevel);
    // Follows the camera, each frame once set up.
    void Update() override;
    void DumpState(nlohmann::json& fields) const override;
};
