/*
 * Makes, blends and converts rotations. slerp and toMatrix both finish or start with
 * getNormalized, so rounding drift in the inputs doesn't end up as scale in the result.
 */
#include "engine/math/Quaternion.h"

#include <cmath>

namespace engine {

Quaternion Quaternion::fromAxisAngle(const Vec3& axis, float radians) {
    const Vec3 n = axis.getNormalized();
    // The normalised zero vector is still zero, so this catches a zero axis.
    if (n.lengthSquared() == 0) return {};
    const float s = std::sin(radians / 2);
    return {n.x * s, n.y * s, n.z * s, std::cos(radians / 2)};
}

Quaternion Quaternion::getNormalized() const {
    const float length = std::sqrt(dot(*this));
    // Negated so that a NaN length gives the identity too.
    if (!(length > 0)) return {};
    return {x / length, y / length, z / length, w / length};
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b, float t) {
    float cosine = a.dot(b);
    Quaternion end = b;
    if (cosine < 0) {  // q and -q are the same turn: take the one nearer a
        cosine = -cosine;
        end = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1 - t;
    float wb = t;
    // Near 1 the sine approaches 0 and the division breaks down, so the linear weights stay; acos
    // is also kept from arguments above 1. For cosine 0 and t = 0.5 both weights are about 0.707.
    if (cosine < 0.9995f) {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        wa = std::sin((1 - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    return Quaternion(a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb, a.w * wa + end.w * wb)
        .getNormalized();
}

Mat4 Quaternion::toMatrix() const {
    const Quaternion q = getNormalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return Mat4::fromRows(1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy), 0,  //
                          2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx), 0,  //
                          2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy), 0,  //
                          0, 0, 0, 1);
}

Mat4 composeTransform(const Vec3& translation, const Quaternion& rotation, const Vec3& scale) {
    Mat4 m = rotation.toMatrix();
    // Scaling the columns of the rotation equals rotate * scale, without a full matrix product.
    for (int row = 0; row < 3; ++row) {
        m.m[0 * 4 + row] *= scale.x;
        m.m[1 * 4 + row] *= scale.y;
        m.m[2 * 4 + row] *= scale.z;
    }
    m.m[12] = translation.x;
    m.m[13] = translation.y;
    m.m[14] = translation.z;
    return m;
}

}  // namespace engine
