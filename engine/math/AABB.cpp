/*
 * Keeps a box as two corners and grows it by taking the minimum and maximum on each axis. Points
 * and transformed corners all go through merge, which relies on the inverted bounds that reset
 * sets up.
 */
#include "engine/math/AABB.h"

#include <algorithm>
#include <limits>

namespace engine {

void AABB::reset() {
    // With these bounds the first merged point wins every comparison, so merging x = 3 gives min.x
    // = max.x = 3.
    const float big = std::numeric_limits<float>::max();
    min = Vec3(big, big, big);
    max = Vec3(-big, -big, -big);
}

void AABB::getCorners(Vec3* c) const {
    c[0] = Vec3(min.x, max.y, max.z);
    c[1] = Vec3(min.x, min.y, max.z);
    c[2] = Vec3(max.x, min.y, max.z);
    c[3] = Vec3(max.x, max.y, max.z);
    c[4] = Vec3(max.x, max.y, min.z);
    c[5] = Vec3(max.x, min.y, min.z);
    c[6] = Vec3(min.x, min.y, min.z);
    c[7] = Vec3(min.x, max.y, min.z);
}

bool AABB::containPoint(const Vec3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}

void AABB::merge(const AABB& other) {
    if (other.isEmpty()) return;
    min = Vec3(std::min(min.x, other.min.x), std::min(min.y, other.min.y), std::min(min.z, other.min.z));
    max = Vec3(std::max(max.x, other.max.x), std::max(max.y, other.max.y), std::max(max.z, other.max.z));
}

void AABB::updateMinMax(const Vec3* points, size_t count) {
    // A box made of one point has no size but is not empty, as isEmpty compares strictly, so merge
    // accepts it.
    for (size_t i = 0; i < count; ++i) merge(AABB(points[i], points[i]));
}

void AABB::transform(const Mat4& matrix) {
    // The corners of a reset box hold both huge positive and huge negative values, and merging
    // them would make an enormous box.
    if (isEmpty()) return;
    Vec3 corners[8];
    getCorners(corners);
    // The corners must be read before this, since reset overwrites the bounds they come from.
    reset();
    for (Vec3& corner : corners) corner = matrix.transformPoint(corner);
    updateMinMax(corners, 8);
}

}  // namespace engine
