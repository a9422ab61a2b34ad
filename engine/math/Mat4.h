#pragma once
// 4x4 float matrix, column-major as GL expects: m[column * 4 + row].
// Points are column vectors: p' = M * p. A * B applies B first, then A.
#include "engine/math/Vec.h"

namespace engine {

struct Mat4 {
    float m[16];

    Mat4();  // identity
    explicit Mat4(const float* columnMajor16);
    static Mat4 fromRows(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                         float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44);

    static const Mat4 IDENTITY;

    Mat4 operator*(const Mat4& o) const;
    Mat4& operator*=(const Mat4& o) { *this = *this * o; return *this; }
    bool operator==(const Mat4& o) const;
    bool operator!=(const Mat4& o) const { return !(*this == o); }
    bool isIdentity() const { return *this == IDENTITY; }

    // Inverse; the identity (and false) when the matrix is singular.
    bool invert(Mat4* out) const;
    Mat4 getInversed() const;
    Mat4 getTransposed() const;
    float determinant() const;

    // Point (w = 1) and direction (w = 0) transforms.
    Vec3 transformPoint(const Vec3& p) const;
    Vec2 transformPoint(const Vec2& p) const;
    Vec3 transformVector(const Vec3& v) const;
    Vec4 transformVector(const Vec4& v) const;

    static Mat4 createTranslation(float x, float y, float z);
    static Mat4 createScale(float x, float y, float z);
    static Mat4 createRotationX(float radians);
    static Mat4 createRotationY(float radians);
    static Mat4 createRotationZ(float radians);
    static Mat4 createRotation(const Vec3& axis, float radians);
    // GL-style orthographic projection of the box [left,right]x[bottom,top]x[near,far].
    static Mat4 createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar);
    static Mat4 createPerspective(float fieldOfViewDegrees, float aspect, float zNear, float zFar);
    static Mat4 createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up);

    void translate(float x, float y, float z) { *this = *this * createTranslation(x, y, z); }
    void scale(float x, float y, float z) { *this = *this * createScale(x, y, z); }
    void rotateZ(float radians) { *this = *this * createRotationZ(radians); }

    Vec3 getTranslation() const { return {m[12], m[13], m[14]}; }
};

}  // namespace engine
