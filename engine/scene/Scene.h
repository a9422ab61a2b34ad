#pragma once
// The root of a screen: a window-sized node that the director runs. A scene has no camera
// child; it draws with the director's 2D projection.
#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    // Window-sized, anchored at its middle, positioned by its lower-left corner.
    bool init() override;
};

}  // namespace engine
