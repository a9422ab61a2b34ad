#pragma once
// Screen geometry the views share: corners and size of the engine's visible rectangle, in
// design units.
#include "engine/math/Geometry.h"
#include "engine/math/Vec.h"

namespace engine {
class Node;
}  // namespace engine

class Utils4Me {
public:
    Utils4Me() = delete;

    // The left-bottom corner of the visible rectangle.
    static engine::Vec2 getLeftAndBottom();
    static engine::Size getVisibleSize();
    // The window's size (the design resolution).
    static engine::Size getWinSize();
    // The centre of the visible rectangle.
    static engine::Vec2 getWinMiddle();
    // Anchors the node at its centre, counted for its position, and puts that centre at the
    // point of its parent's space.
    static void placeCentred(engine::Node* node, const engine::Vec2& point);
};
