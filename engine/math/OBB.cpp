/*
 * Carries a box from its own space through a matrix and answers corner and containment queries.
 * toLocal projects onto the axes by dot products, so it relies on them having unit length, which
 * transform restores after every change.
 */
#include "engine/math/OBB.h"

#include <cmath>

namespace engine {

OBB::OBB(const AABB& box) {
    // An empty box leaves the defaults: zero centre, zero half sizes.
    if (box.isEmpty()) return;
    center = box.getCenter();
    extents = box.getSize() * 0.5f;
}

void OBB::transform(const Mat4& matrix) {
    // Half edges are transformed at full length, so each yields both direction and size: a half
    // size of 2 scaled by 3 gives 6.
    const Vec3 x = matrix.transformVector(xAxis * extents.x);
    const Vec3 y = matrix.transformVector(yAxis * extents.y);
    const Vec3 z = matrix.transformVector(zAxis * extents.z);
    center = matrix.transformPoint(center);
    // An axis of zero length keeps its direction (transformed alone), so the frame stays whole.
    auto axis = [&matrix](const Vec3& scaled, const Vec3& unit) {
        const Vec3 direction = scaled.lengthSquared() > 0 ? scaled : matrix.transformVector(unit);
        return direction.getNormalized();
    };
    xAxis = axis(x, xAxis);
    yAxis = axis(y, yAxis);
    zAxis = axis(z, zAxis);
    extents = Vec3(x.length(), y.length(), z.length());
}

void OBB::getCorners(Vec3* c) const {
    const Vec3 x = xAxis * extents.x, y = yAxis * extents.y, z = zAxis * extents.z;
    c[0] = center - x + y + z;
    c[1] = center - x - y + z;
    c[2] = center + x - y + z;
    c[3] = center + x + y + z;
    c[4] = center + x + y - z;
    c[5] = center + x - y - z;
    c[6] = center - x - y - z;
    c[7] = center - x + y - z;
}

Vec3 OBB::toLocal(const Vec3& point) const {
    const Vec3 d = point - center;
    return Vec3(d.dot(xAxis), d.dot(yAxis), d.dot(zAxis));
}

// Points on a face count as inside.
bool OBB::containPoint(const Vec3& point) const {
    const Vec3 p = toLocal(point);
    return std::fabs(p.x) <= extents.x && std::fabs(p.y) <= extents.y && std::fabs(p.z) <= extents.z;
}

}  // namespace engine
