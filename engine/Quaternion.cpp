/*
 * Builds, combines and applies rotations held as quaternions. AngleAxis converts from degrees, and
 * Euler multiplies three of its results. Turning a vector relies on unit length and does not
 * normalize first.
 */
#include "engine/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;
}

Quaternion Quaternion::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    if (n.SqrLength() == 0) return Identity();
    // The quaternion stores half the angle: 90 degrees about z gives roughly (0, 0, 0.707, 0.707).
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    return AngleAxis(yDegrees, {0, 1, 0}) * AngleAxis(xDegrees, {1, 0, 0}) * AngleAxis(zDegrees, {0, 0, 1});
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quaternion::operator*(Vec3 v) const {
    // v + 2w(q × v) + 2 q × (q × v), q the vector part.
    Vec3 q{x, y, z};
    Vec3 t = Vec3::Cross(q, v) * 2.f;
    return v + t * w + Vec3::Cross(q, t);
}

Quaternion Quaternion::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    // Written this way round, the test catches a NaN length as well as zero.
    if (!(l > 0)) return Identity();
    return {x / l, y / l, z / l, w / l};
}

float Quaternion::AngleAboutZ() const {
    return 2.f * std::atan2(z, w) / kDegToRad;
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // From the rotation between them; atan2 stays exact for small angles, where acos does not.
    const Quaternion d = a.Inverse() * b;
    const float sine = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // q and -q are the same rotation, so the sign of w is dropped; this keeps the result within
    // 180 degrees.
    return 2.f * std::atan2(sine, std::fabs(d.w)) / kDegToRad;
}
