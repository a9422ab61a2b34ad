/*
 * Small value types for float vector arithmetic, with the angle conversions used beside them. The
 * arithmetic operators return new values, while the compound assignments and normalize change the
 * object itself. Comparison with == is exact; Vec2::equals is the one with a tolerance.
 * Normalising a zero vector yields zero, which callers can test for.
 */
#pragma once
// 2-, 3- and 4-component float vectors.
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
// 90 degrees gives about 1.5708.
inline float degreesToRadians(float degrees) { return degrees * kPi / 180.0f; }
inline float radiansToDegrees(float radians) { return radians * 180.0f / kPi; }

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact per component, so results of different calculations may differ by rounding; use equals
    // for those.
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    // The tolerance applies to each component, not to the distance: with epsilon 1, (0, 0) equals
    // (1, 1).
    bool equals(const Vec2& o, float epsilon = 1e-5f) const { return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon; }

    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root, which is enough to compare lengths or test for zero.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float distanceSquared(const Vec2& o) const { return (*this - o).lengthSquared(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // The z part of the 3D cross product: positive when o lies counter-clockwise from this (y up),
    // 0 when parallel. (1, 0) with (0, 1) gives 1.
    float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // The result has length 1, or 0 for a zero vector, where dividing would give NaN.
    Vec2 getNormalized() const { float l = length(); return l > 0 ? Vec2(x / l, y / l) : Vec2(); }
    void normalize() { *this = getNormalized(); }
    // Angle of the vector from the x axis, radians in (-pi, pi].
    float getAngle() const { return std::atan2(y, x); }
    // Signed angle from this vector to o, radians.
    float getAngle(const Vec2& o) const { return std::atan2(cross(o), dot(o)); }
    Vec2 getMidpoint(const Vec2& o) const { return {(x + o.x) * 0.5f, (y + o.y) * 0.5f}; }
    // t is not clamped: from (0, 0) to (10, 0), 0.25 gives (2.5, 0) and 1.5 overshoots to (15, 0).
    Vec2 lerp(const Vec2& to, float t) const { return *this + (to - *this) * t; }
    // Rotated by angle radians around the origin.
    Vec2 rotated(float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // Turns the offset from the pivot, then adds the pivot back: (2, 1) about (1, 1) by pi/2 gives
    // about (1, 2).
    Vec2 rotateByAngle(const Vec2& pivot, float radians) const { return pivot + (*this - pivot).rotated(radians); }
    static Vec2 forAngle(float radians) { return {std::cos(radians), std::sin(radians)}; }

    // Only declared here, because the type is still incomplete inside its own body; the values are
    // defined out of class.
    static const Vec2 ZERO, ONE, ANCHOR_MIDDLE, ANCHOR_BOTTOM_LEFT, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT,
        ANCHOR_TOP_RIGHT, ANCHOR_MIDDLE_LEFT, ANCHOR_MIDDLE_RIGHT, ANCHOR_MIDDLE_TOP, ANCHOR_MIDDLE_BOTTOM;
};
inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vec3& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float lengthSquared() const { return x * x + y * y + z * z; }
    float distance(const Vec3& o) const { return (*this - o).length(); }
    float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Order matters, as swapping the operands flips the sign: (1, 0, 0) with (0, 1, 0) gives (0,
    // 0, 1). Parallel vectors give zero.
    Vec3 cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    // Quaternion::fromAxisAngle depends on the zero result for a zero vector.
    Vec3 getNormalized() const { float l = length(); return l > 0 ? *this / l : Vec3(); }
    void normalize() { *this = getNormalized(); }

    static const Vec3 ZERO, ONE, UNIT_X, UNIT_Y, UNIT_Z;
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    bool operator==(const Vec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

}  // namespace engine
