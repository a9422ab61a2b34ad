#pragma once
// The framework's layer: an engine layer with the ZQBase mix-in and a protected node
// (ZQNode), an optional clip rectangle drawn with the GL scissor test, content rectangles
// computed from its framework children, texture loading passed down to them, and cloning.
//
// Clipping: the clip rectangle (in the layer's own space, or its parent's) is turned into a
// scissor box in frame pixels when the layer's commands run; a clipped layer inside another
// draws only where both boxes overlap, and nothing when they do not. The box and viewport in
// force before the layer are restored after its children. During a screen capture the box of
// the last frame drawn on screen is moved into the capture's picture (ZQUtils::captureScreen).
//
// Touches: a layer without a custom touch rectangle takes touches where its framework
// children are, or on its own content rectangle when it has none.
//
// Made with new, init() and autorelease (or create()), by game code and subclasses alike.
#include "framework/touch/ZQNode.h"

#include "engine/math/Geometry.h"
#include "engine/scene/Layer.h"

class ZQLayer : public ZQNode<engine::Layer> {
public:
    static ZQLayer* create();
    ZQLayer() = default;
    bool init() override;

    // Turns clipping on with the rectangle.
    void setClipArea(const engine::Rect& rect, bool inParentSpace = false);
    void setClipEnabled(bool enabled) { _clipEnabled = enabled; }
    bool isClipAreaEnabled() const { return _clipEnabled; }
    const engine::Rect& getClipArea() const { return _clipRect; }
    // The scissor box of the last frame, in frame pixels.
    const engine::Rect& getScissorBox() const { return _scissorBox; }

    // Lets subclasses widen the start of the content rectangle (the layer's own does nothing).
    virtual void initContentRectInWorldEdge(float* minX, float* minY, float* maxX, float* maxY);
    // Shows the layer and loads its framework children; unloading hides it.
    void loadSpriteTexture(bool async) override;
    void unloadSpriteTexture() override;
    engine::Size getContentScaleSize() override;
    // What the framework children cover, or the layer's own rectangle without any.
    engine::Rect getContentRectInWorld() override;
    engine::Rect getContentRectInNode() override;
    // (0, 0, content size), and that in world space.
    virtual engine::Rect getSelfRectInWorld();
    virtual engine::Rect getSelfRectInNode();
    // The clip settings are not copied.
    ZQBase* clone(bool withCallbacks, bool withPlainChildren) override;
    // Passed to every framework child.
    void loadSpriteTextureAddSuffix(const char* suffix, const char* extra, bool async) override;
    void loadSpriteTextureRemoveSuffix(const char* suffix, bool async) override;

    using ZQNode<engine::Layer>::visit;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    int zqInstanceType() const override { return kInstanceLayer; }
    // Run by the renderer around the children's commands while clipping.
    virtual void onBeforeVisitScissor();
    virtual void onAfterVisitScissor();

private:
    engine::Rect screenScissorBox() const;
    engine::Rect captureScissorBox() const;

    bool _clipEnabled = false;
    engine::Rect _clipRect;
    bool _clipInParentSpace = false;
    engine::Rect _scissorBox;
    bool _outerScissorOn = false;
    engine::Rect _outerScissorBox;
    engine::Rect _viewportBefore;
};
