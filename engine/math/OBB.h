#pragma once
// An oriented box in 3D: a centre, three unit axes and the half sizes along them.
//
// Made from an axis-aligned box and then carried through a transform (a node's model
// space into the world), so it stays tight under rotation and scale: the axes keep their
// directions as transformed and the half sizes their transformed lengths.
#include "engine/math/AABB.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec.h"

namespace engine {

struct OBB {
    Vec3 center;
    Vec3 xAxis = Vec3::UNIT_X;
    Vec3 yAxis = Vec3::UNIT_Y;
    Vec3 zAxis = Vec3::UNIT_Z;
    Vec3 extents;  // half sizes along xAxis, yAxis, zAxis

    OBB() = default;
    explicit OBB(const AABB& box);

    void transform(const Mat4& matrix);
    // In the order of AABB::getCorners for the box this one was made from.
    void getCorners(Vec3* corners8) const;
    bool containPoint(const Vec3& point) const;
    // The point in the box's own frame (its centre at the origin, its axes as x, y and z).
    Vec3 toLocal(const Vec3& point) const;
};

}  // namespace engine
