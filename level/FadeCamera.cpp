#include "level/FadeCamera.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SpriteRenderer.h"

void FadeCamera::Awake() {
    GameObject* camera = GameObject::FindWithTag("PanelCamera");
    if (!camera) camera = GameObject::FindWithTag("MainCamera");
    if (camera) {
        // Flat on the camera's centre: the world is flat, so in front of the camera is over its view.
        transform().SetParent(&camera->transform(), false);
        transform().SetLocalPosition({0, 0});
        transform().SetLocalAngle(0);
        transform().SetLocalScale({CoverScale, CoverScale});
    }
    SetCoverColor(Color(1, 1, 1, static_cast<float>(alphaStart)));
    if (alphaStart == 0) StartRoutine(Blackout(false));
    else if (alphaStart == 1) StartRoutine(Blackout(true));
}

Routine FadeCamera::Blackout(bool inverse) {
    Color color = CoverColor();
    const float end = inverse ? 0.f : 1.f;
    while (inverse ? color.a > end : color.a < end) {
        co_await Wait::EndOfFrame();
        color.a += inverse ? -AlphaStep : AlphaStep;
        // Twenty steps of 0.05 make a whole: do not let the float's rounding add a twenty-first.
        if (std::fabs(color.a - end) < 1e-4f || (inverse ? color.a < end : color.a > end)) color.a = end;
        SetCoverColor(color);
    }
    co_await Wait::EndOfFrame();
    GameObject::Destroy(gameObject());
}

Color FadeCamera::CoverColor() const {
    Renderer* renderer = gameObject()->GetComponentInChildren<Renderer>(true);
    if (auto* sprite = dynamic_cast<SpriteRenderer*>(renderer)) return sprite->color;
    if (auto* mesh = dynamic_cast<MeshRenderer*>(renderer)) return mesh->material ? mesh->material->color : mesh->color;
    return Color::White();
}

void FadeCamera::SetCoverColor(Color color) {
    Renderer* renderer = gameObject()->GetComponentInChildren<Renderer>(true);
    if (auto* sprite = dynamic_cast<SpriteRenderer*>(renderer)) {
        sprite->color = color;
    } else if (auto* mesh = dynamic_cast<MeshRenderer*>(renderer)) {
        // The material is shared: every cover painted with it fades together.
        if (mesh->material) mesh->material->color = color;
        else mesh->color = color;
    }
}
