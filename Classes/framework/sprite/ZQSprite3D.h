#pragma once
// The framework's 3D sprite: an engine 3D model sprite with the ZQBase mix-in, hit-tested by
// casting the touch's ray against its box, with an optional green wire box for debugging.
//
// Hit test: the camera is the sprite's own (setCamera3d) or else the running scene's
// default camera; without either no touch hits. The touch's window point is unprojected
// on the near and the far plane, and the ray between them is tested against the touch box
// carried into the world by the node-to-world transform (an oriented box, so rotation and
// scale count). The touch box is the custom one while set, otherwise the box of the visible
// meshes, computed afresh each time.
//
// Debug drawing puts a DrawNode3D child on the sprite that every frame draws the touch box's
// twelve edges in green; turning it off removes that child (the per-frame update goes on).
//
// Animations are the engine's Animate3D of a glTF model's skeletal animations (null when the
// file or the name has none). The texture variants of ZQBase do nothing for a 3D sprite.
#include "framework/touch/ZQNode.h"

#include "engine/base/RefPtr.h"
#include "engine/math/AABB.h"
#include "engine/nodes/Camera.h"
#include "engine/nodes/Sprite3D.h"

#include <string>

class DrawNode3D;

namespace engine {
class Action;
}  // namespace engine

class ZQSprite3D : public ZQNode<engine::Sprite3D> {
public:
    // Null when the model does not load. The content size becomes the bounding box's size.
    static ZQSprite3D* create(const std::string& model, engine::Camera* camera = nullptr);
    // The same, then the texture (its file name is kept for clones).
    static ZQSprite3D* create(const std::string& model, const std::string& texture, engine::Camera* camera = nullptr);

    // setCamera3d(camera), then the model; the file name is kept when it loads.
    virtual bool initWithFile(const std::string& model, engine::Camera* camera);
    using engine::Sprite3D::initWithFile;
    virtual engine::Camera* getCamera3d() const { return _camera.get(); }
    // Retained; null goes back to the scene's camera.
    virtual void setCamera3d(engine::Camera* camera) { _camera = camera; }

    // The model's own animation / the named one of a file (the model file when empty), from
    // `from` for `duration` seconds, repeated forever for repeat < 1, else repeat times; with
    // stopOthers every running action stops first. The action run, or null.
    virtual engine::Action* playAnimation(float from, float duration, int repeat, bool stopOthers);
    virtual engine::Action* playAnimation(const std::string& animationFile, const std::string& animationName,
                                          float from, float duration, int repeat, bool stopOthers);

    bool containsTouchLocation(engine::Touch* touch) override;
    void loadSpriteTexture(bool) override {}
    void unloadSpriteTexture() override {}
    void loadSpriteTextureAddSuffix(const char*, const char*, bool) override {}
    void loadSpriteTextureRemoveSuffix(const char*, bool) override {}
    // The bounding box's size.
    engine::Size getContentScaleSize() override;
    // The bounding box through the parent's node-to-world transform.
    engine::Rect getContentRectInWorld() override;
    // That rectangle through this node's world-to-node transform.
    engine::Rect getContentRectInNode() override;
    // A new sprite of the model (and texture) file without a camera, with the properties,
    // opacity, colour and framework children copied.
    ZQBase* clone(bool withCallbacks, bool withPlainChildren) override;

    void setCustomizeTouchAABB(const engine::AABB& box);
    void cancelCustomizeTouchAABB() { _customBoxOn = false; }
    engine::AABB getTouchAABB();

    void setDebugDrawEnabled(bool enabled);
    bool isDebugDrawEnabled() const { return _debugDraw; }
    DrawNode3D* getDebugDrawNode() const { return _debugNode; }

    const std::string& getModelFileName() const { return _modelFile; }
    const std::string& getModelTextureFileName() const { return _textureFile; }

    void update(float dt) override;

protected:
    int zqInstanceType() const override { return kInstanceSprite3D; }

private:
    static ZQSprite3D* createInitialised(const std::string& model, engine::Camera* camera);
    engine::Camera* hitTestCamera() const;

    std::string _modelFile;
    std::string _textureFile;
    bool _debugDraw = false;
    DrawNode3D* _debugNode = nullptr;
    engine::AABB _computedBox;
    engine::AABB _customBox;
    bool _customBoxOn = false;
    engine::RefPtr<engine::Camera> _camera;
};
