/*
 * Loads a 3D model as a framework sprite and gives it touch, animation, cloning and debug drawing.
 * Creation sets the camera, loads the model, sizes the node from the loaded box and applies a
 * separate texture last. The hit test and the debug wire box both ask getTouchAABB, so a custom
 * box changes the two together. The file names stored at creation serve later as the default
 * animation source and as the recipe for a clone.
 */
#include "framework/sprite/ZQSprite3D.h"

#include "framework/sprite/DrawNode3D.h"

#include "engine/actions/ActionComposite.h"
#include "engine/events/Touch.h"
#include "engine/math/OBB.h"
#include "engine/math/Ray.h"
#include "engine/nodes/Animate3D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using engine::AABB;
using engine::Vec3;

ZQSprite3D* ZQSprite3D::createInitialised(const std::string& model, engine::Camera* camera) {
    ZQSprite3D* sprite =
        engine::createWithInit<ZQSprite3D>([&](ZQSprite3D* created) { return created->initWithFile(model, camera); });
    // Has to follow the load, because the box is measured from the loaded model.
    if (sprite) sprite->setContentSize(sprite->getBoundingBox().size);
    return sprite;
}

ZQSprite3D* ZQSprite3D::create(const std::string& model, engine::Camera* camera) {
    return createInitialised(model, camera);
}

ZQSprite3D* ZQSprite3D::create(const std::string& model, const std::string& texture, engine::Camera* camera) {
    ZQSprite3D* sprite = createInitialised(model, camera);
    if (!sprite) return nullptr;
    sprite->setTexture(texture);
    // Stored so that clone picks the overload with a texture; without a name it recreates the
    // sprite from the model alone.
    sprite->_textureFile = texture;
    return sprite;
}

bool ZQSprite3D::initWithFile(const std::string& model, engine::Camera* camera) {
    setCamera3d(camera);
    if (!engine::Sprite3D::initWithFile(model)) return false;
    _modelFile = model;
    return true;
}

engine::Action* ZQSprite3D::playAnimation(float from, float duration, int repeat, bool stopOthers) {
    return playAnimation("", "", from, duration, repeat, stopOthers);
}

engine::Action* ZQSprite3D::playAnimation(const std::string& animationFile, const std::string& animationName,
                                          float from, float duration, int repeat, bool stopOthers) {
    engine::Animate3D* animate =
        engine::Animate3D::create(animationFile.empty() ? _modelFile : animationFile, animationName, from, duration);
    if (!animate) return nullptr;
    // A repeat of 3 plays three times, while 0 and negative counts loop forever.
    engine::Action* action = repeat < 1 ? static_cast<engine::Action*>(engine::RepeatForever::create(animate))
                                        : engine::Repeat::create(animate, repeat);
    // Stops the others only once the animation exists, so a failed create leaves them running, and
    // before runAction, which would otherwise lose the new action too.
    if (stopOthers) stopAllActions();
    return runAction(action);
}

engine::Camera* ZQSprite3D::hitTestCamera() const {
    if (_camera) return _camera.get();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getDefaultCamera() : nullptr;
}

bool ZQSprite3D::containsTouchLocation(engine::Touch* touch) {
    engine::Camera* camera = hitTestCamera();
    if (!camera || !touch) return false;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The window point: design units from the top-left, y down.
    const engine::Vec2 location = touch->getLocation();
    // Turns y to count from the bottom: in a window 640 high, a touch at y 100 is unprojected at
    // 540. The z values 0 and 1 select the near and the far plane.
    const Vec3 nearPoint = camera->unproject(window, Vec3(location.x, window.height - location.y, 0));
    const Vec3 farPoint = camera->unproject(window, Vec3(location.x, window.height - location.y, 1));
    const engine::Ray ray(nearPoint, farPoint - nearPoint);
    engine::OBB box(getTouchAABB());
    box.transform(getNodeToWorldTransform());
    return ray.intersects(box);
}

engine::Size ZQSprite3D::getContentScaleSize() { return getBoundingBox().size; }

engine::Rect ZQSprite3D::getContentRectInWorld() {
    engine::Node* parent = getParent();
    // The bounding box is already in the parent's space, so this node's own transform would count
    // its position and scale twice. A node without a parent returns the box as it is.
    return parent ? engine::RectApplyTransform(getBoundingBox(), parent->getNodeToWorldTransform()) : getBoundingBox();
}

engine::Rect ZQSprite3D::getContentRectInNode() {
    return engine::RectApplyTransform(getContentRectInWorld(), getWorldToNodeTransform());
}

ZQBase* ZQSprite3D::clone(bool withCallbacks, bool withPlainChildren) {
    ZQSprite3D* copy = _textureFile.empty() ? create(_modelFile) : create(_modelFile, _textureFile);
    if (!copy) return nullptr;
    copyProperties(this, copy, withCallbacks);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    cloneSubNodes(this, copy, withCallbacks, withPlainChildren);
    return copy;
}

// cancelCustomizeTouchAABB clears only the flag; the stored box then stays unread until this is
// called again.
void ZQSprite3D::setCustomizeTouchAABB(const AABB& box) {
    _customBox = box;
    _customBoxOn = true;
}

AABB ZQSprite3D::getTouchAABB() {
    if (_customBoxOn) return _customBox;
    _computedBox = getAABB();
    return _computedBox;
}

void ZQSprite3D::setDebugDrawEnabled(bool enabled) {
    // Asking for the state already set does nothing, so a second enable adds no second child.
    if (enabled == _debugDraw) return;
    _debugDraw = enabled;
    if (enabled) {
        if (!_debugNode) {
            _debugNode = DrawNode3D::create();
            if (_debugNode) addChild(_debugNode);
        }
        scheduleUpdate();
    } else if (_debugNode) {
        // The child list owns the node and this class holds a plain pointer, so the pointer is
        // cleared with the removal and the next enable creates a new node.
        _debugNode->removeFromParent();
        _debugNode = nullptr;
    }
}

void ZQSprite3D::update(float dt) {
    engine::Sprite3D::update(dt);
    if (!_debugDraw || !_debugNode) return;
    // Without clearing, the boxes of earlier frames would stay visible beside the current one.
    _debugNode->clear();
    Vec3 corners[8];
    getTouchAABB().getCorners(corners);
    _debugNode->drawCube(corners, engine::Color4F(0, 1, 0, 1));
}
