// The painting canvas: the undo stack of pictures, copies of a canvas, and the key points of a
// smooth stroke.
#include "framework/paint/ZQCanvas.h"

#include "framework/paint/ZQPen.h"
#include "framework/utils/ZQUtils.h"

#include "engine/nodes/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;

namespace {

// Keeps a stack of picture images for undo, copies a canvas, and thins the points of a smooth
// stroke to its corners. pushUndo reads the picture into an image, and undo puts the newest one
// back into the same texture and drops it; changes to the stack are reported through
// doEventUndoChanged after the list has changed. cloneTo redraws the picture into another canvas,
// and clone builds on it to copy the settings. The key point search measures directions from the
// last anchor and leaves the choice of the corner to sharpestCorner.
void logCount(const char* function, const char* message, long count) {
    engine::log::print(engine::LogPriority::Debug, "ZQUtils", "%s: %s %d", function, message, static_cast<int>(count));
}

// The direction of a - b in degrees, counter-clockwise in [0, 360).
float direction(const Vec2& a, const Vec2& b) {
    // For a at (10, 10) and b at (10, 0) this is 90.
    return ZQUtils::radianToDegree(ZQUtils::twoPointRadianNormal(&a, &b));
}

// The point between k - 1 and k + 1 (k from first to last) with the sharpest corner; the first
// one wins a tie.
const Vec2* sharpestCorner(const ZQCanvas::PointList& points, size_t first, size_t last) {
    // Needs first to be at least 1 and last + 1 to be a valid index, as both neighbours are read.
    const Vec2* best = nullptr;
    float bestAngle = 0;
    for (size_t k = first; k <= last; ++k) {
        const Vec2& p = *points[k];
        // The angle at p between its two neighbours, so smaller is sharper. At (10, 0) between (0,
        // 0) and (10, 10) the directions are 180 and 90, which gives 90; a straight run gives 180.
        const float angle = ZQUtils::subDegree(direction(*points[k - 1], p), direction(*points[k + 1], p));
        if (!best || angle < bestAngle) {
            best = &p;
            bestAngle = angle;
        }
    }
    return best;
}

}  // namespace

// ---------------------------------------------------------------- undo

void ZQCanvas::setEnableUndo(bool enable, long maxCount, ImageList* list) {
    if (!enable) {
        // The given list is the canvas's to delete even when undo is turned off. If it is the
        // current list, the next call deletes it, and deleting it here too would free it twice.
        if (list != _undoList) delete list;
        releaseUndoTextures();
        return;
    }
    const long maximum = std::max(1L, maxCount);
    if (list && list != _undoList) {
        releaseUndoTextures();
        // An adopted list keeps its images, even more than the maximum; the next pushUndo trims
        // it.
        _undoList = list;
    } else if (_undoList) {
        // Enabling undo again empties the present stack without an event.
        clearUndo(false);
    } else {
        _undoList = new ImageList(static_cast<size_t>(maximum));
    }
    _undoMax = maximum;
}

void ZQCanvas::pushUndo() {
    if (!_undoList || !_canvasRender) return;
    bool dropped = false;
    // A loop, since an adopted list or a lowered maximum can leave several too many: with 5 images
    // and a maximum of 3, three are dropped and the new one makes 3 again.
    while (static_cast<long>(_undoList->size()) >= _undoMax) {
        _undoList->erase(0);
        dropped = true;
        logCount("pushUndo", "pop first:", getUndoSize());
    }
    // False leaves the rows in the texture's own order, so undo can put them back without a flip.
    engine::Image* image = _canvasRender->newImage(false);
    if (!image) {
        engine::log::print(engine::LogPriority::Debug, "ZQUtils", "%s: %s", "pushUndo", "get render image failed.");
        return;
    }
    _undoList->pushBack(image);
    // The list holds its own reference, so giving up the one from newImage leaves the list as sole
    // owner.
    image->release();
    doEventUndoChanged(dropped ? CanvasUndoType::PushedDroppedOldest : CanvasUndoType::Pushed);
    logCount("pushUndo", "push undo:", getUndoSize());
}

bool ZQCanvas::undo() {
    if (!isUndoAble() || !_canvasRender) return false;
    logCount("undo", "undo:", getUndoSize());
    // Drawing still queued for the picture would land on the restored one.
    engine::Renderer::current()->render();
    engine::Texture2D* texture = _canvasRender->getTexture();
    texture->zq_replaceTextureFromImage(_undoList->back());
    // The smoothing that newRender set is applied again now that the texture's content has been
    // replaced.
    texture->setAntiAliasTexParameters();
    _canvasRender->zq_renderTextureChanged();
    // Popping can free the image, so it waits until the texture has been filled. The event follows
    // it, so the callback sees the reduced count.
    _undoList->popBack();
    doEventUndoChanged(CanvasUndoType::Undone);
    return true;
}

void ZQCanvas::clearUndo(bool notify) {
    if (!_undoList) return;
    _undoList->clear();
    if (notify) doEventUndoChanged(CanvasUndoType::Cleared);
}

void ZQCanvas::releaseUndoTextures() {
    if (!_undoList) return;
    // No event is sent here, so turning undo off does not reach the callback.
    clearUndo(false);
    delete _undoList;
    _undoList = nullptr;
}

void ZQCanvas::doEventUndoChanged(CanvasUndoType type) {
    if (_onUndoChanged) _onUndoChanged(this, type);
}

// ---------------------------------------------------------------- copies

void ZQCanvas::cloneTo(ZQCanvas* target) {
    if (!target || !target->_canvasRender || !_canvasRender) return;
    engine::Sprite* picture = engine::Sprite::createWithTexture(_canvasRender->getTexture());
    // Mirrored for the same reason as in recreateRender: the rows of a render texture are upside
    // down for a plain sprite.
    picture->setScaleY(-1);
    // Centred in the target, so with different sizes the overhang is cut or the border left empty
    // evenly.
    picture->setPosition(target->_canvasRender->getPosition());
    target->_canvasRender->beginWithClear(0, 0, 0, 0);
    picture->visit(engine::Renderer::current(), engine::Mat4::IDENTITY, engine::Node::FLAGS_TRANSFORM_DIRTY);
    target->_canvasRender->end();
    // Draws the queued sprite now, while this canvas's texture still exists.
    engine::Renderer::current()->render();
    // Replaces the target's pen, and leaves it without one when this canvas has none.
    target->setPen(_pen ? _pen->clone() : nullptr);
}

ZQBase* ZQCanvas::clone(bool withCallbacks, bool withChildren) {
    ZQCanvas* copy = create(static_cast<float>(_canvasWidth), static_cast<float>(_canvasHeight));
    if (!copy) return nullptr;
    copy->setIgnoreAnchorPointForPosition(isIgnoreAnchorPointForPosition());
    copyProperties(this, copy, withCallbacks);
    cloneTo(copy);
    copy->setTouchDrawEnabled(_touchDrawEnabled, _previewMode, _smoothMode, _noMoveMode);
    copy->setTouchDrawOffset(_touchDrawOffset, true);
    copy->_flipY = _flipY;
    copy->_drawOutside = _drawOutside;
    // The copy gets the same maximum but starts with an empty stack.
    if (isEnableUndo()) copy->setEnableUndo(true, _undoMax);
    // create has set the rectangle to the whole canvas, so a custom one is copied over it.
    copy->_touchRect = _touchRect;
    if (withCallbacks) {
        copy->_onBegan = _onBegan;
        copy->_onBeganAfter = _onBeganAfter;
        copy->_onEnded = _onEnded;
        copy->_onDrawing = _onDrawing;
        copy->_onUndoChanged = _onUndoChanged;
    }
    cloneSubNodes(this, copy, withCallbacks, withChildren);
    return copy;
}

// ---------------------------------------------------------------- key points

void ZQCanvas::computeBezierCurveKeyPoint(const PointList* touchPoints, PointList* keyPoints) {
    if (!keyPoints) return;
    // The two lists must be different ones, or the touch points would be emptied before they are
    // read.
    ZQUtils::clearCcpArray(keyPoints);
    if (!touchPoints) return;
    const PointList& points = *touchPoints;
    const size_t n = points.size();
    if (n < 3) {
        for (const Vec2* point : points) keyPoints->push_back(new Vec2(*point));
        return;
    }
    keyPoints->push_back(new Vec2(*points[0]));
    // Directions are measured from the anchor, which is the point where the last key was found,
    // not the key itself.
    const Vec2* anchor = points[0];
    float pathLength = 0;
    bool haveReference = false;
    float referenceAngle = 0;
    size_t referenceIndex = 0;
    for (size_t i = 1; i < n; ++i) {
        const Vec2* key = nullptr;
        if (i == n - 1) {
            // The last point is a key whatever its direction, so the curve ends where the stroke
            // did.
            key = points[i];
        } else {
            pathLength += points[i]->distance(*points[i - 1]);
            const float d = direction(*points[i], *anchor);
            // The first point after an anchor gives the reference direction that later points are
            // compared with.
            if (!haveReference) {
                haveReference = true;
                referenceAngle = d;
                referenceIndex = i;
                continue;
            }
            // The length test keeps jitter right after an anchor from counting as a turn.
            if (ZQUtils::subDegree(d, referenceAngle) <= 5.0f || pathLength <= 10.0f) continue;
            // With no point between the reference and i, the point itself is the key. For (0,0),
            // (10,0), (20,0), (20,10), (20,20) the turn shows at i = 3, where the direction is
            // about 26.6 degrees against 0; the range is 2..2, so (20,0) is the key and the result
            // is (0,0), (20,0), (20,20).
            key = referenceIndex + 2 > i ? points[i] : sharpestCorner(points, referenceIndex + 1, i - 1);
        }
        keyPoints->push_back(new Vec2(*key));
        // The search starts afresh from i, where the turn was noticed, so the path before it is
        // not counted again.
        anchor = points[i];
        pathLength = 0;
        haveReference = false;
    }
}
