/*
 * Implements 4x4 matrices stored column by column, with the translation in m[12] to m[14]. Points
 * are column vectors, so in a * b the transform b acts first and a second. The builders start from
 * the identity that the default constructor makes and overwrite only what differs, or lay out full
 * rows through fromRows. Rotations are right-handed, and the projections look down the negative z
 * axis and map depth to -1 to 1.
 */
#include "engine/math/Mat4.h"

#include <cmath>
#include <cstring>

namespace engine {

const Vec2 Vec2::ZERO(0, 0);
const Vec2 Vec2::ONE(1, 1);
// Anchors are fractions of a size with y up, so top is 1 and bottom is 0.
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0, 0);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0, 1);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1, 0);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1, 1);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0);
const Vec3 Vec3::ZERO(0, 0, 0);
const Vec3 Vec3::ONE(1, 1, 1);
const Vec3 Vec3::UNIT_X(1, 0, 0);
const Vec3 Vec3::UNIT_Y(0, 1, 0);
const Vec3 Vec3::UNIT_Z(0, 0, 1);

// Filled by a constructor that runs code, so static initialisers in other source files should not
// count on it being set yet.
const Mat4 Mat4::IDENTITY;

Mat4::Mat4() {
    std::memset(m, 0, sizeof(m));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// Reads 16 floats, so the pointer must be non-null and cover that many.
Mat4::Mat4(const float* columnMajor16) { std::memcpy(m, columnMajor16, sizeof(m)); }

Mat4 Mat4::fromRows(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                    float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44) {
    Mat4 r;
    // Arguments come row by row and are regrouped here into columns; m14, the x translation, lands
    // at index 12.
    float v[16] = {m11, m21, m31, m41, m12, m22, m32, m42, m13, m23, m33, m43, m14, m24, m34, m44};
    std::memcpy(r.m, v, sizeof(v));
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            // Row of this matrix times column of o. Writing to a separate r keeps both operands
            // intact, so a = a * b works.
            r.m[c * 4 + row] = m[0 * 4 + row] * o.m[c * 4 + 0] + m[1 * 4 + row] * o.m[c * 4 + 1] +
                               m[2 * 4 + row] * o.m[c * 4 + 2] + m[3 * 4 + row] * o.m[c * 4 + 3];
        }
    }
    return r;
}

// Compares bytes, not values: 0.0 and -0.0 differ, and there is no tolerance for rounding.
bool Mat4::operator==(const Mat4& o) const { return std::memcmp(m, o.m, sizeof(m)) == 0; }

float Mat4::determinant() const {
    const float* a = m;
    // The a values are 2x2 determinants from the first two columns and the b values from the last
    // two. Combining complementary pairs gives the full determinant, and invert uses the same
    // terms again.
    float a0 = a[0] * a[5] - a[1] * a[4], a1 = a[0] * a[6] - a[2] * a[4], a2 = a[0] * a[7] - a[3] * a[4];
    float a3 = a[1] * a[6] - a[2] * a[5], a4 = a[1] * a[7] - a[3] * a[5], a5 = a[2] * a[7] - a[3] * a[6];
    float b0 = a[8] * a[13] - a[9] * a[12], b1 = a[8] * a[14] - a[10] * a[12], b2 = a[8] * a[15] - a[11] * a[12];
    float b3 = a[9] * a[14] - a[10] * a[13], b4 = a[9] * a[15] - a[11] * a[13], b5 = a[10] * a[15] - a[11] * a[14];
    return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0;
}

// Passing null for out just tests whether an inverse exists. The result is built in a local, so
// out may point to this matrix.
bool Mat4::invert(Mat4* out) const {
    const float* a = m;
    float a0 = a[0] * a[5] - a[1] * a[4], a1 = a[0] * a[6] - a[2] * a[4], a2 = a[0] * a[7] - a[3] * a[4];
    float a3 = a[1] * a[6] - a[2] * a[5], a4 = a[1] * a[7] - a[3] * a[5], a5 = a[2] * a[7] - a[3] * a[6];
    float b0 = a[8] * a[13] - a[9] * a[12], b1 = a[8] * a[14] - a[10] * a[12], b2 = a[8] * a[15] - a[11] * a[12];
    float b3 = a[9] * a[14] - a[10] * a[13], b4 = a[9] * a[15] - a[11] * a[13], b5 = a[10] * a[15] - a[11] * a[14];
    float det = a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0;
    // The limit is absolute, so very small scales count as singular: a uniform 3D scale of 0.00001
    // has a determinant near 1e-15 and gives false with an identity result.
    if (std::fabs(det) <= 1e-12f) {
        if (out) *out = Mat4();
        return false;
    }
    Mat4 r;
    float* o = r.m;
    // These are the cofactors in transposed order; scaling them by 1 / det below turns them into
    // the inverse.
    o[0] = a[5] * b5 - a[6] * b4 + a[7] * b3;
    o[1] = -a[1] * b5 + a[2] * b4 - a[3] * b3;
    o[2] = a[13] * a5 - a[14] * a4 + a[15] * a3;
    o[3] = -a[9] * a5 + a[10] * a4 - a[11] * a3;
    o[4] = -a[4] * b5 + a[6] * b2 - a[7] * b1;
    o[5] = a[0] * b5 - a[2] * b2 + a[3] * b1;
    o[6] = -a[12] * a5 + a[14] * a2 - a[15] * a1;
    o[7] = a[8] * a5 - a[10] * a2 + a[11] * a1;
    o[8] = a[4] * b4 - a[5] * b2 + a[7] * b0;
    o[9] = -a[0] * b4 + a[1] * b2 - a[3] * b0;
    o[10] = a[12] * a4 - a[13] * a2 + a[15] * a0;
    o[11] = -a[8] * a4 + a[9] * a2 - a[11] * a0;
    o[12] = -a[4] * b3 + a[5] * b1 - a[6] * b0;
    o[13] = a[0] * b3 - a[1] * b1 + a[2] * b0;
    o[14] = -a[12] * a3 + a[13] * a1 - a[14] * a0;
    o[15] = a[8] * a3 - a[9] * a1 + a[10] * a0;
    float inv = 1.0f / det;
    for (float& v : r.m) v *= inv;
    if (out) *out = r;
    return true;
}

Mat4 Mat4::getInversed() const {
    Mat4 r;
    // The success flag is dropped, so a singular matrix yields the identity; call invert directly
    // where that matters.
    invert(&r);
    return r;
}

Mat4 Mat4::getTransposed() const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.m[row * 4 + c] = m[c * 4 + row];
    return r;
}

// Takes w as 1 and neither computes nor divides by the resulting w, so it suits matrices whose
// last row is 0 0 0 1. For a perspective matrix use the Vec4 overload.
Vec3 Mat4::transformPoint(const Vec3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Treats z as 0 and drops the resulting z.
Vec2 Mat4::transformPoint(const Vec2& p) const {
    return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
}

// Leaves out the translation, as if w were 0, which is right for directions and offsets.
Vec3 Mat4::transformVector(const Vec3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// The full product, with w returned undivided; a caller projecting to the screen divides x, y and
// z by it.
Vec4 Mat4::transformVector(const Vec4& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Mat4 Mat4::createTranslation(float x, float y, float z) {
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

// A factor of 0 flattens that axis and leaves a matrix that invert refuses.
Mat4 Mat4::createScale(float x, float y, float z) {
    Mat4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

Mat4 Mat4::createRotationX(float radians) {
    Mat4 r;
    float c = std::cos(radians), s = std::sin(radians);
    // A positive quarter turn takes +Y to +Z.
    r.m[5] = c; r.m[6] = s; r.m[9] = -s; r.m[10] = c;
    return r;
}

Mat4 Mat4::createRotationY(float radians) {
    Mat4 r;
    float c = std::cos(radians), s = std::sin(radians);
    // The signs sit opposite to those of the X and Z turns, since a positive quarter turn about Y
    // takes +Z to +X.
    r.m[0] = c; r.m[2] = -s; r.m[8] = s; r.m[10] = c;
    return r;
}

Mat4 Mat4::createRotationZ(float radians) {
    Mat4 r;
    float c = std::cos(radians), s = std::sin(radians);
    // A positive quarter turn takes +X to +Y, which is counterclockwise with y up.
    r.m[0] = c; r.m[1] = s; r.m[4] = -s; r.m[5] = c;
    return r;
}

Mat4 Mat4::createRotation(const Vec3& axis, float radians) {
    // The formula holds only for a unit axis; a longer one would add scaling. For the axis (0, 0,
    // 1) it reduces to createRotationZ.
    Vec3 n = axis.getNormalized();
    float c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    return fromRows(t * n.x * n.x + c, t * n.x * n.y - s * n.z, t * n.x * n.z + s * n.y, 0,
                    t * n.x * n.y + s * n.z, t * n.y * n.y + c, t * n.y * n.z - s * n.x, 0,
                    t * n.x * n.z - s * n.y, t * n.y * n.z + s * n.x, t * n.z * n.z + c, 0,
                    0, 0, 0, 1);
}

// Each pair of bounds must differ, as their difference is a divisor. With left 0 and right 800, x
// = 0 maps to -1 and x = 800 to 2 - 1 = 1.
Mat4 Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar) {
    Mat4 r;
    r.m[0] = 2 / (right - left);
    r.m[5] = 2 / (top - bottom);
    r.m[10] = -2 / (zFar - zNear);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Mat4 Mat4::createPerspective(float fieldOfViewDegrees, float aspect, float zNear, float zFar) {
    // The angle spans the full vertical view: 90 degrees gives f = 1. Dividing by aspect below
    // then narrows x to match the width.
    float f = 1.0f / std::tan(degreesToRadians(fieldOfViewDegrees) * 0.5f);
    Mat4 r;
    // The identity's 1 in m[15] must go, so that m[11] = -1 makes w exactly -z, the distance in
    // front of the camera.
    std::memset(r.m, 0, sizeof(r.m));
    r.m[0] = f / aspect;
    r.m[5] = f;
    // After the division by w, z = -zNear lands on -1 and z = -zFar on 1, so the two distances
    // must differ.
    r.m[10] = (zFar + zNear) / (zNear - zFar);
    r.m[11] = -1;
    r.m[14] = 2 * zFar * zNear / (zNear - zFar);
    return r;
}

Mat4 Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
    Vec3 f = (target - eye).getNormalized();
    Vec3 s = f.cross(up).getNormalized();
    // Up is rebuilt at right angles to the view direction, so the up argument may be tilted but
    // must not be parallel to that direction.
    Vec3 u = s.cross(f);
    // The dot products move the eye to the origin. With eye (0, 0, 10), target at the origin and
    // up +Y, the target ends up at z = -10, in front of the camera.
    return fromRows(s.x, s.y, s.z, -s.dot(eye), u.x, u.y, u.z, -u.dot(eye), -f.x, -f.y, -f.z, f.dot(eye), 0, 0, 0, 1);
}

}  // namespace engine
