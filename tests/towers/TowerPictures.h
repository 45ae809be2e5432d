#pragma once
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/render/Image.h"
#include "engine/scene/Camera.h"

// What the sprite tests read of a painted picture: how many pixels are opaque (alpha above a
// bound) and a weighted sum of every channel that tells two pictures apart.
struct PictureMeasure {
    int opaque = 0;
    long sum = 0;
};

inline PictureMeasure MeasurePicture(const Image& pixels, int opaqueAlpha = 128) {
    PictureMeasure m;
    for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x) {
            const Pixel& p = pixels.At(x, y);
            m.opaque += p.a > opaqueAlpha;
            m.sum += p.r + 3L * p.g + 7L * p.b + 11L * p.a;
        }
    return m;
}

// The scene's main camera, looking at a point with an orthographic size (half the view's height
// in world units).
inline Camera* MainCamera(Vec2 at, float orthographicSize) {
    GameObject* object = GameObject::Create("Main Camera");
    object->SetTag("MainCamera");
    object->transform().SetPosition(at);
    auto* camera = object->AddComponent<Camera>();
    camera->orthographicSize = orthographicSize;
    return camera;
}
