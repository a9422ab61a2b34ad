#pragma once
// Screen geometry the views share: corners and size of the engine's visible rectangle, in
// design units.
#include "engine/math/Geometry.h"
#include "engine/math/Vec.h"

class Utils4Me {
public:
    Utils4Me() = delete;

    // The left-bottom corner of the visible rectangle.
    static engine::Vec2 getLeftAndBottom();
    static engine::Size getVisibleSize();
};
