#pragma once
// The parallax node's visit offset: while the framework captures the screen, parallax layers
// must draw as if the captured node stood at its own place, so the capture sets the offset to
// minus the node's position during the capture and back to zero afterwards. A parallax node
// adds it to its position when it places its children.
//
// No screen of the game uses a parallax node, so only the offset is kept here. Main thread.
#include "engine/math/Vec.h"

namespace engine {

class ParallaxNode {
public:
    ParallaxNode() = delete;

    static void setVisitOffset(const Vec2& offset);
    static const Vec2& getVisitOffset();
};

}  // namespace engine
