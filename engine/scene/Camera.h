#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Camera2D.h"
#include "engine/ui/WorldView.h"

class World;

// The camera that shows the world: orthographic, looking at its object's position, showing
// `orthographicSize` world units above and below that point. Screen points are pixels from the
// output's top-left corner with y running down, as the input reports them.
//
// A perspective camera instead stands where its object stands, off the map's plane (its depth
// along z below 0), looks along its object's z axis with its y axis up, and sees the map's
// plane with the vertical `fieldOfView`; the world points it converts are points of that plane.
class Camera : public Component {
public:
    // Half the visible height in world units.
    float orthographicSize = 5.f;
    bool orthographic = true;
    // The vertical opening of a perspective camera, in degrees.
    float fieldOfView = 60.f;
    // The colour of the frame where nothing is drawn.
    Color backgroundColor = Color::Bytes(25, 38, 52);

    // The camera of the current world: the first live one on an object tagged "MainCamera",
    // else the first live one; null when there is none.
    static Camera* main();
    // Every live camera of a world, in the order they were enabled.
    static std::vector<Camera*> AllCameras(const World& world);

    Vec2 WorldToScreenPoint(Vec2 world) const;
    Vec2 ScreenToWorldPoint(Vec2 screen) const;
    // The world rectangle in view (lower-left corner and size).
    Rect VisibleWorldRect() const;
    // Output pixels per world unit.
    float PixelsPerUnit() const;
    // Width over height of the output.
    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    // The output this camera draws to; the renderer system sets it each frame. Until then it
    // follows the input's screen size, else 1280 x 720.
    void SetViewport(int width, int height);
    // The camera's view as the drawing layer's camera.
    Camera2D View() const;
    // The same, kept in the camera until the next call (for those that hold a pointer to it).
    const Camera2D& CurrentView() const;
    // The world as the current world's main camera shows it at each conversion, for the event
    // system's world canvases.
    static WorldView MainWorldView();

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;
    void DumpState(nlohmann::json& fields) const override;

private:
    int viewportWidth_ = 0;
    int viewportHeight_ = 0;
    mutable Camera2D current_;
};
