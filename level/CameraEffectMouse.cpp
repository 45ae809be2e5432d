/*
 * Each frame turns the pointer's offset into a small rotation laid over the starting one, which
 * Start stores, so the tilts do not add up from frame to frame.
 */
#include "level/CameraEffectMouse.h"

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"

void CameraEffectMouse::Start() {
    mTrans = &transform();
    mStart = mTrans->localRotation();
}

void CameraEffectMouse::Update() {
    if (!mTrans) Start();
    const float width = float(Input::State().screenWidth() > 0 ? Input::State().screenWidth() : 1280);
    const float height = float(Input::State().screenHeight() > 0 ? Input::State().screenHeight() : 720);
    const Vec2 mouse = Input::mousePosition();
    const float halfWidth = width * 0.5f, halfHeight = height * 0.5f;
    // Screen pixels run down; the offset counts up.
    const Vec2 offset{std::clamp((mouse.x - halfWidth) / halfWidth, -1.f, 1.f),
                      std::clamp((halfHeight - mouse.y) / halfHeight, -1.f, 1.f)};
    // The upper limit keeps a long frame from overshooting: at 0.02 s the tilt covers a tenth of
    // the remaining way, from 0.2 s on all of it.
    const float t = std::clamp(Time::deltaTime() * 5.f, 0.f, 1.f);
    mRot = Vec2::Lerp(mRot, offset, t);
    mTrans->SetLocalRotation(mStart * Quaternion::Euler(-mRot.y * range.y, mRot.x * range.x, 0));
}
