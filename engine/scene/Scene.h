#pragma once
// The root of a screen: a window-sized node that the director runs. A scene has no camera
// child; it draws with the director's 2D projection. Its default camera describes that
// projection in 3D terms (see Camera.h), for code that casts rays into the scene, such as
// hit tests of 3D nodes.
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class Camera;

class Scene : public Node {
public:
    static Scene* create();
    Scene();
    ~Scene() override;
    // Window-sized, anchored at its middle, positioned by its lower-left corner.
    bool init() override;

    // Orthographic over the window at the time of the first call, made then.
    Camera* getDefaultCamera();

    // The depth range of the director's 2D projection.
    static constexpr float kDepthNear = -1024.0f;
    static constexpr float kDepthFar = 1024.0f;

private:
    RefPtr<Camera> _defaultCamera;
};

}  // namespace engine
