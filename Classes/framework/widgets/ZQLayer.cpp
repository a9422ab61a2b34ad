/*
 * Measures, loads, clones and clips a layer together with its framework children. The rectangle,
 * texture and suffix methods walk the direct children and pass over those that convertToZQBase()
 * does not recognise; nested layers carry the call further down. Clipping is split in two: visit()
 * queues a command on either side of the children's, and these later set and restore the GL
 * scissor state, which is kept in the layer's members between them. The box computed for the
 * screen is also stored, because a capture reuses it.
 */
#include "framework/widgets/ZQLayer.h"

#include "framework/utils/ZQUtils.h"

#include "engine/base/Numeric.h"
#include "engine/renderer/GLState.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"

#include <algorithm>

using engine::Rect;

namespace {

// Start value for the edge search and the mark for "nothing found"; it has to lie beyond any real
// coordinate.
constexpr float kNoEdge = 99999.0f;

// In whole frame pixels as GL takes them: saturated to the int range (NaN gives 0), so that a
// clip rectangle of a huge or non-finite size still gives a box; sizes not below 0.
void setScissorBox(const Rect& box) {
    using engine::saturatingToInt;
    // Sizes are clamped because GL rejects a negative scissor width or height.
    engine::gl::setScissorBox(saturatingToInt(box.origin.x), saturatingToInt(box.origin.y),
                              std::max(0, saturatingToInt(box.size.width)), std::max(0, saturatingToInt(box.size.height)));
}

}  // namespace

ZQLayer* ZQLayer::create() { return engine::createWith<ZQLayer>(); }

bool ZQLayer::init() { return engine::Layer::init(); }

void ZQLayer::setClipArea(const Rect& rect, bool inParentSpace) {
    _clipEnabled = true;
    _clipRect = rect;
    _clipInParentSpace = inParentSpace;
}

// ---------------------------------------------------------------- rectangles

void ZQLayer::initContentRectInWorldEdge(float*, float*, float*, float*) {}

Rect ZQLayer::getSelfRectInNode() { return Rect(engine::Vec2::ZERO, getContentSize()); }

Rect ZQLayer::getSelfRectInWorld() {
    return engine::RectApplyTransform(getSelfRectInNode(), getNodeToWorldTransform());
}

Rect ZQLayer::getContentRectInWorld() {
    // The edges start inverted, so the first child replaces all four. Children covering (10, 20)
    // to (40, 60) and (0, 50) to (20, 70) give the origin (0, 20) and the size 40 x 50.
    float minX = kNoEdge, minY = kNoEdge, maxX = -kNoEdge, maxY = -kNoEdge;
    if (!getChildren().empty()) {
        initContentRectInWorldEdge(&minX, &minY, &maxX, &maxY);
        for (engine::Node* child : getChildren()) {
            ZQBase* base = convertToZQBase(child);
            if (!base) continue;
            const Rect rect = base->getContentRectInWorld();
            minX = std::min(minX, rect.getMinX());
            minY = std::min(minY, rect.getMinY());
            maxX = std::max(maxX, rect.getMaxX());
            maxY = std::max(maxY, rect.getMaxY());
        }
    }
    // An untouched minX means that neither the subclass hook nor a framework child supplied an
    // edge, as with no children or plain nodes alone.
    if (minX == kNoEdge) return getSelfRectInWorld();
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect ZQLayer::getContentRectInNode() {
    return engine::RectApplyTransform(getContentRectInWorld(), getWorldToNodeTransform());
}

engine::Size ZQLayer::getContentScaleSize() { return getContentRectInWorld().size; }

// ---------------------------------------------------------------- textures

void ZQLayer::loadSpriteTexture(bool async) {
    setVisible(true);
    for (engine::Node* child : getChildren()) {
        if (ZQBase* base = convertToZQBase(child)) base->loadSpriteTexture(async);
    }
}

void ZQLayer::unloadSpriteTexture() {
    setVisible(false);
    for (engine::Node* child : getChildren()) {
        if (ZQBase* base = convertToZQBase(child)) base->unloadSpriteTexture();
    }
}

void ZQLayer::loadSpriteTextureAddSuffix(const char* suffix, const char* extra, bool async) {
    for (engine::Node* child : getChildren()) {
        if (ZQBase* base = convertToZQBase(child)) base->loadSpriteTextureAddSuffix(suffix, extra, async);
    }
}

void ZQLayer::loadSpriteTextureRemoveSuffix(const char* suffix, bool async) {
    for (engine::Node* child : getChildren()) {
        if (ZQBase* base = convertToZQBase(child)) base->loadSpriteTextureRemoveSuffix(suffix, async);
    }
}

// ---------------------------------------------------------------- cloning

ZQBase* ZQLayer::clone(bool withCallbacks, bool withPlainChildren) {
    ZQLayer* copy = ZQLayer::create();
    if (!copy) return nullptr;
    copy->setContentSize(getContentSize());
    copy->setIgnoreAnchorPointForPosition(isIgnoreAnchorPointForPosition());
    copyProperties(this, copy, withCallbacks);
    if (hasProtectedNode())
        cloneSubNodes(getProtectedNode(), copy->getProtectedNode(), withCallbacks, withPlainChildren);
    cloneSubNodes(this, copy, withCallbacks, withPlainChildren);
    return copy;
}

// ---------------------------------------------------------------- clipping

void ZQLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    if (!_clipEnabled) {
        ZQNode<engine::Layer>::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // The scissor state cannot be set directly here: drawing is queued and happens after visit()
    // has returned. Queuing one command before the children's and one after them brackets their
    // drawing. Both capture this, so the layer must outlive the frame's rendering.
    queueCommand(renderer, [this] { onBeforeVisitScissor(); });
    ZQNode<engine::Layer>::visit(renderer, parentTransform, parentFlags);
    queueCommand(renderer, [this] { onAfterVisitScissor(); });
}

// The clip rectangle in frame pixels, cut to the box in force outside this layer.
Rect ZQLayer::screenScissorBox() const {
    // Without a parent, a rectangle in parent space is taken as world coordinates through the
    // identity transform.
    const engine::Node* space = _clipInParentSpace ? getParent() : this;
    const Rect world =
        engine::RectApplyTransform(_clipRect, space ? space->getNodeToWorldTransform() : engine::Mat4::IDENTITY);
    const engine::View* view = engine::Director::getInstance()->getOpenGLView();
    const Rect viewport = view ? view->getViewPortRect() : Rect::ZERO;
    const float scaleX = view ? view->getScaleX() : 1.0f;
    const float scaleY = view ? view->getScaleY() : 1.0f;
    // Scales world units to frame pixels and adds the viewport's offset. With a viewport origin of
    // (0, 60) and a scale of 2, a world rectangle at (10, 20) sized 100 x 50 becomes a box at (20,
    // 100) sized 200 x 100.
    const Rect box(viewport.origin.x + scaleX * world.origin.x, viewport.origin.y + scaleY * world.origin.y,
                   world.size.width * scaleX, world.size.height * scaleY);
    if (!_outerScissorOn) return box;
    // Boxes that do not meet give an empty box, which lets no pixel through.
    return box.intersectsRect(_outerScissorBox) ? box.intersection(_outerScissorBox) : Rect::ZERO;
}

// The box of the last frame on screen, moved into the capture's picture.
Rect ZQLayer::captureScissorBox() const {
    const engine::View* view = engine::Director::getInstance()->getOpenGLView();
    // This box was already cut to the outer one when it was drawn on screen, so no second
    // intersection is needed.
    Rect box = _scissorBox;
    if (view) {
        // Undoes the mapping of screenScissorBox(): a box at (20, 100) sized 200 x 100, with the
        // viewport at (0, 60) and a scale of 2, goes to (20, 40) and then to (10, 20) sized 100 x
        // 50. A capture at frame size keeps pixels, so it skips the division.
        box.origin = box.origin - view->getViewPortRect().origin;
        if (!ZQUtils::isCaptureFrameSize()) {
            box = Rect(box.origin.x / view->getScaleX(), box.origin.y / view->getScaleY(),
                       box.size.width / view->getScaleX(), box.size.height / view->getScaleY());
        }
    }
    box.origin = box.origin + ZQUtils::getCaptureNodePosition();
    return box;
}

void ZQLayer::onBeforeVisitScissor() {
    // The state must be read before the test is switched on below, or it would always look
    // enabled. A clipped layer inside this one reads this layer's box in the same way, so nesting
    // unwinds in order.
    _outerScissorOn = engine::gl::isScissorEnabled();
    if (_outerScissorOn) _outerScissorBox = engine::gl::getScissorBox();
    _viewportBefore = engine::gl::getViewport();
    engine::gl::setScissorEnabled(true);
    // Returns without touching _scissorBox, so the on-screen box survives the capture.
    if (ZQUtils::isCapturingScreen()) {
        setScissorBox(captureScissorBox());
        return;
    }
    _scissorBox = screenScissorBox();
    setScissorBox(_scissorBox);
}

void ZQLayer::onAfterVisitScissor() {
    engine::gl::setViewport(_viewportBefore);
    // The outer box was recorded just when the test was on; otherwise switching the test off is
    // the whole restore.
    if (_outerScissorOn)
        setScissorBox(_outerScissorBox);
    else
        engine::gl::setScissorEnabled(false);
}
