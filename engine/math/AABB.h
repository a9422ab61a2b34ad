#pragma once
// An axis-aligned box in 3D: the smallest and the largest corner.
//
// A reset box is empty (its minimum lies above its maximum on every axis); merging a box or
// points into an empty box makes it exactly theirs. Corners are listed near face first, then
// far face (near = larger z):
//   0 (min x, max y, max z)  1 (min x, min y, max z)  2 (max x, min y, max z)  3 (max x, max y, max z)
//   4 (max x, max y, min z)  5 (max x, min y, min z)  6 (min x, min y, min z)  7 (min x, max y, min z)
// so 0-1-2-3 and 4-5-6-7 go round the two faces and 0-7, 1-6, 2-5, 3-4 join them.
#include "engine/math/Mat4.h"
#include "engine/math/Vec.h"

#include <cstddef>

namespace engine {

struct AABB {
    Vec3 min;
    Vec3 max;

    AABB() { reset(); }
    AABB(const Vec3& minimum, const Vec3& maximum) : min(minimum), max(maximum) {}

    void reset();
    bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    Vec3 getCenter() const { return (min + max) * 0.5f; }
    Vec3 getSize() const { return isEmpty() ? Vec3::ZERO : max - min; }
    void getCorners(Vec3* corners8) const;
    bool containPoint(const Vec3& point) const;

    // Grows the box to hold the other box (an empty one changes nothing) or the points.
    void merge(const AABB& other);
    void updateMinMax(const Vec3* points, size_t count);
    // The box of the eight corners after the transform (an empty box stays empty).
    void transform(const Mat4& matrix);
};

}  // namespace engine
