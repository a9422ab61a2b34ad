/*
 * Sets up a camera's projection and view and converts points between the world and a viewport. The
 * two init methods fill the projection and lookAt() the view, independently and in either order.
 * project() and unproject() multiply the two afresh on each call, so they follow the latest
 * setting of both.
 */
#include "engine/nodes/Camera.h"

#include "engine/platform/Log.h"

namespace engine {

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    return createWithInit<Camera>(
        [&](Camera* camera) { return camera->initPerspective(fieldOfView, aspectRatio, nearPlane, farPlane); });
}

Camera* Camera::createOrthographic(float width, float height, float nearPlane, float farPlane) {
    return createWithInit<Camera>(
        [&](Camera* camera) { return camera->initOrthographic(width, height, nearPlane, farPlane); });
}

bool Camera::initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    // Tested before any field is written, so a refused call leaves the camera as it was.
    if (fieldOfView <= 0 || fieldOfView >= 180 || aspectRatio <= 0 || nearPlane <= 0 || farPlane <= nearPlane) {
        log::error("Camera: no perspective with field of view %g, aspect %g, planes %g..%g", fieldOfView, aspectRatio,
                   nearPlane, farPlane);
        return false;
    }
    _type = Type::PERSPECTIVE;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    _projection = Mat4::createPerspective(fieldOfView, aspectRatio, nearPlane, farPlane);
    return true;
}

bool Camera::initOrthographic(float width, float height, float nearPlane, float farPlane) {
    // Only equal planes are refused, as they would give a depth range of zero; a negative near
    // plane such as -1024 is valid here.
    if (width <= 0 || height <= 0 || farPlane == nearPlane) {
        log::error("Camera: no orthographic view of %g x %g, planes %g..%g", width, height, nearPlane, farPlane);
        return false;
    }
    _type = Type::ORTHOGRAPHIC;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    _projection = Mat4::createOrthographicOffCenter(0, width, 0, height, nearPlane, farPlane);
    return true;
}

void Camera::lookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
    _eye = eye;
    _view = Mat4::createLookAt(eye, target, up);
}

Vec3 Camera::project(const Size& viewport, const Vec3& world) const {
    const Vec4 clip = getViewProjectionMatrix().transformVector(Vec4(world.x, world.y, world.z, 1));
    // A point in the eye's plane has w 0 under perspective; dividing by 1 instead avoids
    // infinities, but the result is no real screen position.
    const float w = clip.w != 0 ? clip.w : 1.0f;
    const Vec3 ndc(clip.x / w, clip.y / w, clip.z / w);
    // Maps -1..1 to the viewport and flips y: in 800 x 600, ndc (0.5, 0.5, 0) becomes (600, 150,
    // 0.5).
    return Vec3((ndc.x + 1) * 0.5f * viewport.width, (1 - ndc.y) * 0.5f * viewport.height, (ndc.z + 1) * 0.5f);
}

Vec3 Camera::unproject(const Size& viewport, const Vec3& source) const {
    if (viewport.width <= 0 || viewport.height <= 0) return Vec3::ZERO;
    // Exact reverse of the mapping in project(): (600, 150, 0.5) in 800 x 600 gives (0.5, 0.5, 0)
    // again.
    const Vec4 ndc(2 * source.x / viewport.width - 1, 1 - 2 * source.y / viewport.height, 2 * source.z - 1, 1);
    const Vec4 world = getViewProjectionMatrix().getInversed().transformVector(ndc);
    const float w = world.w != 0 ? world.w : 1.0f;
    return Vec3(world.x / w, world.y / w, world.z / w);
}

}  // namespace engine
