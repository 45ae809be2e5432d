#pragma once
#include "engine/input/Vec3.h"

// A rotation in 3D as a unit quaternion. Angles are degrees; a positive angle turns
// counter-clockwise about its axis seen from the axis' tip (x right, y up, z away from the
// viewer of the map).
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    static constexpr Quaternion Identity() { return {}; }
    static Quaternion AngleAxis(float degrees, Vec3 axis);
    // About z first, then x, then y (the order of a transform's Euler angles).
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);

    // This rotation after `o` (o first, then this).
    Quaternion operator*(const Quaternion& o) const;
    // A vector turned by this rotation.
    Vec3 operator*(Vec3 v) const;
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion Normalized() const;
    // Whether the rotation turns about z alone (or not at all).
    bool IsAboutZ() const { return x == 0 && y == 0; }
    // The turn about z of a rotation about z alone, in degrees.
    float AngleAboutZ() const;
    // The angle between two rotations, in degrees (0 to 180).
    static float Angle(const Quaternion& a, const Quaternion& b);
};
