/*
 * Checks the pure helpers for explosion times, vector rotation and angles against fixed values,
 * with no fixture or shared state.
 */
#include <gtest/gtest.h>

#include "core/EngineDefine.h"

TEST(EngineDefine, ExplosionLifeByWeapon) {
    struct Case {
        WEAPON_TYPE type;
        float seconds;
    };
    for (Case c : {Case{WEAPON_TYPE::MISSLE, 2}, Case{WEAPON_TYPE::NUCLEAR, 6}, Case{WEAPON_TYPE::BULLET, 3},
                   Case{WEAPON_TYPE::MORTAL, 3}, Case{WEAPON_TYPE::BLACKHOLE, 3}, Case{WEAPON_TYPE::PLASMA, 3}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(EngineDefine::GetMaxTimeExplosion(c.type), c.seconds);
    }
}

TEST(EngineDefine, RotateTurnsCounterClockwise) {
    Vec2 r = Vector2Extension::Rotate({1, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 1, 1e-6);
    // A zero turn must return the vector exactly, so no tolerance is given.
    EXPECT_EQ(Vector2Extension::Rotate({3, -2}, 0), Vec2(3, -2));
    Vec2 cw = Vector2Extension::Rotate({1, 0}, -90);
    EXPECT_NEAR(cw.y, -1, 1e-6);
}

TEST(EngineDefine, GetAngelMeasuresFromStraightDown) {
    struct Case {
        float x, y, radians;
    };
    // Right gives plus a quarter turn and left minus. Straight up is the seam, where the result is
    // minus pi and not plus pi.
    for (Case c : {Case{0, 5, -3.14159265f}, Case{0, -5, 0}, Case{1, 0, 1.5707964f}, Case{-1, 0, -1.5707964f}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_NEAR(EngineMath::GetAngel(c.x, c.y), c.radians, 1e-6);
    }
}
