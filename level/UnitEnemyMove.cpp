/*
 * Each frame Step advances the unit's share of the path, asks the PathManager for the point there,
 * moves the transform to it and turns it along the move just made. Start sets the transform on the
 * path first, so the first step measures its direction from there.
 */
#include "level/UnitEnemyMove.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "level/PathManager.h"

namespace {

constexpr float kDegrees = 57.29578f;

// The heading of a unit direction: atan(y / x), a half turn more when x > 0; straight down or up
// when x is all but 0.
float Heading(Vec2 d) {
    if (std::fabs(d.x) > 0.0001f) return std::atan(d.y / d.x) + (d.x > 0 ? Mathf::PI : 0.f);
    return d.y < 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
}

}  // namespace

void UnitEnemyMove::Start() {
    PathManager* path = pathManager.Get();
    if (!path) {
        Log::Error("pathManager == null");
        return;
    }
    transform().SetPosition(path->GetPointEqual(positionPath));
}

void UnitEnemyMove::Update() {
    Step(Time::deltaTime());
}

void UnitEnemyMove::Step(float deltaTime) {
    PathManager* path = pathManager.Get();
    if (!path) return;
    // At MaxVelosity 4 and factor 1 the share grows by 0.04 a second, so the whole path takes 25
    // seconds.
    positionPath = std::min(positionPath + deltaTime * MaxVelosity * delayFactorCurrent / 100, 1.f);
    const Vec2 from = transform().position();
    const Vec2 to = path->GetPointEqual(positionPath);
    transform().SetPosition(to);
    Vec2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length > 0) d = {d.x / length, d.y / length};
    // Moving right: heading pi, less a quarter turn is 90, so 270 degrees; moving up gives 0.
    transform().SetAngle(180 + (Heading(d) - Mathf::PI / 2) * kDegrees);
}

float UnitEnemyMove::GetAngel(Vec2 direction) {
    return Heading(direction) - Mathf::PI / 2;
}

float UnitEnemyMove::absf(float value) {
    return std::fabs(value);
}
