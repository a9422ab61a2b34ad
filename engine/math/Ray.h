#pragma once
// A half-line in 3D: an origin and a unit direction, with the ray-box tests used to pick 3D
// nodes under a touch.
//
// intersects() answers whether the ray meets the box at or after its origin (a ray that
// starts inside a box meets it at distance 0) and, when asked, the distance along the
// ray to the first point it meets. Boxes are closed: grazing an edge or a face counts.
#include "engine/math/AABB.h"
#include "engine/math/OBB.h"
#include "engine/math/Vec.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction = Vec3(0, 0, -1);

    Ray() = default;
    // The direction is normalised; a zero direction keeps the default (-z).
    Ray(const Vec3& rayOrigin, const Vec3& rayDirection);

    bool intersects(const AABB& box, float* distance = nullptr) const;
    bool intersects(const OBB& box, float* distance = nullptr) const;
};

}  // namespace engine
