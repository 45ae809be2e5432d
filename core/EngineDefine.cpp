/*
 * Computes explosion lifetimes and two vector-angle results, each from its arguments alone, with
 * no state kept.
 */
#include "core/EngineDefine.h"

#include <cmath>

float EngineDefine::GetMaxTimeExplosion(WEAPON_TYPE wType) {
    switch (wType) {
        case WEAPON_TYPE::MISSLE: return 2;
        case WEAPON_TYPE::NUCLEAR: return 6;
        default: return 3;
    }
}

Vec2 Vector2Extension::Rotate(Vec2 v, float degrees) {
    float theta = degrees * 0.017453292f;
    float s = std::sin(theta), c = std::cos(theta);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float EngineMath::GetAngel(float ax, float ay) {
    const float pi = 3.14159265f;
    float a;
    if (std::fabs(ax) > Mathf::Epsilon) {
        a = std::atan(ay / ax);
        // The arctangent gives the same value for opposite directions; adding π when ax is
        // positive tells right from left.
        if (ax > 0) a += pi;
    } else {
        a = ay < 0 ? PI_2 : -PI_2;
    }
    return a - PI_2;
}
