#pragma once
// Unit quaternion for rotations: (x, y, z) the vector part, w the scalar part.
#include "engine/math/Mat4.h"
#include "engine/math/Vec.h"

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // The turn by `radians` about `axis` (normalised here; a zero axis gives no turn).
    static Quaternion fromAxisAngle(const Vec3& axis, float radians);

    float dot(const Quaternion& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    // Of length 1; a zero quaternion becomes the identity.
    Quaternion getNormalized() const;

    // Spherical interpolation from a (t = 0) to b (t = 1) the short way round, at constant
    // angular speed; nearly equal rotations are blended linearly (and normalised).
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);

    // The rotation matrix of this (normalised) quaternion.
    Mat4 toMatrix() const;
};

// The matrix translate * rotate * scale: scales first, then turns, then moves.
Mat4 composeTransform(const Vec3& translation, const Quaternion& rotation, const Vec3& scale);

}  // namespace engine
