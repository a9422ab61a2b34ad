// The painting canvas: render textures, drawing targets, strokes and touches. Undo, copies and
// the key points of smooth strokes are in ZQCanvasUndo.cpp.
#include "framework/paint/ZQCanvas.h"

#include "framework/utils/GameLog.h"
#include "framework/paint/ZQPen.h"
#include "framework/utils/ZQUtils.h"

#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

using engine::RenderTexture;
using engine::Vec2;

namespace {

// Turns touches into strokes on a picture held in a render texture. A touch opens a pen line with
// beginContinuousLine, its steps are drawn between beginDraw and endDraw, and endContinuousLine
// closes the line and, if the stroke texture was showing, merges or hides it. beginDraw picks the
// target from the pen and the modes and keeps it in _drawTarget, so that endDraw closes the same
// one. recreateRender makes and drops the picture and the stroke texture together, so a test of
// _canvasRender stands for both.
constexpr int kCanvasZ = 0;
constexpr int kStrokeZ = 10;
constexpr int kBrushZ[2] = {98, 99};
constexpr int kPenZ = 100;
// In smooth mode a move closer than this to the last kept point is ignored.
constexpr float kSmoothMinMove = 5.0f;

// Runs the queued draw commands now, while the sprites and textures they refer to are still alive
// and unchanged.
void flushRenderer() { engine::Renderer::current()->render(); }

// Visits the node into the target begun now, from the canvas's own origin (canvas pixels).
void visitInCanvasSpace(engine::Node* node) {
    // The identity matrix leaves out the canvas's own place on the screen. The dirty flag makes
    // the node work out its transform afresh, since the stroke and brush textures are also
    // children drawn on screen under another parent transform.
    node->visit(engine::Renderer::current(), engine::Mat4::IDENTITY, engine::Node::FLAGS_TRANSFORM_DIRTY);
}

}  // namespace

bool ZQCanvas::s_useRenderQueueMode = true;

ZQCanvas* ZQCanvas::create(float width, float height) {
    if (static_cast<int>(width) < 1 || static_cast<int>(height) < 1) {
        game_log::error("ZQCanvas::create", "a canvas needs a size of at least one pixel");
        return nullptr;
    }
    ZQCanvas* canvas = engine::createWith<ZQCanvas>();
    if (!canvas) return nullptr;
    // The size starts at 0 x 0, so this call sees a change and makes the render textures.
    // Fractions are cut: 100.9 x 50.2 gives 100 x 50.
    canvas->setCanvasSize(static_cast<int>(width), static_cast<int>(height));
    return canvas->_canvasRender ? canvas : nullptr;
}

ZQCanvas::ZQCanvas() : _touchPoints(new PointList()), _keyPoints(new PointList()) { setTouchSwallowsTouches(true); }

ZQCanvas::~ZQCanvas() {
    // This clears the undo list without an event, so no undo callback runs on a canvas being
    // destroyed.
    releaseUndoTextures();
    ZQUtils::releaseCcpArray(_touchPoints);
    ZQUtils::releaseCcpArray(_keyPoints);
}

bool ZQCanvas::init() {
    if (!ZQLayer::init()) return false;
    ZQUtils::randomize();
    return true;
}

void ZQCanvas::onEnter() {
    ZQLayer::onEnter();
    addTouchEventListener(true, false);
}

void ZQCanvas::onExit() {
    removeTouchEventListener();
    ZQLayer::onExit();
}

// ---------------------------------------------------------------- set-up

void ZQCanvas::setCanvasSize(int width, int height) {
    // The first call on a new canvas goes on to create the textures; a repeated size keeps the
    // picture and the undo stack as they are.
    if (width == _canvasWidth && height == _canvasHeight) return;
    if (width < 1 || height < 1) {
        game_log::error("setCanvasSize", "a canvas needs a size of at least one pixel");
        return;
    }
    _canvasWidth = width;
    _canvasHeight = height;
    // A resize puts the touch rectangle back to the whole canvas, so a custom one has to be set
    // after it.
    _touchRect = engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    setContentSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    // The stored pictures have the old size: undoing to one would resize the texture.
    clearUndo(true);
    // Runs after the new size is stored, because newRender reads _canvasWidth and _canvasHeight.
    recreateRender(true);
}

engine::Size ZQCanvas::getCanvasSize() const {
    return engine::Size(static_cast<float>(_canvasWidth), static_cast<float>(_canvasHeight));
}

void ZQCanvas::setPen(ZQPen* pen) {
    // Setting the same pen again must stop here: removing it as a child could release it before it
    // is added back.
    if (pen == _pen) return;
    if (_pen) removeChild(_pen, true);
    _pen = pen;
    if (_pen) addChild(_pen, kPenZ);
}

void ZQCanvas::setTouchDrawEnabled(bool enabled, bool preview, bool smooth, bool noMove) {
    // Sets the switch and the three modes together, so a call that gives only the first argument
    // also turns preview, smooth and no-move off.
    _touchDrawEnabled = enabled;
    _previewMode = preview;
    _smoothMode = smooth;
    _noMoveMode = noMove;
}

void ZQCanvas::setTouchDrawOffset(const Vec2& offset, bool inNodeSpace) {
    _touchDrawOffset = offset;
    _offsetInNodeSpace = inNodeSpace;
}

engine::Sprite* ZQCanvas::getCanvasSprite() const { return _canvasRender ? _canvasRender->getSprite() : nullptr; }

// ---------------------------------------------------------------- render textures

void ZQCanvas::clearRender(RenderTexture* target) const {
    // The clear runs in the class-wide mode, then the texture goes back to queue mode, which it
    // keeps outside the drawing steps.
    target->setQueueRenderMode(s_useRenderQueueMode);
    target->clear(0, 0, 0, 0);
    target->setQueueRenderMode(true);
}

RenderTexture* ZQCanvas::newRender() const {
    RenderTexture* target = RenderTexture::create(_canvasWidth, _canvasHeight);
    if (!target) return nullptr;
    target->getSprite()->getTexture()->setAntiAliasTexParameters();
    clearRender(target);
    target->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    target->setIgnoreAnchorPointForPosition(false);
    // The halves are whole numbers: a 101 pixel wide canvas puts the texture's centre at x 50.
    target->setPosition(Vec2(static_cast<float>(_canvasWidth / 2), static_cast<float>(_canvasHeight / 2)));
    return target;
}

bool ZQCanvas::recreateRender(bool flip) {
    RenderTexture* old = _canvasRender;
    // Removing the old render texture can destroy it, so this reference keeps its picture alive
    // until it has been drawn into the new one.
    engine::RefPtr<engine::Texture2D> oldPicture = old ? old->getTexture() : nullptr;
    if (old) removeChild(old, true);
    _canvasRender = newRender();
    if (_strokeRender) removeChild(_strokeRender, true);
    _strokeRender = newRender();
    // The brush textures have the old size too. They are dropped here and made again when the next
    // double-pen line begins.
    removePenRender();
    if (!_canvasRender || !_strokeRender) {
        game_log::error("recreateRender", "cannot make the canvas render textures");
        if (_canvasRender) removeChild(_canvasRender, true);
        if (_strokeRender) removeChild(_strokeRender, true);
        // Both pointers go null together, so the methods that test _canvasRender also stay away
        // from the stroke texture.
        _canvasRender = _strokeRender = nullptr;
        return false;
    }
    addChild(_canvasRender, kCanvasZ);
    _strokeRender->setVisible(false);
    addChild(_strokeRender, kStrokeZ);
    if (oldPicture) {
        // The old picture is drawn at its own size about the new centre: going from 200 to 100
        // wide keeps the middle 100 pixels, going to 300 leaves 50 empty on either side.
        engine::Sprite* picture = engine::Sprite::createWithTexture(oldPicture.get());
        picture->setPosition(_canvasRender->getPosition());
        // A render texture holds its rows upside down for a plain sprite, so the mirror turns the
        // picture upright.
        if (flip) picture->setScaleY(-1);
        _canvasRender->begin();
        visitInCanvasSpace(picture);
        _canvasRender->end();
        // The queued sprite has to be drawn before oldPicture lets go of the texture at the end of
        // this block.
        flushRenderer();
    }
    return true;
}

void ZQCanvas::createPenRender() {
    for (int i = 0; i < 2; ++i) {
        // Existing brush textures are kept from stroke to stroke, so beginContinuousLine has to
        // clear them before use.
        if (_brushRender[i]) continue;
        _brushRender[i] = newRender();
        if (!_brushRender[i]) continue;
        _brushRender[i]->setVisible(false);
        addChild(_brushRender[i], kBrushZ[i]);
    }
}

void ZQCanvas::removePenRender() {
    // Loops by reference so that the members themselves become null, which is what createPenRender
    // tests.
    for (RenderTexture*& target : _brushRender) {
        if (target) removeChild(target, true);
        target = nullptr;
    }
}

void ZQCanvas::setStrokeVisible(bool visible) { _strokeRender->setVisible(visible); }

bool ZQCanvas::isDoublePen() const { return _pen && _pen->isDoublePen(); }

// Preview and smooth strokes collect in the stroke texture while the line runs.
bool ZQCanvas::drawsIntoStroke() const { return (_previewMode || _smoothMode) && _pen->isDrawContinuousLine(); }

// ---------------------------------------------------------------- drawing

void ZQCanvas::clear(float r, float g, float b, float a) {
    if (!_canvasRender) return;
    // With the queue off the clear acts at once, so drawing still queued has to run first or it
    // would land on the cleared picture.
    if (!s_useRenderQueueMode) flushRenderer();
    _canvasRender->setQueueRenderMode(s_useRenderQueueMode);
    _canvasRender->clear(r, g, b, a);
    _canvasRender->setQueueRenderMode(true);
}

void ZQCanvas::clearWithRandomColor() {
    if (!_randomColors.empty()) {
        // With a colour list set, one of its entries is picked and its bytes are scaled to 0..1:
        // 51 becomes 0.2. Without one, the three parts are drawn at random below.
        const engine::Color3B& c = _randomColors[static_cast<size_t>(
            ZQUtils::randomInt(static_cast<int>(_randomColors.size())))];
        clear(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
        return;
    }
    // The factor is 1 / 2^31, so a random number of 1073741824 (2^30) gives 0.5.
    constexpr float kToUnit = 1.0f / 2147483648.0f;
    const float r = static_cast<float>(engine::random::rand()) * kToUnit;
    const float g = static_cast<float>(engine::random::rand()) * kToUnit;
    const float b = static_cast<float>(engine::random::rand()) * kToUnit;
    clear(r, g, b, 1.0f);
}

void ZQCanvas::beginDraw() {
    // Without a pen _drawTarget stays None, and the matching endDraw then does nothing.
    if (!_pen || !_canvasRender) return;
    if (isDoublePen() && _pen->isDrawContinuousLine()) {
        // The pens draw into their brush textures themselves.
        for (RenderTexture* target : _brushRender) target->setVisible(true);
        _drawTarget = DrawTarget::Brushes;
        return;
    }
    // With an open line, preview or smooth mode draws into the stroke texture; with both off, a
    // single pen paints straight into the picture.
    _drawTarget = drawsIntoStroke() ? DrawTarget::Stroke : DrawTarget::Canvas;
    RenderTexture* target = _drawTarget == DrawTarget::Stroke ? _strokeRender : _canvasRender;
    target->setQueueRenderMode(s_useRenderQueueMode);
    target->begin();
}

void ZQCanvas::beginDrawWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    beginDraw();
}

// Ends what beginDraw began, even when the pen's line closed in between.
void ZQCanvas::endDraw() {
    if (!_pen || !_canvasRender || _drawTarget == DrawTarget::None) return;
    if (_drawTarget == DrawTarget::Brushes) {
        // The stroke shows the two brush textures, the lower one first.
        _strokeRender->setQueueRenderMode(s_useRenderQueueMode);
        // The brush textures hold the whole stroke so far, so the stroke texture is emptied and
        // composed again at each step; adding to it would lay translucent parts over themselves.
        _strokeRender->beginWithClear(0, 0, 0, 0);
        for (RenderTexture* target : _brushRender) visitInCanvasSpace(target);
        _strokeRender->end();
        _strokeRender->setQueueRenderMode(true);
        for (RenderTexture* target : _brushRender) target->setVisible(false);
    } else {
        RenderTexture* target = _drawTarget == DrawTarget::Stroke ? _strokeRender : _canvasRender;
        target->end();
        target->setQueueRenderMode(true);
    }
    _drawTarget = DrawTarget::None;
    if (s_useRenderQueueMode) {
        // The pen's batch index goes back only after the flush, when nothing queued in this step
        // is left to draw.
        flushRenderer();
        _pen->resetBatchIndex();
    }
}

void ZQCanvas::drawLine(const Vec2& from, const Vec2& to) {
    if (_pen) _pen->drawLine(from, to);
}

void ZQCanvas::drawPoint(const Vec2& point) { drawLine(point, point); }

void ZQCanvas::drawBezier(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3) {
    if (_pen) _pen->drawBezier(p0, p1, p2, p3);
}

void ZQCanvas::drawSmoothLine(PointList* points, float factor) {
    if (_pen) _pen->drawSmoothLine(points, factor);
}

void ZQCanvas::drawSprite(engine::Sprite* sprite, const Vec2& position) {
    if (!sprite || !_canvasRender) return;
    // Moves the caller's own sprite and leaves it at this position. The flush below draws it
    // before the caller can change or release it.
    sprite->setPosition(position);
    _canvasRender->begin();
    visitInCanvasSpace(sprite);
    _canvasRender->end();
    flushRenderer();
}

void ZQCanvas::beginRenderVisit() {
    // The caller has to pair this with endRenderVisit. Unlike drawSprite, the pair does not flush,
    // so nodes visited in between must live until the renderer runs.
    if (_canvasRender) _canvasRender->begin();
}

void ZQCanvas::endRenderVisit(bool) {
    if (_canvasRender) _canvasRender->end();
}

engine::Image* ZQCanvas::getCanvasImageNew() { return _canvasRender ? _canvasRender->newImage(true) : nullptr; }

bool ZQCanvas::readCanvasImage(engine::Image* image) { return _canvasRender && _canvasRender->readImage(image); }

// ---------------------------------------------------------------- strokes

void ZQCanvas::beginContinuousLine(bool forStroke) {
    if (!_pen || !_canvasRender) return;
    if (isDoublePen()) {
        // The pen gets its two textures, already emptied of the last stroke, before its line
        // begins.
        createPenRender();
        for (RenderTexture* target : _brushRender) clearRender(target);
        static_cast<ZQPenDouble*>(_pen)->setPenRender(_brushRender[0], _brushRender[1]);
    }
    // A touch stroke with a single pen and neither preview nor smooth mode paints straight into
    // the picture. The stroke texture then stays hidden, which tells endContinuousLine that there
    // is nothing to merge.
    if (!forStroke || isDoublePen() || _previewMode || _smoothMode) {
        clearRender(_strokeRender);
        setStrokeVisible(true);
    }
    _pen->beginDrawContinuousLine();
}

void ZQCanvas::mergeStroke() {
    // The stroke texture must still be visible here, or the visit would draw nothing; it is hidden
    // once the flush has put it into the picture.
    _canvasRender->begin();
    visitInCanvasSpace(_strokeRender);
    _canvasRender->end();
    flushRenderer();
    setStrokeVisible(false);
}

// Closes the pen's line. An auto-rotating pen may stamp once more (a tap's one turned stamp),
// into the target the stroke draws into.
void ZQCanvas::endPenLine() {
    if (!_pen->isPenAutoRotate()) {
        _pen->endDrawContinuousLine();
        return;
    }
    // beginDraw has to come before the line closes, because it asks the pen whether a line is open
    // to choose the target.
    beginDraw();
    _pen->endDrawContinuousLine();
    endDraw();
}

// The finished smooth stroke, drawn again through its key points with the colours it began with.
void ZQCanvas::redrawSmoothStroke() {
    _pen->restorePenColor();
    computeBezierCurveKeyPoint(_touchPoints, _keyPoints);
    // Closes the raw line before the textures are cleared, so that a last stamp it leaves is wiped
    // with the rest. The new line opened next stays open for endContinuousLine to close.
    endPenLine();
    _pen->beginDrawContinuousLine();
    if (isDoublePen()) {
        for (RenderTexture* target : _brushRender) clearRender(target);
    }
    clearRender(_strokeRender);
    beginDraw();
    drawSmoothLine(_keyPoints, 0);
    endDraw();
}

void ZQCanvas::endContinuousLine(bool finish) {
    if (!_pen || !_canvasRender) return;
    bool lineEnded = false;
    if (_strokeRender->isVisible()) {
        // A finished preview is hidden without a merge, so the picture stays as it was. With
        // finish false even a preview stroke is merged, and a smooth one is merged as first drawn.
        if (finish && _previewMode) {
            setStrokeVisible(false);
        } else {
            if (finish && _smoothMode) redrawSmoothStroke();
            // The line ends before the merge, so that a last stamp is merged too.
            endPenLine();
            lineEnded = true;
            mergeStroke();
        }
    }
    // Reached with the line still open after a preview, or after a stroke painted straight into
    // the picture; lineEnded prevents a second close.
    if (!lineEnded) endPenLine();
    // Comes after the line has closed, since a last stamp may still need the brush textures. The
    // pen then holds no pointers to textures that a resize would remove.
    if (isDoublePen()) static_cast<ZQPenDouble*>(_pen)->setPenRender(nullptr, nullptr);
}

// ---------------------------------------------------------------- touches

Vec2 ZQCanvas::strokePoint(engine::Touch* touch) const {
    // On a canvas scaled by 2, an offset of 10 moves the point 10 pixels when added in node space
    // but 5 when added to the world location.
    Vec2 point = _offsetInNodeSpace ? convertTouchToNodeSpace(touch) + _touchDrawOffset
                                    : convertToNodeSpace(touch->getLocation() + _touchDrawOffset);
    // The flip comes after the offset: on a canvas 600 high, y 100 becomes 500.
    if (_flipY) point.y = static_cast<float>(_canvasHeight) - point.y;
    return point;
}

void ZQCanvas::notify(const TouchDrawCallback& callback, engine::Touch* touch) {
    if (callback) callback(this, touch);
}

void ZQCanvas::clearPoints() {
    ZQUtils::clearCcpArray(_touchPoints);
    ZQUtils::clearCcpArray(_keyPoints);
}

bool ZQCanvas::touchBegan(engine::Touch* touch, engine::Event* event) {
    // One stroke runs at a time: a second finger is refused until doTouchEnded resets
    // _touchDrawing.
    if (!_touchDrawEnabled || !isEnabled() || _touchDrawing) return false;
    // The rectangle is tested against the point that would be painted, with offset and flip
    // applied, not against the finger's own place.
    if (!_drawOutside && !_touchRect.containsPoint(strokePoint(touch))) return false;
    ZQBase::touchBegan(touch, event);
    doTouchBegan(touch);
    return true;
}

void ZQCanvas::touchMoved(engine::Touch* touch, engine::Event* event) {
    if (!_touchDrawEnabled) return;
    ZQBase::touchMoved(touch, event);
    doTouchMoved(touch);
}

void ZQCanvas::touchEnded(engine::Touch* touch, engine::Event* event) {
    if (!_touchDrawEnabled) return;
    ZQBase::touchEnded(touch, event);
    doTouchEnded(touch);
}

void ZQCanvas::touchCancelled(engine::Touch* touch, engine::Event* event) {
    ZQBase::touchCancelled(touch, event);
    // Left open, the stroke would refuse every later touch.
    if (_touchDrawing) doTouchEnded(touch);
}

void ZQCanvas::doTouchBegan(engine::Touch* touch) {
    if (!_pen) return;
    _touchDrawing = true;
    const Vec2 point = strokePoint(touch);
    notify(_onBegan, touch);
    // Taken before the first stamp, so that undo brings back the picture without this stroke.
    if (isEnableUndo()) pushUndo();
    _lastPoint = point;
    if (_smoothMode) {
        // The points of the last smooth stroke are dropped here rather than at its end, so they
        // can still be read after it finishes.
        clearPoints();
        _touchPoints->push_back(new Vec2(point));
        // Saved before the pen draws anything, so redrawSmoothStroke can start again from the same
        // colours.
        _pen->backupPenColor();
    }
    beginContinuousLine(true);
    beginDraw();
    drawPoint(point);
    endDraw();
    notify(_onBeganAfter, touch);
}

void ZQCanvas::doTouchMoved(engine::Touch* touch) {
    if (!_pen || _noMoveMode) return;
    const Vec2 point = strokePoint(touch);
    if (_smoothMode) {
        // An ignored move leaves _lastPoint alone, so slow movement adds up: with moves of 2
        // pixels in a straight line, the third is 6 away and is kept. Ignored moves do not call
        // the drawing callback either.
        if (_lastPoint.distance(point) < kSmoothMinMove) return;
        _touchPoints->push_back(new Vec2(point));
    }
    beginDraw();
    drawLine(_lastPoint, point);
    endDraw();
    _lastPoint = point;
    notify(_onDrawing, touch);
}

void ZQCanvas::doTouchEnded(engine::Touch* touch) {
    if (!_pen) return;
    // The touch's final position is not read; the stroke ends at the last point that was drawn.
    endContinuousLine(true);
    notify(_onEnded, touch);
    // Reset after the callback, so isTouchDrawing still answers true inside it.
    _touchDrawing = false;
}
