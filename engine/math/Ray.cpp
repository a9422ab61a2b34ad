#include "engine/math/Ray.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// The slab test: the ray o + t d against the box [lo, hi] on each axis at once.
bool slabs(const Vec3& o, const Vec3& d, const Vec3& lo, const Vec3& hi, float* distance) {
    float near = 0.0f;
    float far = std::numeric_limits<float>::max();
    const float origins[3] = {o.x, o.y, o.z}, directions[3] = {d.x, d.y, d.z};
    const float lows[3] = {lo.x, lo.y, lo.z}, highs[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        if (directions[i] == 0.0f) {
            // Parallel to the slab: inside it everywhere or nowhere.
            if (origins[i] < lows[i] || origins[i] > highs[i]) return false;
            continue;
        }
        float t1 = (lows[i] - origins[i]) / directions[i];
        float t2 = (highs[i] - origins[i]) / directions[i];
        if (t1 > t2) std::swap(t1, t2);
        near = std::max(near, t1);
        far = std::min(far, t2);
        if (near > far) return false;
    }
    if (distance) *distance = near;
    return true;
}

}  // namespace

Ray::Ray(const Vec3& rayOrigin, const Vec3& rayDirection) : origin(rayOrigin) {
    if (rayDirection.lengthSquared() > 0) direction = rayDirection.getNormalized();
}

bool Ray::intersects(const AABB& box, float* distance) const {
    if (box.isEmpty()) return false;
    return slabs(origin, direction, box.min, box.max, distance);
}

bool Ray::intersects(const OBB& box, float* distance) const {
    // In the box's frame the box is axis-aligned; its axes are unit vectors, so distances
    // along the ray are the same in both frames.
    const Vec3 o = box.toLocal(origin);
    const Vec3 d(direction.dot(box.xAxis), direction.dot(box.yAxis), direction.dot(box.zAxis));
    return slabs(o, d, -box.extents, box.extents, distance);
}

}  // namespace engine
