#pragma once
// A 3D camera: where it stands and looks (the view matrix) and how it projects (the
// projection matrix), perspective or orthographic.
//
// A new camera stands at the origin looking down -z with y up (the identity view) until
// lookAt() places it. Viewport coordinates are those of a touch's location on the window:
// design units, origin at the top-left, y down; their z is the depth, 0 on the near plane and
// 1 on the far one. project() takes a world point there, unproject() back into the world:
// unprojecting (x, y, 0) and (x, y, 1) gives the two ends of the ray under the point (x, y).
//
// Each scene has a default camera (Scene::getDefaultCamera) that describes the director's 2D
// drawing: orthographic over the window, origin bottom-left, depth from -1024 to 1024. A
// camera does not draw anything itself. Main thread only.
#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec.h"

namespace engine {

class Camera : public Ref {
public:
    enum class Type { PERSPECTIVE, ORTHOGRAPHIC };

    // Field of view in degrees (vertical), aspect ratio width over height, clip distances.
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    // Orthographic over [0, width] x [0, height] (origin bottom-left), depth nearPlane..farPlane.
    static Camera* createOrthographic(float width, float height, float nearPlane, float farPlane);

    Type getType() const { return _type; }
    float getNearPlane() const { return _nearPlane; }
    float getFarPlane() const { return _farPlane; }

    void lookAt(const Vec3& eye, const Vec3& target, const Vec3& up = Vec3::UNIT_Y);
    const Vec3& getEye() const { return _eye; }

    const Mat4& getProjectionMatrix() const { return _projection; }
    const Mat4& getViewMatrix() const { return _view; }
    // projection * view: world to clip space.
    Mat4 getViewProjectionMatrix() const { return _projection * _view; }

    // A world point in viewport coordinates over a viewport of the size (see above).
    Vec3 project(const Size& viewport, const Vec3& world) const;
    // Viewport coordinates back to the world.
    Vec3 unproject(const Size& viewport, const Vec3& source) const;

    Camera() = default;
    bool initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    bool initOrthographic(float width, float height, float nearPlane, float farPlane);

private:
    Type _type = Type::PERSPECTIVE;
    float _nearPlane = 0, _farPlane = 0;
    Vec3 _eye;
    Mat4 _view;
    Mat4 _projection;
};

}  // namespace engine
