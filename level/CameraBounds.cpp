/*
 * Fits a wanted camera position and size to a map centred on the origin, settling the size first
 * because the room left for the centre depends on it.
 */
#include "level/CameraBounds.h"

#include <algorithm>
#include <cmath>

float CameraBounds::MinSize(Vec2 mapSize) { return std::min(MinCameraZoom, MaxSize(mapSize)); }

CameraBounds::View CameraBounds::Limit(Vec2 wanted, float size, float aspect, Vec2 mapSize) {
    const float wideBefore = size * aspect;
    View view{wanted, std::min(size, MaxSize(mapSize))};
    const float hw = (mapSize.x - 2 * view.size * aspect) / 2;
    const float hh = (mapSize.y - 2 * view.size) / 2;
    // On a 64 x 64 map at aspect 2, size 10 shows 20 units each way, so hw is 12 and x stays
    // within −12..12. At size 20 the half width is 40, hw is −8, and every x meets the test below
    // and becomes 0.
    if (wideBefore <= mapSize.x / 2) {
        view.position.x = Mathf::Clamp(view.position.x, -hw, hw);
    } else if (view.position.x < -hw || view.position.x > hw) {
        view.position.x = 0;
    }
    view.position.y = std::min(std::max(view.position.y, -hh), hh);
    return view;
}

CameraBounds::View CameraBounds::LimitShake(Vec2 wanted, float size, float aspect, Vec2 mapSize) {
    View view{wanted, std::min(size, MaxSize(mapSize))};
    const float hw = (mapSize.x - 2 * view.size * aspect) / 2;
    const float hh = (mapSize.y - 2 * view.size) / 2;
    view.position.x = std::min(std::max(view.position.x, -hw), hw);
    view.position.y = std::min(std::max(view.position.y, -hh), hh);
    return view;
}

Vec2 CameraBounds::UsableMapSize(Vec2 mapSize, bool& valid) {
    valid = std::isfinite(mapSize.x) && std::isfinite(mapSize.y) && mapSize.x > 0 && mapSize.y > 0;
    return valid ? mapSize : Vec2{64, 64};
}
